#!/usr/bin/env bash
# Installs what is missing for the build and the tests, builds (benchmarks included, so that
# they keep compiling), and runs every test headless; then the same suite under the sanitizers
# and the short fuzz runs (scripts/test-sanitized.sh).
# CMAKE_BUILD_PARALLEL_LEVEL and CTEST_PARALLEL_LEVEL set the number of jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --tests build
(cd build && ctest --output-on-failure --parallel "${CTEST_PARALLEL_LEVEL:-$(nproc)}" --timeout 600)
scripts/test-sanitized.sh
