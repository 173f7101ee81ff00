#!/bin/sh
# Builds every libFuzzer target of the project with clang (address and
# undefined-behaviour sanitizers), seeds each with files from the project's
# own writers and fuzzes each for a bounded time:
#   run-fuzz.sh [seconds per target, default 60] [work folder] [target...]
# The targets (all of them when none is named):
#   pps                       the sprite and palette readers, and drawing what they let through
#   bmp ico tga wbmp pcx      our own image readers
#   png jpeg gif tiff         the image decoders on their libraries
# The libraries themselves are not instrumented: the fuzzers are guided by
# our code around them.
set -eu
seconds=${1:-60}
root=$(cd "$(dirname "$0")/../.." && pwd)
work=${2:-$(mktemp -d)}
[ $# -gt 2 ] && shift 2 || set --
targets=${*:-"pps bmp ico tga wbmp pcx png jpeg gif tiff"}

# clang accepts only UTF-8 as execution character set; the log texts are not compared here.
flags="-std=c++20 -O1 -g -I$root -fexec-charset=UTF-8 -w"
sanitizers="address,undefined -fno-sanitize-recover=undefined"
image_libs="-lpng16 -ljpeg -ltiff -lgif -lz"
# What each family's code needs: the sprite reader the engine's core and
# renderer; the image readers the image layer. The seed makers add the writers.
pps_sources="$root/engine/core/*.cpp $root/engine/render/*.cpp $root/platform/base/*.cpp $root/resources/*.cpp"
image_sources="$root/platform/image/*.cpp"
image_writers=""
for w in WriterImage BmpWriter IcoWriter TgaWriter WbmpWriter PcxWriter PngWriter GifWriter TiffWriter JpegFileWriter; do
    image_writers="$image_writers $root/tools/make-assets/$w.cpp"
done

# Objects instrumented for the fuzzers, each source compiled once, as many
# at a time as there are processors (FUZZ_JOBS to say otherwise):
# objects FOLDER SOURCES.
jobs=${FUZZ_JOBS:-$(nproc)}
objects() {
    mkdir -p "$work/objects/$1"
    for source in $2; do echo "$source"; done | (cd "$work/objects/$1" &&
        xargs -P "$jobs" -n 1 clang++ $flags -fsanitize=fuzzer-no-link,$sanitizers -c)
}
# A seed maker on the same objects; what it leaks at its exit does not matter.
seeds() {
    clang++ $flags -fsanitize=fuzzer-no-link,$sanitizers -o "$work/$1" "$work"/objects/$2/*.o "$work"/objects/$3/*.o $4
    ASAN_OPTIONS=detect_leaks=0 "$work/$1" "$5"
}

format_of() {
    case $1 in
    bmp) echo Bmp ;; ico) echo Ico ;; tga) echo Tga ;; wbmp) echo Wbmp ;; pcx) echo Pcx ;;
    png) echo Png ;; jpeg) echo Jpeg ;; gif) echo Gif ;; tiff) echo Tiff ;;
    *) echo "run-fuzz.sh: no target $1" >&2; exit 2 ;;
    esac
}

# Builds every target named first, then fuzzes them side by side, as many at
# a time as there are processors, so that each still has a processor of its
# own for its seconds; a target's output goes to its log, shown when it fails.
built_pps=no
built_image=no
for target in $targets; do
    if [ "$target" = pps ]; then
        if [ $built_pps = no ]; then
            mkdir -p "$work/corpus/pps"
            objects pps "$pps_sources"
            objects pps-seeds "$root/tests/engine/fuzz/MakePpsSeeds.cpp $root/tools/sprite-maker/*.cpp"
            seeds make-pps-seeds pps-seeds pps -lz "$work/corpus/pps"
            clang++ $flags -fsanitize=fuzzer,$sanitizers -o "$work/pps-fuzz" \
                "$root/tests/engine/fuzz/PpsFuzzTarget.cpp" "$work"/objects/pps/*.o -lz
            built_pps=yes
        fi
        continue
    fi
    format=$(format_of "$target")
    if [ $built_image = no ]; then
        objects image "$image_sources"
        objects image-seeds "$root/tests/platform/image/fuzz/MakeImageSeeds.cpp $image_writers"
        seeds make-image-seeds image-seeds image "$image_libs" "$work/corpus"
        built_image=yes
    fi
    clang++ $flags -fsanitize=fuzzer,$sanitizers -DFUZZ_FORMAT="$format" -o "$work/$target-fuzz" \
        "$root/tests/platform/image/fuzz/ImageFuzzTarget.cpp" "$work"/objects/image/*.o $image_libs
done

# fuzz TARGET: runs its fuzzer in the work folder (where a crash leaves its input), its output to its log.
fuzz() {
    max_len=8192
    [ "$1" = pps ] && max_len=4096
    (cd "$work" && "$work/$1-fuzz" -max_total_time="$seconds" -max_len=$max_len -timeout=10 -rss_limit_mb=2048 \
        "$work/corpus/$1" >"$work/$1.log" 2>&1)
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
