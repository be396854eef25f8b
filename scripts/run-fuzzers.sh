#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer) and runs each for a
# bounded time (FUZZ_SECONDS, 30 by default). Inputs kept in
# tests/fuzz/crashes/<target>/ are replayed first; a new failure is kept there.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${FUZZ_SECONDS:-30}"
jobs="${JOBS:-$(nproc)}"
build="$top/build-fuzz"

cmake -S "$top" -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DZORV_BUILD_FUZZ=ON -DZORV_BUILD_TESTS=OFF -DZORV_BUILD_BENCH=OFF -DZORV_BUILD_APP=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$jobs" --target zorv_fuzzers

# One target: replay its kept inputs, then fuzz it for the bounded time. Prints
# its report when it ends and exits non-zero on a failure.
fuzz_one() {
    local fuzzer="$1"
    local name corpus crashes log work
    name=$(basename "$fuzzer")
    corpus="$top/tests/fuzz/corpus/$name"
    crashes="$top/tests/fuzz/crashes/$name"
    log="$build/$name.log"
    local options=(-timeout=10 -rss_limit_mb=2048)
    [[ -f "$top/tests/fuzz/$name.dict" ]] && options+=(-dict="$top/tests/fuzz/$name.dict")

    local kept=()
    if [[ -d "$crashes" ]]; then
        while IFS= read -r -d '' file; do kept+=("$file"); done < <(find "$crashes" -type f -print0)
    fi
    if ((${#kept[@]} > 0)); then
        if ! "$fuzzer" "${options[@]}" "${kept[@]}" >"$log" 2>&1; then
            tail -n 40 "$log"
            echo "fuzz: $name still fails on a kept input in tests/fuzz/crashes/$name"
            return 1
        fi
    fi

    work=$(mktemp -d)
    if [[ -d "$corpus" ]]; then cp -r "$corpus"/. "$work"/; fi
    mkdir -p "$crashes"
    local result=0
    if ! "$fuzzer" "${options[@]}" -max_total_time="$seconds" -artifact_prefix="$crashes/" "$work" >"$log" 2>&1; then
        tail -n 40 "$log"
        echo "fuzz: $name found a failure; the input is kept in tests/fuzz/crashes/$name"
        result=1
    else
        echo "fuzz: $name ran ${seconds}s: $(grep -E "^(#[0-9]+\s+DONE|Done [0-9]+ runs)" "$log" | tail -n 1)"
    fi
    rm -rf "$work"
    # An empty folder is not worth keeping.
    rmdir "$crashes" 2>/dev/null || true
    return "$result"
}

# The targets are single-threaded: run them side by side, at most $jobs at once.
status=0
pids=()
for fuzzer in "$build"/tests/fuzz/fuzz_*; do
    [[ -f "$fuzzer" && -x "$fuzzer" ]] || continue
    while (($(jobs -rp | wc -l) >= jobs)); do wait -n || status=1; done
    fuzz_one "$fuzzer" &
    pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
if ((status == 0)); then echo "fuzz: all targets ran clean"; fi
exit "$status"
