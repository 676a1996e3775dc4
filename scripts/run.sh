#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program (extra arguments go to it).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${CORVETTA_BUILD_DIR:-$here/build}"

bash "$here/scripts/install-deps.sh"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)"
exec "$build/bin/corvetta" "$@"
