#!/bin/sh
# Builds the sprite reader's libFuzzer target with clang (address and
# undefined-behaviour sanitizers), seeds it with sprites of every coding and
# fuzzes for a bounded time: run-pps-fuzz.sh [seconds, default 60] [work folder].
set -eu
seconds=${1:-60}
root=$(cd "$(dirname "$0")/../../.." && pwd)
work=${2:-$(mktemp -d)}
mkdir -p "$work/corpus"
sources="$root/engine/*/*.cpp $root/platform/base/*.cpp $root/resources/*.cpp"
flags="-std=c++20 -O1 -g -I$root -fexec-charset=UTF-8 -w"
# clang accepts only UTF-8 as execution character set; the reader's log texts are not compared here.
clang++ $flags -o "$work/make-seeds" "$root/tests/engine/fuzz/MakePpsSeeds.cpp" \
    $root/tools/sprite-maker/*.cpp $sources -lz
"$work/make-seeds" "$work/corpus"
clang++ $flags -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -o "$work/pps-fuzz" "$root/tests/engine/fuzz/PpsFuzzTarget.cpp" $sources -lz
cd "$work"
"$work/pps-fuzz" -max_total_time="$seconds" -max_len=4096 -timeout=10 "$work/corpus"
