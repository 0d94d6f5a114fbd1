#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless; then the same suite under
# the sanitizers and the short fuzz runs (scripts/test-sanitized.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build
(cd build && ctest --output-on-failure --parallel "$(nproc)" --timeout 600)
scripts/test-sanitized.sh
