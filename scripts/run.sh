#!/usr/bin/env bash
# Installs what building and running the program needs (no test tools), builds the program,
# and opens it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --target sinplot build
exec build/app/sinplot
