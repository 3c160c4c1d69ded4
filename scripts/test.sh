#!/usr/bin/env bash
# Sets up the machine, builds, and runs every test (windows on Qt's offscreen platform).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
cd "$root/build"
export QT_QPA_PLATFORM=offscreen
ctest --output-on-failure --no-label-summary -j"$(nproc)" "$@"
