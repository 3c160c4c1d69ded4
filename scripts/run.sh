#!/usr/bin/env bash
# Sets up the machine, builds, and starts TornaVela on its embedded default database
# (build/bin/DATOS, created on first start).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
exec "$root/build/bin/tornavela" "$@"
