#include "sine_sampler.h"

std::int64_t PlannedSampleCount(double, double, double) { return 0; }
