#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless; then the same suite under
# the sanitizers and the short fuzz runs (scripts/test-sanitized.sh). A failed stage does not
# stop the later ones; the end names each that failed.
set -uo pipefail
cd "$(dirname "$0")/.."
source scripts/stages.sh

stage "setup and build" scripts/setup.sh build
stage "test suite" bash -c 'cd build && ctest --output-on-failure --parallel "$(nproc)" --timeout 600'
stage "sanitized suite and fuzzing" scripts/test-sanitized.sh
stages_end
