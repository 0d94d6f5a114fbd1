#!/usr/bin/env bash
# The test suite again under AddressSanitizer and UndefinedBehaviorSanitizer (the asan preset,
# clang), then a short seeded run of each libFuzzer target. Any sanitizer report, leak or
# fuzzer finding fails a test and so the run; the end names each stage that failed.
# Usage: scripts/test-sanitized.sh   (after scripts/setup.sh --tests has installed clang)
set -uo pipefail
cd "$(dirname "$0")/.."
source scripts/stages.sh

stage "sanitized build" bash -c 'cmake --preset asan >/dev/null && cmake --build --preset asan --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"'

# The package tests only pack and install a build; they say nothing about a sanitized one.
# The end-to-end tests stay: they run the sanitized program itself under a private X server.
stage "sanitized test suite" ctest --preset asan --parallel "${CTEST_PARALLEL_LEVEL:-$(nproc)}" --label-exclude 'package|fuzz'

# The fuzzers side by side, each for SINPLOT_FUZZ_SECONDS (20 s by default).
stage "fuzzing" ctest --preset asan --parallel 3 --label-regex fuzz
stages_end
