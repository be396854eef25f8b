#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer) and runs each for a
# bounded time (FUZZ_SECONDS, 30 by default). Inputs kept in
# tests/fuzz/crashes/<target>/ are replayed first; a new failure is kept there.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${FUZZ_SECONDS:-30}"
jobs="${JOBS:-$(nproc)}"
build="$top/build-fuzz"

if ! compgen -G "$top/tests/fuzz/fuzz_*.cpp" >/dev/null; then
    echo "fuzz: no fuzz targets yet"
    exit 0
fi
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DZORV_BUILD_FUZZ=ON -DZORV_BUILD_TESTS=OFF -DZORV_BUILD_BENCH=OFF -DZORV_BUILD_APP=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$jobs" --target zorv_fuzzers

status=0
for fuzzer in "$build"/tests/fuzz/fuzz_*; do
    [[ -f "$fuzzer" && -x "$fuzzer" ]] || continue
    name=$(basename "$fuzzer")
    corpus="$top/tests/fuzz/corpus/$name"
    crashes="$top/tests/fuzz/crashes/$name"
    log="$build/$name.log"
    options=(-timeout=10 -rss_limit_mb=2048)
    [[ -f "$top/tests/fuzz/$name.dict" ]] && options+=(-dict="$top/tests/fuzz/$name.dict")

    kept=()
    if [[ -d "$crashes" ]]; then
        while IFS= read -r -d '' file; do kept+=("$file"); done < <(find "$crashes" -type f -print0)
    fi
    if ((${#kept[@]} > 0)); then
        echo "fuzz: $name replays ${#kept[@]} kept input(s)"
        if ! "$fuzzer" "${options[@]}" "${kept[@]}" >"$log" 2>&1; then
            tail -n 40 "$log"
            echo "fuzz: $name still fails on a kept input in tests/fuzz/crashes/$name"
            status=1
            continue
        fi
    fi

    work=$(mktemp -d)
    if [[ -d "$corpus" ]]; then cp -r "$corpus"/. "$work"/; fi
    mkdir -p "$crashes"
    echo "fuzz: $name for ${seconds}s"
    if ! "$fuzzer" "${options[@]}" -max_total_time="$seconds" -artifact_prefix="$crashes/" "$work" >"$log" 2>&1; then
        tail -n 40 "$log"
        echo "fuzz: $name found a failure; the input is kept in tests/fuzz/crashes/$name"
        status=1
    else
        grep -E "^(#[0-9]+\s+DONE|Done [0-9]+ runs)" "$log" | tail -n 1 || true
    fi
    rm -rf "$work"
    # An empty folder is not worth keeping.
    rmdir "$crashes" 2>/dev/null || true
done
if ((status == 0)); then echo "fuzz: all targets ran clean"; fi
exit "$status"
