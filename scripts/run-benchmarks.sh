#!/usr/bin/env bash
# Runs every benchmark program the build produced, then the PDF import stress run.
set -euo pipefail
build="${1:-build}"
for b in "$build"/bench/bench_*; do
    [[ -x "$b" ]] || continue
    echo "== $(basename "$b")"
    "$b"
done
if [[ -x "$build/bench/bench_ingest" ]]; then
    echo "== stress_pdf_import"
    "$(dirname "$0")/../bench/stress_pdf_import.sh" "$build"
fi
