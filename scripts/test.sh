#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the C++ tests through CTest
# (offscreen, no display needed) and the browser viewer's tests.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${CORVETTA_BUILD_DIR:-$here/build}"

bash "$here/scripts/install-deps.sh"
# CORVETTA_WERROR=ON (as CI sets it) makes every compiler warning an error.
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCORVETTA_WERROR="${CORVETTA_WERROR:-OFF}" >/dev/null
cmake --build "$build" -j"$(nproc)"
export QT_QPA_PLATFORM=offscreen
(cd "$build" && ctest --output-on-failure -j"$(nproc)")

if [ -x "$here/tests/viewer/run-tests.sh" ]; then
  CORVETTA_BIN="$build/bin/corvetta" bash "$here/tests/viewer/run-tests.sh"
fi
