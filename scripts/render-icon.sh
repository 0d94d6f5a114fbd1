#!/usr/bin/env bash
# Renders the desktop icon's SVG into the PNG that the program embeds as its window icon. The
# PNG is kept in the repository so that building needs no SVG renderer; run this after
# changing the SVG and commit both (ctest -L package checks that they still agree).
# Needs rsvg-convert (package librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/.."
# 128 px is large enough for task switchers; window managers scale it down for title bars.
rsvg-convert --width 128 --height 128 --output data/io.github.sinplot.Sinplot.png \
    data/io.github.sinplot.Sinplot.svg
