#!/bin/sh
# Builds the libFuzzer targets with clang (ASan + UBSan, build-fuzz/) and runs
# each for a number of seconds. Usage: tools/fuzz.sh [seconds] [target ...]
# Targets: number_text answers key_decoder key_bytes templates register_file settings_file paper_page.
# Default: 20 s, all.
# A finding stops the run; its input is left in build-fuzz/findings/.
set -eu
cd "$(dirname "$0")/.."
seconds="${1:-20}"
if [ $# -gt 0 ]; then shift; fi
targets="${*:-number_text answers key_decoder key_bytes templates register_file settings_file paper_page}"
build=build-fuzz

CC=clang CXX=clang++ cmake -S . -B "$build" -DDRAFTPEN_FUZZ=ON -DDRAFTPEN_SANITIZE=ON -DDRAFTPEN_TESTS=OFF \
    -DDRAFTPEN_WERROR=ON -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
cmake --build "$build" -j6

mkdir -p "$build/findings"
for t in $targets; do
    corpus="$build/corpus/$t"
    mkdir -p "$corpus"
    # A target's dictionary, where it has one, holds the bytes its reader tests for.
    dict=""
    if [ -f "fuzz/$t.dict" ]; then dict="-dict=fuzz/$t.dict"; fi
    echo "fuzzing $t for $seconds s" >&2
    UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -print_final_stats=1 $dict \
        -artifact_prefix="$build/findings/$t-" "$corpus" fuzz/seeds/$t 2>"$build/fuzz-$t.log" ||
        { tail -40 "$build/fuzz-$t.log" >&2; exit 1; }
    grep -E '^stat::number_of_executed_units|^Done' "$build/fuzz-$t.log" >&2 || true
done
