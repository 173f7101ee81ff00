#!/bin/sh
# Builds the project's libFuzzer targets with clang (every library they use
# instrumented, with the address, undefined-behaviour and leak sanitizers),
# seeds each with files from the project's own writers and fuzzes each for a
# bounded time:
#   run-fuzz.sh [seconds per target, default 60] [work folder] [target...]
# The targets (all of them when none is named):
#   pps                       the sprite and palette readers, and drawing what they let through
#   bmp ico tga wbmp pcx      our own image readers
#   png jpeg gif tiff         the image decoders on their libraries
#   dib                       the bitmap reader that BMP files and icons share
#   packet                    the packet stream as the socket receives it: any split, parts, CRC,
#                             reassembly of messages and responses, the codec's stages
#   proxy                     the SOCKS4, SOCKS4A, SOCKS5 and HTTP CONNECT proxies' answers
#   hall                      the hall link's frames and the hall's records
#   notice                    the notice download's HTTP reply and the notice file
#   notify                    the server's notices, every code with any body: the mahjong
#                             dispatcher, the framework's behind it and the real game object on
#                             both its tables (the engine's and the classic one), its frames drawn,
#                             on the normal build's made skins and sounds (build/run; made first
#                             when missing); the table's image of the enter and
#                             resynchronisation replies; hand-start and hand-end records
#   chat                      the chat mark-up
#   markup                    the engine's text mark-up, FitCaption included
#   ini                       the profile (INI) reader
#   skin                      the skin's "skin.ini" and its bitmaps, the engine's resource files
#   wave                      the sounds' chunk reader
# The work folder keeps the mirror of the sources that is built (src/: the
# narrow literals as GBK bytes, as the shipped client has them), the build
# (build/), the corpus of each target
# (corpus/<target>/, which the fuzzer adds to), the logs and what a failing
# target left (crash-*, leak-*, timeout-*): a second run in the same folder
# builds only what changed. A crash is replayed with the target's program
# and the file: build/tests/fuzz/<target>-fuzz crash-...
set -eu
seconds=${1:-60}
root=$(cd "$(dirname "$0")/../.." && pwd)
work=${2:-$(mktemp -d)}
[ $# -gt 2 ] && shift 2 || set --
all="pps bmp ico tga wbmp pcx png jpeg gif tiff dib packet proxy hall notice notify chat markup ini skin wave"
targets=${*:-$all}
for target in $targets; do
    case " $all " in
    *" $target "*) ;;
    *) echo "run-fuzz.sh: no target $target" >&2; exit 2 ;;
    esac
done

# As many compiles and fuzzers at a time as there are processors (FUZZ_JOBS
# to say otherwise).
jobs=${FUZZ_JOBS:-$(nproc)}
mkdir -p "$work"
work=$(cd "$work" && pwd)
build="$work/build"
# The notices' target brings the game object up on a normal build's made
# skins and sounds (MJ_RUN_BUILD_DIR, build/ unless said otherwise).
run_folder="${MJ_RUN_BUILD_DIR:-$root/build}/run"
case " $targets " in
*" notify "*)
    if [ ! -f "$run_folder/Korvo.ini" ]; then
        normal="${MJ_RUN_BUILD_DIR:-$root/build}"
        cmake -S "$root" -B "$normal" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
        cmake --build "$normal" -j "$jobs" --target assets >"$work/assets.log" 2>&1 || {
            cat "$work/assets.log"
            echo "run-fuzz.sh: the run folder's assets could not be made" >&2
            exit 1
        }
    fi
    ;;
esac
# The sources as the shipped client's compiler reads them: clang keeps its
# literals in UTF-8, so it builds a mirror whose narrow literals are written
# as their GBK bytes (only what changed is written again).
python3 "$root/tests/fuzz/gbk-source-mirror.py" "$root" "$work/src"
# Optimised enough for the fuzzers' speed; line tables for the reports.
CC=clang CXX=clang++ cmake -S "$work/src" -B "$build" -G Ninja -DMJ_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" \
    -DMJ_FUZZ_CORPUS="$work/corpus" -DMJ_FUZZ_RUN_FOLDER="$run_folder" >/dev/null
# Every target named and its seeds first.
build_targets=""
for target in $targets; do build_targets="$build_targets $target-fuzz $target-corpus"; done
# shellcheck disable=SC2086
cmake --build "$build" -j "$jobs" --target $build_targets >"$work/build.log" 2>&1 || {
    cat "$work/build.log"
    echo "run-fuzz.sh: the fuzz targets did not build" >&2
    exit 1
}

# The settings every target runs with: no window system, no sound device,
# the libraries' own allocations for the life of the process not reported.
export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1

# fuzz TARGET: runs its fuzzer in the work folder (where a fault leaves its input), its output to its log.
fuzz() {
    max_len=8192
    case $1 in
    pps | markup | chat | ini) max_len=4096 ;;
    esac
    (cd "$work" && "$build/tests/fuzz/$1-fuzz" -max_total_time="$seconds" -max_len=$max_len -timeout=10 \
        -rss_limit_mb=2048 "$work/corpus/$1" >"$work/$1.log" 2>&1)
}
# finish TARGET PID: waits for the target's fuzzer; its last line, or its whole log when it failed.
failed=""
finish() {
    if wait "$2"; then
        echo "fuzz $1: $(tail -n 1 "$work/$1.log")"
    else
        echo "fuzz $1: FAILED, its log ($work/$1.log):"
        cat "$work/$1.log"
        failed="$failed $1"
    fi
}
# The targets side by side, one per processor, each for its full time; a
# failing target's log is shown and every target still runs.
running=""
for target in $targets; do
    fuzz "$target" &
    running="$running $target:$!"
    if [ $(echo $running | wc -w) -ge "$jobs" ]; then
        for entry in $running; do finish "${entry%%:*}" "${entry#*:}"; done
        running=""
    fi
done
for entry in $running; do finish "${entry%%:*}" "${entry#*:}"; done
if [ -n "$failed" ]; then
    echo "run-fuzz.sh: these targets found a fault:$failed" >&2
    exit 1
fi
