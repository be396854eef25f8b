#!/usr/bin/env bash
# Stress run of the PDF import: many imports of one 200-page text PDF, each a
# fresh process, in several processes at once, each import followed by
# `pdftotext` on the same file (when installed) so that fresh processes keep
# alternating on a busy machine. Counts the imports that died of a signal
# (an abort, a crash), exited non-zero, or printed another outcome than the
# first import; prints one summary line and exits non-zero when any did.
#
#   bench/stress_pdf_import.sh [BUILD_DIR] [IMPORTS] [PROCESSES] [PAGES]
#
# Defaults: build, 1000 imports, 4 processes, 200 pages.
set -uo pipefail

build="${1:-build}"
imports="${2:-1000}"
processes="${3:-4}"
pages="${4:-200}"
importer="$build/bench/bench_ingest"
if [[ ! -x "$importer" ]]; then
    echo "stress: $importer is not built" >&2
    exit 2
fi
if ! [[ "$imports" =~ ^[1-9][0-9]*$ && "$processes" =~ ^[1-9][0-9]*$ && "$pages" =~ ^[1-9][0-9]*$ ]]; then
    echo "stress: IMPORTS, PROCESSES and PAGES are positive whole numbers" >&2
    exit 2
fi

work="$(mktemp -d /tmp/zorv-stress-pdf-XXXXXX)"
trap 'rm -rf "$work"' EXIT
pdf="$work/novel.pdf"
if ! "$importer" --write-novel "$pages" "$pdf"; then
    echo "stress: could not write the $pages-page PDF" >&2
    exit 2
fi
peer=""
command -v pdftotext >/dev/null 2>&1 && peer="pdftotext"

# The outcome an import prints, without the line that holds its time.
outcome() { sed 1d "$1"; }

"$importer" "$pdf" >"$work/expected.out" 2>&1 || {
    echo "stress: the first import failed" >&2
    exit 1
}
outcome "$work/expected.out" >"$work/expected"

# One process's share of the imports; each result is one line in its log.
worker() {
    local id="$1" count="$2" run status
    for ((run = 0; run < count; run++)); do
        "$importer" "$pdf" >"$work/$id.out" 2>&1
        status=$?
        if ((status > 128)); then
            echo "signal $((status - 128))"
        elif ((status != 0)); then
            echo "exit $status"
        elif ! outcome "$work/$id.out" | cmp -s - "$work/expected"; then
            echo "different"
        else
            echo "ok"
        fi
        [[ -n "$peer" ]] && "$peer" "$pdf" /dev/null >/dev/null 2>&1
    done >"$work/$id.log"
}

start=$SECONDS
for ((p = 0; p < processes; p++)); do
    share=$((imports / processes + (p < imports % processes ? 1 : 0)))
    worker "$p" "$share" &
done
wait
cat "$work"/*.log >"$work/all"
signalled=$(grep -c '^signal' "$work/all")
failed=$(grep -c '^exit' "$work/all")
different=$(grep -c '^different' "$work/all")
done_count=$(wc -l <"$work/all")
signals=$(grep '^signal' "$work/all" | sort | uniq -c | awk '{printf " %s×%s", $3, $1}')

echo "stress: $done_count imports of a $pages-page PDF, $processes processes at once" \
    "(${peer:-no peer} between imports), $((SECONDS - start)) s:" \
    "$signalled killed by a signal${signals:+ (signal$signals)}, $failed exited non-zero," \
    "$different with another outcome"
((signalled + failed + different == 0 && done_count == imports))
