#!/usr/bin/env bash
# Runs every benchmark program the build produced.
set -euo pipefail
build="${1:-build}"
for b in "$build"/bench/bench_*; do
    [[ -x "$b" ]] || continue
    echo "== $(basename "$b")"
    "$b"
done
