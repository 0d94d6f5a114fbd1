#!/usr/bin/env bash
# Installs what is missing, builds, and prints every benchmark figure with its ratio to its floor.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --benchmarks --target sinplot_bench build
QT_QPA_PLATFORM=offscreen build/bench/sinplot_bench "$@"
