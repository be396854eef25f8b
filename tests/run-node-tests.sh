#!/usr/bin/env bash
# Runs one folder's node tests against a built program: installs the folder's
# locked npm packages when they are missing or older than its lock file (a stale
# package would be tested instead), then node's test runner with the program's
# path in the named variable. Exits 77 (skipped) when node or npm is absent.
#   run-node-tests.sh FOLDER TEST_FILE VARIABLE PROGRAM
set -euo pipefail
folder="$(realpath "${1:?usage: run-node-tests.sh FOLDER TEST_FILE VARIABLE PROGRAM}")"
test_file="${2:?usage: run-node-tests.sh FOLDER TEST_FILE VARIABLE PROGRAM}"
variable="${3:?usage: run-node-tests.sh FOLDER TEST_FILE VARIABLE PROGRAM}"
program="$(realpath "${4:?usage: run-node-tests.sh FOLDER TEST_FILE VARIABLE PROGRAM}")"

if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
    echo "SKIPPED: node (with npm) is not installed; the tests in $(basename "$folder") need it"
    exit 77
fi
cd "$folder"
if [[ ! -f node_modules/.package-lock.json || node_modules/.package-lock.json -ot package-lock.json ]]; then
    npm ci --no-audit --no-fund --loglevel=error
fi
export "$variable=$program"
exec node --test --test-reporter=spec "$test_file"
