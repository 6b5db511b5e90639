#!/bin/sh
# Builds the deserialize fuzzer with clang 19 (libFuzzer, ASan, UBSan) into tools/fuzz/out/.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
out="$root/tools/fuzz/out"
mkdir -p "$out"
sources=$(find "$root/src/features/knowledge_base/domain/document" "$root/src/features/knowledge_base/domain/canvas" -name '*.cpp')
# shellcheck disable=SC2086
clang++-19 -std=c++23 -O1 -g -fno-omit-frame-pointer -fsanitize=fuzzer,address,undefined \
    -I"$root/src" -I"$root/tests" $(pkg-config --cflags Qt6Core) -fPIC \
    "$root/tools/fuzz/deserialize_fuzzer.cpp" $sources \
    $(pkg-config --libs Qt6Core) -o "$out/deserialize_fuzzer"
echo "$out/deserialize_fuzzer"
