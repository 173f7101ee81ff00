#!/bin/sh
# Builds a libFuzzer target of each of our own image readers (BMP, ICO,
# TGA, WBMP, PCX) with clang (address and undefined-behaviour sanitizers),
# seeds each with files from the writers and fuzzes each for a bounded time:
# run-image-fuzz.sh [seconds per reader, default 60] [work folder].
set -eu
seconds=${1:-60}
root=$(cd "$(dirname "$0")/../../../.." && pwd)
work=${2:-$(mktemp -d)}
libs="-lpng16 -ljpeg -ltiff -lgif -lz"
flags="-std=c++20 -O1 -g -I$root -w"
writers=""
for w in WriterImage BmpWriter IcoWriter TgaWriter WbmpWriter PcxWriter PngWriter GifWriter TiffWriter JpegFileWriter; do
    writers="$writers $root/tools/make-assets/$w.cpp"
done
readers="bmp:Bmp ico:Ico tga:Tga wbmp:Wbmp pcx:Pcx"
for r in $readers; do mkdir -p "$work/corpus/${r%%:*}"; done
clang++ $flags -o "$work/make-seeds" "$root/tests/platform/image/fuzz/MakeImageSeeds.cpp" \
    $writers "$root"/platform/image/*.cpp $libs
"$work/make-seeds" "$work/corpus"
mkdir -p "$work/objects"
cd "$work/objects"
clang++ $flags -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined \
    -c "$root"/platform/image/*.cpp
cd "$work"
for r in $readers; do
    name=${r%%:*}
    clang++ $flags -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -DFUZZ_FORMAT="${r##*:}" \
        -o "$work/$name-fuzz" "$root/tests/platform/image/fuzz/OwnReaderFuzzTarget.cpp" "$work"/objects/*.o $libs
    "$work/$name-fuzz" -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 "$work/corpus/$name"
done
