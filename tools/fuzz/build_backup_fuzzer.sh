#!/bin/sh
# Builds the backup import fuzzer with clang 19 (libFuzzer, ASan, UBSan) into tools/fuzz/out/.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
out="$root/tools/fuzz/out"
mkdir -p "$out"
sources="$root/src/core/services/backup/backup_codec.cpp
$(find "$root/src/core/database/converters" "$root/src/core/database/models" -name '*.cpp')
$root/src/features/activities/data/models/activity_template_model.cpp
$root/src/features/knowledge_base/data/models/knowledge_item_model.cpp
$root/src/core/tags/data/models/tag_model.cpp
$(find "$root/src/features/activities/domain/entities" -name '*.cpp')
$root/src/features/knowledge_base/domain/entities/knowledge_item.cpp
$root/src/core/tags/domain/entities/tag.cpp"
# shellcheck disable=SC2086
clang++-19 -std=c++23 -O1 -g -fno-omit-frame-pointer -fsanitize=fuzzer,address,undefined \
    -I"$root/src" -I"$root/tests" $(pkg-config --cflags Qt6Core) -fPIC \
    "$root/tools/fuzz/backup_import_fuzzer.cpp" $sources \
    $(pkg-config --libs Qt6Core) -o "$out/backup_import_fuzzer"
echo "$out/backup_import_fuzzer"
