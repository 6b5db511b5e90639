#!/usr/bin/env bash
# Builds Tarnel as a fresh machine would (a new build folder, an empty compiler cache, N cores) and
# reports the wall time, the slowest build steps and the headers most translation units include.
#
#   tools/build_profile.sh [--cores N] [--cpus LIST] [--dir DIR] [--test] [--keep]
#
#   --cores N    parallel jobs and cores to use (default 2)
#   --cpus LIST  the cores to pin to, as taskset takes them (default the first N: 0-(N-1))
#   --dir DIR    the build folder, emptied first (default build-profile)
#   --test       run the tests afterwards too, as `make test` does, and time them
#   --keep       keep the private compiler cache (it is removed by default)
# Extra cmake settings can be passed in CMAKE_ARGS, e.g. CMAKE_ARGS=-DTARNEL_UNITY_BUILD=OFF.
set -euo pipefail
cd "$(dirname "$0")/.."

cores=2
cpus=""
dir=build-profile
run_tests=0
keep=0
while [ $# -gt 0 ]; do
  case "$1" in
    --cores) cores=$2; shift 2 ;;
    --cpus) cpus=$2; shift 2 ;;
    --dir) dir=$2; shift 2 ;;
    --test) run_tests=1; shift ;;
    --keep) keep=1; shift ;;
    *) sed -n '2,14p' "$0" >&2; exit 2 ;;
  esac
done
[ -n "$cpus" ] || cpus="0-$((cores - 1))"

scripts/install-deps
cache=$(mktemp -d "${TMPDIR:-/tmp}/tarnel-profile-ccache.XXXXXX")
[ "$keep" -eq 1 ] || trap 'rm -rf "$cache"' EXIT
export CCACHE_DIR=$cache
# The same cache settings as the Makefile, so the figures are those of `make test`.
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_DEPEND=${CCACHE_DEPEND:-1}
export CCACHE_BASEDIR=$PWD
rm -rf "$dir"
mkdir -p "$dir"
log=$dir/profile

pinned=(taskset -c "$cpus")
seconds() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { s = b - a; printf "%dm%04.1fs", s / 60, s - 60 * int(s / 60) }'; }

t0=$(seconds)
"${pinned[@]}" cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTARNEL_WERROR=ON \
  -DTARNEL_DEBUG_INFO=OFF -DTARNEL_BUILD_BENCH=OFF ${CMAKE_ARGS:-} > "$log-configure.log"
t1=$(seconds)
"${pinned[@]}" cmake --build "$dir" -j "$cores" > "$log-build.log"
t2=$(seconds)
test_time="not run"
if [ "$run_tests" -eq 1 ]; then
  "${pinned[@]}" ctest --test-dir "$dir" --output-on-failure -j "$cores" > "$log-test.log" || {
    tail -30 "$log-test.log"; echo "build_profile: tests failed (log: $log-test.log)" >&2; exit 1; }
  test_time=$(elapsed "$t2" "$(seconds)")
fi

echo "== cold build on $("${pinned[@]}" nproc) core(s) (cpus $cpus), empty compiler cache"
echo "configure $(elapsed "$t0" "$t1")  build $(elapsed "$t1" "$t2")  tests $test_time"
echo "build steps: $(grep -vc '^#' "$dir/.ninja_log"), object files: $(find "$dir" -name '*.o' | wc -l)"
echo
# head closes the pipes early; that is not a failure.
set +o pipefail
echo "== the 20 slowest build steps (seconds)"
# .ninja_log: start and end in milliseconds, then the output's mtime and path.
awk -F'\t' '!/^#/ { printf "%8.1f  %s\n", ($2 - $1) / 1000, $4 }' "$dir/.ninja_log" | sort -rn | head -20
echo
echo "== the 20 headers most translation units include (units, header)"
ninja -C "$dir" -t deps | awk '/^    / && !/stdc-predef/ { print $1 }' | sort | uniq -c | sort -rn | head -20
