#!/usr/bin/env bash
# Runs one folder's node tests against a built program: installs the folder's
# locked npm packages when they are missing or older than its lock file (a stale
# package would be tested instead), then node's test runner with the program's
# path in the named variable. Exits 77 (skipped) when node or npm is absent, or
# when the packages must be installed and the npm registry cannot be reached;
# under CI (CI set), where the registry is part of the set-up, that is a failure.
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
    # One quick question first: npm's own retries take over a minute to give up
    # on a registry that does not answer.
    if ! npm ping --fetch-retries=0 --fetch-timeout=10000 --loglevel=silent >/dev/null 2>&1; then
        registry="$(npm config get registry 2>/dev/null || echo "the npm registry")"
        if [[ -n "${CI:-}" ]]; then
            echo "FAILED: $registry cannot be reached; the tests in $(basename "$folder") need its locked packages"
            exit 1
        fi
        echo "SKIPPED: $registry cannot be reached, and the tests in $(basename "$folder") need its locked packages (run them again with the registry in reach)"
        exit 77
    fi
    npm ci --no-audit --no-fund --loglevel=error --fetch-timeout=60000
fi
export "$variable=$program"
exec node --test --test-reporter=spec "$test_file"
