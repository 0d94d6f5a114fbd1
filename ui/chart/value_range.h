#pragma once
// A minimum and a maximum: an axis's range, a series' extent, what a zoom or scroll assigns.

#include <bit>
#include <cstdint>

struct TRange {
    double Minimum = 0;
    double Maximum = 0;

    // Bit for bit, so that a range that only changed the sign of a zero still counts as changed.
    bool SameBits(const TRange &other) const
    {
        return std::bit_cast<std::uint64_t>(Minimum) == std::bit_cast<std::uint64_t>(other.Minimum)
               && std::bit_cast<std::uint64_t>(Maximum) == std::bit_cast<std::uint64_t>(other.Maximum);
    }
};
