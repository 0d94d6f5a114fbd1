/*
 * Reads a decimal text as an exact fraction of two big integers and rounds it to a double once, at
 * the end. ReferenceParse collects the digits while walking the text, puts the power of ten on the
 * side that keeps both integers whole, and uses BinaryExponent to sort out values far too large or
 * too small before RoundQuotient divides. BigUnsigned holds zero as an empty limb list, and its
 * comparisons and bit lengths count on that trimmed form.
 */
#include "reference_parse.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Just enough of an unsigned big integer for exact rounding: little-endian 32-bit limbs,
// never a leading zero limb.
class BigUnsigned {
public:
    bool IsZero() const { return limbs_.empty(); }

    // Limbs {0, 1} stand for 2^32 and give 32 + (32 - 31) = 33 bits.
    std::int64_t BitLength() const
    {
        if (limbs_.empty())
            return 0;
        return 32 * std::int64_t(limbs_.size() - 1) + (32 - std::countl_zero(limbs_.back()));
    }

    // On an empty number only the addend remains, which is how a value is started from nothing.
    // Product and carry fit 64 bits together, as (2^32 - 1)^2 + 2^32 - 1 is below 2^64.
    void MultiplyAdd(std::uint32_t factor, std::uint32_t addend)
    {
        std::uint64_t carry = addend;
        for (std::uint32_t &limb : limbs_) {
            const std::uint64_t t = std::uint64_t(limb) * factor + carry;
            limb = std::uint32_t(t);
            carry = t >> 32;
        }
        if (carry)
            limbs_.push_back(std::uint32_t(carry));
        Trim();
    }

    void MultiplyByPowerOfTen(std::int64_t exponent)
    {
        // 10^9 is the largest power of ten that fits a 32-bit limb; the rest is at most 10^8.
        for (; exponent >= 9; exponent -= 9)
            MultiplyAdd(1'000'000'000u, 0);
        std::uint32_t rest = 1;
        for (; exponent > 0; --exponent)
            rest *= 10;
        MultiplyAdd(rest, 0);
    }

    BigUnsigned ShiftedLeft(std::int64_t bits) const
    {
        BigUnsigned result;
        if (limbs_.empty())
            return result;
        const std::size_t whole = std::size_t(bits / 32);
        const int part = int(bits % 32);
        result.limbs_.assign(whole, 0);
        std::uint32_t carry = 0;
        for (const std::uint32_t limb : limbs_) {
            // With part 0 the carry would need a shift by the full 32 bits, which C++ leaves
            // undefined, so the limb is copied as it is.
            result.limbs_.push_back(part ? (limb << part) | carry : limb);
            carry = part ? limb >> (32 - part) : 0;
        }
        if (carry)
            result.limbs_.push_back(carry);
        result.Trim();
        return result;
    }

    // Requires *this >= other.
    void Subtract(const BigUnsigned &other)
    {
        std::int64_t borrow = 0;
        for (std::size_t i = 0; i < limbs_.size(); ++i) {
            std::int64_t t = std::int64_t(limbs_[i]) - borrow - (i < other.limbs_.size() ? other.limbs_[i] : 0);
            borrow = t < 0;
            if (t < 0)
                t += std::int64_t(1) << 32;
            limbs_[i] = std::uint32_t(t);
        }
        // Equal upper limbs cancel to zero and must go, or Compare would take the number for a
        // longer one.
        Trim();
    }

    friend int Compare(const BigUnsigned &a, const BigUnsigned &b)
    {
        if (a.limbs_.size() != b.limbs_.size())
            return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
        for (std::size_t i = a.limbs_.size(); i-- > 0;) {
            if (a.limbs_[i] != b.limbs_[i])
                return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
        }
        return 0;
    }

private:
    void Trim()
    {
        while (!limbs_.empty() && limbs_.back() == 0)
            limbs_.pop_back();
    }

    std::vector<std::uint32_t> limbs_;
};

// numerator ÷ denominator (> 0) rounded to nearest, ties to even, onto a binary format with
// the given significand bits and smallest exponent of its last bit: Significand · 2^Exponent.
struct Rounded {
    std::uint64_t Significand = 0;
    std::int64_t Exponent = 0;

    // the exponent of the leading bit; meaningless for zero
    std::int64_t TopBit() const { return std::int64_t(std::bit_width(Significand)) - 1 + Exponent; }
};

// The k with 2^k ≤ numerator ÷ denominator < 2^(k+1).
std::int64_t BinaryExponent(const BigUnsigned &numerator, const BigUnsigned &denominator)
{
    // For nonzero operands the bit lengths put the quotient between 2^(k-1) and 2^(k+1), and one
    // comparison settles which half. For 5 ÷ 3, k = 3 - 2 = 1, but 5 < 3 · 2, so the result is 0.
    const std::int64_t k = numerator.BitLength() - denominator.BitLength();
    const BigUnsigned scaledNumerator = numerator.ShiftedLeft(std::max<std::int64_t>(0, -k));
    const BigUnsigned scaledDenominator = denominator.ShiftedLeft(std::max<std::int64_t>(0, k));
    return Compare(scaledNumerator, scaledDenominator) >= 0 ? k : k - 1;
}

Rounded RoundQuotient(const BigUnsigned &numerator, const BigUnsigned &denominator, int significandBits,
                      std::int64_t lowestExponent)
{
    const std::int64_t k = BinaryExponent(numerator, denominator);
    Rounded result;
    // Near the bottom of the range lowestExponent wins, and the significand gets fewer bits, as a
    // subnormal's does.
    result.Exponent = std::max<std::int64_t>(k - (significandBits - 1), lowestExponent);

    // Scaling one side by the power of two makes the significand the integer part of remainder ÷
    // divisor.
    BigUnsigned remainder = numerator.ShiftedLeft(std::max<std::int64_t>(0, -result.Exponent));
    const BigUnsigned divisor = denominator.ShiftedLeft(std::max<std::int64_t>(0, result.Exponent));
    // the quotient has at most significandBits bits: restoring division, one bit at a time
    for (int bit = significandBits - 1; bit >= 0; --bit) {
        const BigUnsigned shifted = divisor.ShiftedLeft(bit);
        if (Compare(remainder, shifted) >= 0) {
            remainder.Subtract(shifted);
            result.Significand |= std::uint64_t(1) << bit;
        }
    }
    // Twice the remainder against the divisor places it below, at or above a half. 2^53 + 1 at 53
    // bits leaves 1 of 2, a tie, and the even 2^52 stays.
    const int half = Compare(remainder.ShiftedLeft(1), divisor);
    if (half > 0 || (half == 0 && (result.Significand & 1))) {
        // With all 64 bits set an increment would wrap to 0, so the carry goes into the exponent.
        // At 53 bits the resulting 2^53 still fits, and TopBit counts it one higher.
        if (result.Significand == ~std::uint64_t(0)) {
            result.Significand = std::uint64_t(1) << 63;
            ++result.Exponent;
        } else {
            ++result.Significand;
        }
    }
    return result;
}

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

}   // namespace

ReferenceResult ReferenceParse(const QString &text, QChar decimalSeparator)
{
    const ReferenceResult notValid{ReferenceVerdict::NotValid, 0};
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    std::string digits;
    std::int64_t fractionDigits = 0;
    bool mantissaSeen = false;
    for (; i < n && IsDigit(text[i]); ++i) {
        digits += char(text[i].unicode());
        mantissaSeen = true;
    }
    // The separator alone counts as a mantissa: without digits on either side the text reads as
    // zero.
    if (i < n && text[i] == decimalSeparator) {
        mantissaSeen = true;
        for (++i; i < n && IsDigit(text[i]); ++i) {
            digits += char(text[i].unicode());
            ++fractionDigits;
        }
    }
    if (!mantissaSeen)
        return notValid;
    std::int64_t exponent = 0;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        bool exponentNegative = false;
        if (i < n && (text[i] == u'+' || text[i] == u'-')) {
            exponentNegative = text[i] == u'-';
            ++i;
        }
        for (; i < n && IsDigit(text[i]); ++i) {
            // Tested before each further digit, so the exponent never passes 4999 and the powers
            // of ten stay affordable. An e with no digits after it leaves the exponent 0.
            if (exponent >= 500)
                return notValid;
            exponent = exponent * 10 + (text[i].unicode() - u'0');
        }
        if (exponentNegative)
            exponent = -exponent;
    }
    while (i < n && text[i] == u' ')
        ++i;
    if (i != n)
        return notValid;

    BigUnsigned numerator;
    for (const char digit : digits)
        numerator.MultiplyAdd(10, std::uint32_t(digit - '0'));
    // Zero leaves here whatever its exponent, since BinaryExponent needs a leading bit on both
    // sides.
    if (numerator.IsZero())
        return {ReferenceVerdict::Value, negative ? -0.0 : 0.0};
    BigUnsigned denominator;
    denominator.MultiplyAdd(1, 1);
    // With a point as separator, 12.5e3 gives digits 125 and 3 - 1 = 2, so 125 · 10^2.
    const std::int64_t powerOfTen = exponent - fractionDigits;
    if (powerOfTen >= 0)
        numerator.MultiplyByPowerOfTen(powerOfTen);
    else
        denominator.MultiplyByPowerOfTen(-powerOfTen);

    const std::int64_t k = BinaryExponent(numerator, denominator);
    // The 80-bit intermediate: 64 significand bits, largest exponent 16383. A value that
    // rounds to its infinity is not a number the text can stand for.
    if (k >= 16383) {
        // At k = 16383 rounding up can still reach 2^16384, so the rounded value's leading bit
        // decides, not k.
        const Rounded extended = RoundQuotient(numerator, denominator, 64, -16445);
        if (extended.TopBit() >= 16384)
            return notValid;
    }
    // Has to follow the 80-bit test, which answers NotValid for the still larger values.
    if (k >= 1024)
        return {ReferenceVerdict::Overflow, 0};
    // below half the smallest subnormal: zero, with the text's sign
    if (k <= -1076)
        return {ReferenceVerdict::Value, negative ? -0.0 : 0.0};
    // binary64: 53 significand bits, the last bit of a subnormal at 2^-1074
    const Rounded binary64 = RoundQuotient(numerator, denominator, 53, -1074);
    // Just below 2^1024 rounding can carry to significand 2^53 with exponent 971, and 53 + 971 =
    // 1024.
    if (binary64.Significand != 0 && binary64.TopBit() >= 1024)
        return {ReferenceVerdict::Overflow, 0};
    // ldexp does not round again: the significand is at most 2^53 and its last bit is not below
    // 2^-1074.
    const double magnitude = std::ldexp(double(binary64.Significand), int(binary64.Exponent));
    return {ReferenceVerdict::Value, negative ? -magnitude : magnitude};
}
