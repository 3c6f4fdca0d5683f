#!/usr/bin/env bash
# Builds RAYDECK and runs every test: the suite, the suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer, and the fuzz targets for a bounded time each.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/scripts/install-deps.sh" test || exit 1
jobs="$(nproc)"
passed=0 failed=0 status=0

# run_suite NAME BUILD-DIR CTEST-ARGS...: runs ctest and adds its counts to the totals.
run_suite() {
  local name=$1 dir=$2
  shift 2
  echo "== $name"
  local log="$dir/ctest-summary.log"
  ctest --test-dir "$dir" --output-on-failure -j"$jobs" "$@" 2>&1 | tee "$log"
  local rc=${PIPESTATUS[0]}
  local line total bad
  line=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -1)
  if [ -n "$line" ]; then
    bad=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\1/' <<<"$line")
    total=$(sed -E 's/.* tests failed out of ([0-9]+).*/\1/' <<<"$line")
    passed=$((passed + total - bad))
    failed=$((failed + bad))
  fi
  [ "$rc" -eq 0 ] || status=1
}

build() {  # build DIR CMAKE-ARGS...
  local dir=$1
  shift
  cmake -S "$here" -B "$dir" "$@" >/dev/null && cmake --build "$dir" -j"$jobs" >"$dir.build.log" 2>&1 ||
    { tail -50 "$dir.build.log"; echo "build failed: $dir"; exit 1; }
}

build "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
run_suite "tests" "$here/build"

build "$here/build-asan" -DCMAKE_BUILD_TYPE=Debug -DRAYDECK_SANITIZE=ON
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
LSAN_OPTIONS=suppressions="$here/tests/lsan.supp" \
  run_suite "tests under AddressSanitizer and UndefinedBehaviorSanitizer" "$here/build-asan" -LE slow

CC=clang CXX=clang++ build "$here/build-fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRAYDECK_FUZZ=ON \
  -DRAYDECK_TESTS=OFF -DRAYDECK_SDL=OFF
run_suite "fuzz targets" "$here/build-fuzz" -R '^fuzz\.'

echo "total: $passed passed, $failed failed"
exit "$status"
