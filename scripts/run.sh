#!/usr/bin/env bash
# Sets up the machine, builds the program (with the templates and the manual it opens beside
# it, not the tests or benchmarks) and starts TornaVela on its embedded default database
# (build/bin/DATOS, created on first start).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
cd "$root"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target tornavela
exec "$root/build/bin/tornavela" "$@"
