#!/usr/bin/env bash
# The render farm's speed: one scene (woodbox.pov from Debian's POV-Ray examples, by default at
# 3840 X 2880 with anti-aliasing, about a minute on one thread) rendered through pov on this
# machine with one work thread, then on farms of 1, 2, 4 and 8 loopback ssh hosts (one job slot
# and one POV-Ray work thread each), every figure measured in this run. Goals: a speed-up of at
# least 0.8 x N up to the cores this machine has, and a 1-host farm within 10% of the local
# render. Beside each farm, the same render run N times at once on this machine without a farm
# shows the ceiling the machine itself sets (N processes side by side each run slower than one
# alone: shared caches and memory). Not part of the test command; run it by hand after building:
#   bench/farm_bench.sh [BUILD-DIR]      (FARM_BENCH_SIZE="+w1600 +h1200" for a quicker run,
#   FARM_BENCH_HOSTS="4 8" for some farms only, FARM_BENCH_LINES=1 for the farm's own lines)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
export RAYDECK_BINARY_DIR="$(cd "${1:-$here/build}" && pwd)"
export RAYDECK_DATA_DIR="$RAYDECK_BINARY_DIR/share/raydeck"
size=${FARM_BENCH_SIZE:-+w3840 +h2880}
hosts_list=${FARM_BENCH_HOSTS:-1 2 4 8}
source "$here/tests/scripts/launcher_common.bash"
source "$here/tests/scripts/farm_common.bash"
unset DISPLAY WAYLAND_DISPLAY
export TMPDIR="$work/tmp"
mkdir -p "$TMPDIR" "$work/ws/images" "$work/ws/scene"
ws="$work/ws"
cp "$RAYDECK_DATA_DIR/RAYDECK.fnt" "$ws/"
cp /usr/share/doc/povray/examples/advanced/woodbox.pov "$ws/scene/"

cat > "$work/bench_turn" <<TURN
#!/bin/sh
if [ -f "$work/bench_done" ]; then printf '@echo on\r\n' > ctrl.bat; exit 0; fi
touch "$work/bench_done"
printf '@echo off\r\nSET POVRAYOPT=+ft -c +x -v -d +q9 +a0.3 $size +wt1\r\npovray +iSCENE\\\\WOODBOX.POV +oIMAGES\\\\BENCH.TGA\r\nPOV\r\n' > ctrl.bat
TURN
chmod +x "$work/bench_turn"

# timed_render: one cycle through pov; prints its wall time in seconds.
timed_render() {
  rm -f "$work/bench_done" "$ws/images/"*
  local start end
  start=$(date +%s.%N)
  run_pov --program "$work/bench_turn" "$ws"
  end=$(date +%s.%N)
  [ "$status" -eq 0 ] || fail "pov exited $status"
  [ -f "$ws/images/bench.tga" ] || fail "no image"
  [ -z "${FARM_BENCH_LINES:-}" ] || grep '^farm:' "$work/pov.log" | sed 's/^/    /' >&2
  echo "$end - $start" | bc
}

# side_by_side N: N one-thread renders of the scene at once, straight with POV-Ray; the wall time.
side_by_side() {
  local start end i
  start=$(date +%s.%N)
  for i in $(seq 1 "$1"); do
    (cd "$ws" && povray +iscene/woodbox.pov +o"$work/side$i.tga" +ft -c +x -v -d +q9 +a0.3 $size +wt1 >/dev/null 2>&1 </dev/null) &
  done
  wait
  end=$(date +%s.%N)
  rm -f "$work"/side*.tga
  echo "$end - $start" | bc
}

cores=$(nproc)
echo "farm benchmark: woodbox.pov $size +a0.3 +q9, this machine has $cores cores (shared with whatever else runs)"
local_time=$(timed_render)
reference=$(tga_pixels "$ws/images/bench.tga")
printf '%-22s %8s s\n' "local, one thread" "$local_time"
[ -n "${FARM_BENCH_NO_CEILING:-}" ] || alone=$(side_by_side 1)
started=0
for n in $hosts_list; do
  while [ "$started" -lt "$n" ]; do
    started=$((started + 1))
    start_farm_host "bench$started"
  done
  : > "$ws/farm.txt"
  for i in $(seq 1 "$n"); do echo "1/bench$i" >> "$ws/farm.txt"; done
  t=$(timed_render)
  [ "$(tga_pixels "$ws/images/bench.tga")" = "$reference" ] || fail "the $n-host image differs from the local one"
  expected=$n
  [ "$expected" -gt "$cores" ] && expected=$cores
  speedup=$(echo "scale=2; $local_time / $t" | bc)
  goal=$(echo "scale=2; 0.8 * $expected" | bc)
  line=$(printf '%-22s %8s s   speed-up %5s x   goal %5s x' "farm of $n host(s)" "$t" "$speedup" "$goal")
  if [ "$n" -eq 1 ]; then
    line+=$(printf '   overhead %s%% (goal under 10%%)' "$(echo "scale=1; ($t - $local_time) * 100 / $local_time" | bc)")
  fi
  if [ -z "${FARM_BENCH_NO_CEILING:-}" ]; then
    together=$(side_by_side "$n")
    line+=$(printf '   (%s renders at once here: %s s, ceiling %s x)' "$n" "$together" "$(echo "scale=2; $n * $alone / $together" | bc)")
  fi
  echo "$line"
done
