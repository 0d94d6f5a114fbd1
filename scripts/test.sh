#!/usr/bin/env bash
# Installs what is missing for the build and the tests, builds (benchmarks included, so that
# they keep compiling), and runs every test headless; then the same suite under the sanitizers
# and the short fuzz runs (scripts/test-sanitized.sh). A failed stage does not stop the later
# ones; the end names each that failed.
# CMAKE_BUILD_PARALLEL_LEVEL and CTEST_PARALLEL_LEVEL set the number of jobs (default: every core).
set -uo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/stages.sh

stage "setup and build" scripts/setup.sh --tests
stage "test suite" ctest --preset default --parallel "${CTEST_PARALLEL_LEVEL:-$(nproc)}" --timeout 600
stage "sanitized suite and fuzzing" scripts/test-sanitized.sh
stages_end
