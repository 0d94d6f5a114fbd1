#include "sine_block_detail.h"

#include <sleef.h>

#include <cmath>

namespace sine_block_detail {

namespace {

// The vector kernels' rules, one value at a time.
double PortableSine(double x)
{
    const double magnitude = std::fabs(x);
    if (std::isnan(x))
        return x;   // sign and payload kept, as with std::sin
    if (magnitude >= 0x1p63)
        return 0.0;
    const double y = Sleef_sin_u10(x);
    return std::fabs(y) < magnitude * NearMultipleOfPiRatio ? NearMultipleOfPiSine(x) : y;
}

}  // namespace

void SineBlockPortable(const double *x, double *y, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        y[i] = PortableSine(x[i]);
}

}  // namespace sine_block_detail
