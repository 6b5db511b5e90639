#!/usr/bin/env bash
# Builds Tarnel as a fresh machine would (a new build folder, an empty compiler cache, N cores) and
# reports the wall time, the slowest build steps and the headers most translation units include.
#
#   tools/build_profile.sh [--cores N] [--cpus LIST] [--dir DIR] [--test] [--asan] [--keep]
#
#   --cores N    parallel jobs and cores to use (default 2)
#   --cpus LIST  the cores to pin to, as taskset takes them (default the first N: 0-(N-1))
#   --dir DIR    the build folder, emptied first (default build-profile)
#   --test       run the tests afterwards too, as `make test` does, and time them
#   --asan       then build the sanitizer suites as `make build-asan-ci` does, in DIR-asan with the
#                same cache, and time it (and, with --test, `make test-asan-ci`)
#   --keep       keep the private compiler cache (it is removed by default)
# Extra cmake settings can be passed in CMAKE_ARGS, e.g. CMAKE_ARGS=-DTARNEL_UNITY_BUILD=OFF.
set -euo pipefail
cd "$(dirname "$0")/.."

cores=2
cpus=""
dir=build-profile
run_tests=0
asan=0
keep=0
while [ $# -gt 0 ]; do
  case "$1" in
    --cores) cores=$2; shift 2 ;;
    --cpus) cpus=$2; shift 2 ;;
    --dir) dir=$2; shift 2 ;;
    --test) run_tests=1; shift ;;
    --asan) asan=1; shift ;;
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
rm -rf "$dir" "$dir-asan"
mkdir -p "$dir"
log=$dir/profile

pinned=(taskset -c "$cpus")
seconds() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { s = b - a; printf "%dm%04.1fs", s / 60, s - 60 * int(s / 60) }'; }
# Sets `cpu` to the CPU seconds (user + system) the finished child processes used so far: a busy
# machine stretches a build's wall time much more than its CPU time, so both are shown. Not called
# in $(...): `times` must run in this shell to count its children.
take_cpu() {
  times > "$log-times"
  cpu=$(awk 'function s(x, p) { split(x, p, "m"); sub("s", "", p[2]); return p[1] * 60 + p[2] }
             NR == 2 { printf "%.0f", s($1) + s($2) }' "$log-times")
}
# NAME START END CPU_START CPU_END
phase() { echo "$1 $(elapsed "$2" "$3") (cpu $(($5 - $4)) s)"; }

t0=$(seconds)
take_cpu
c0=$cpu
"${pinned[@]}" cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTARNEL_WERROR=ON \
  -DTARNEL_DEBUG_INFO=OFF -DTARNEL_BUILD_BENCH=OFF ${CMAKE_ARGS:-} > "$log-configure.log"
t1=$(seconds)
take_cpu
c1=$cpu
"${pinned[@]}" cmake --build "$dir" -j "$cores" > "$log-build.log"
t2=$(seconds)
take_cpu
c2=$cpu
times_line="configure $(elapsed "$t0" "$t1")  $(phase build "$t1" "$t2" "$c1" "$c2")"
if [ "$run_tests" -eq 1 ]; then
  "${pinned[@]}" ctest --test-dir "$dir" --output-on-failure -j "$cores" > "$log-test.log" || {
    tail -30 "$log-test.log"; echo "build_profile: tests failed (log: $log-test.log)" >&2; exit 1; }
  take_cpu
  times_line+="  $(phase tests "$t2" "$(seconds)" "$c2" "$cpu")"
fi
asan_line=""
if [ "$asan" -eq 1 ]; then
  t3=$(seconds)
  take_cpu
  c3=$cpu
  # The Makefile's own targets, so that the figures are those of `make test-asan-ci`.
  "${pinned[@]}" make build-asan-ci ASAN_DIR="$dir-asan" JOBS="$cores" WERROR=ON > "$log-asan-build.log"
  t4=$(seconds)
  take_cpu
  c4=$cpu
  asan_line="sanitizers: $(phase "configure and build" "$t3" "$t4" "$c3" "$c4")"
  if [ "$run_tests" -eq 1 ]; then
    "${pinned[@]}" make test-asan-ci ASAN_DIR="$dir-asan" JOBS="$cores" WERROR=ON > "$log-asan-test.log" || {
      tail -30 "$log-asan-test.log"; echo "build_profile: sanitizer tests failed (log: $log-asan-test.log)" >&2
      exit 1; }
    take_cpu
    asan_line+="  $(phase tests "$t4" "$(seconds)" "$c4" "$cpu")"
  fi
fi

echo "== cold build on $("${pinned[@]}" nproc) core(s) (cpus $cpus), empty compiler cache"
echo "$times_line"
[ -z "$asan_line" ] || echo "$asan_line"
take_cpu
echo "$(phase all "$t0" "$(seconds)" "$c0" "$cpu")"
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
