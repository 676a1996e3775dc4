#!/usr/bin/env bash
# Unit tests of the web viewer's reading and drawing rules, then the viewer
# itself in headless Chromium. Needs node, npm and /usr/bin/chromium.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cd "$here"

export PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1
if [ -f package-lock.json ]; then
  npm ci --silent --no-audit --no-fund >/dev/null
else
  npm install --silent --no-audit --no-fund >/dev/null
fi

if [ ! -x "${CHROMIUM_PATH:-/usr/bin/chromium}" ]; then
  echo "Chromium not found at ${CHROMIUM_PATH:-/usr/bin/chromium} (install the Debian package chromium)" >&2
  exit 1
fi

# The publishing test exports the sample project with the desktop program named by
# CORVETTA_BIN (scripts/test.sh sets it); without it that test is skipped.
if [ -z "${CORVETTA_BIN:-}" ]; then
  echo "CORVETTA_BIN not set: the publishing test is skipped" >&2
fi

echo "== web viewer tests"
node --test --test-timeout=180000 unit/*.test.js browser/*.test.js
