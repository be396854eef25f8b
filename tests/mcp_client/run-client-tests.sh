#!/usr/bin/env bash
# Runs the real-client tests of ZorvaneMCP: installs the locked npm packages when
# they are missing, then node's test runner. Exits 77 (skipped) without node.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bridge="$(realpath "${1:?usage: run-client-tests.sh PATH_TO_ZORVANEMCP}")"

if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
    echo "SKIPPED: node (with npm) is not installed; the real-client tests need it"
    exit 77
fi
cd "$here"
if [[ ! -d node_modules/@modelcontextprotocol/sdk || ! -d node_modules/@modelcontextprotocol/server-filesystem ]]; then
    npm ci --no-audit --no-fund --loglevel=error
fi
ZORVANE_MCP="$bridge" exec node --test --test-reporter=spec mcp_client.test.mjs
