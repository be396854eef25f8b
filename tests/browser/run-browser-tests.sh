#!/usr/bin/env bash
# Runs the room page's browser tests: installs the locked npm packages when they
# are missing, then node's test runner. Exits 77 (skipped) when node is absent.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
preview="$(realpath "${1:?usage: run-browser-tests.sh PATH_TO_ROOM_PREVIEW}")"

if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
    echo "SKIPPED: node (with npm) is not installed; the room page browser tests need it"
    exit 77
fi
cd "$here"
# Reinstall when the lock file changed since the last install, not only when
# nothing is installed: a stale playwright-core would be tested instead.
if [[ ! -d node_modules/playwright-core || node_modules/.package-lock.json -ot package-lock.json ]]; then
    npm ci --no-audit --no-fund --loglevel=error
fi
ROOM_PREVIEW="$preview" exec node --test --test-reporter=spec room_page.test.mjs
