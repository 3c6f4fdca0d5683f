#!/usr/bin/env bash
# The window's cycle, timed under Xvfb: pov keeps its window while a stand-in povray (which
# ends at once) renders again and again from clicks on RENDER.
#   - POV-Ray's end to RAYDECK's panel presented in the window, beside a minimal SDL2 program's
#     spawn to its first frame, measured in the same run (goal: under 20 ms, under a fifth of
#     the reference);
#   - the press on RENDER to the render command's start: the wait for the main loop's tick,
#     and what comes after it (goal: under 15 ms after the tick).
# Usage: bench/window_cycle.sh [BUILD_DIR] [RUNS]   (default: build, 20 runs)
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
runs=${2:-20}
pov="$build/bin/pov"
probe="$build/bench/libraydeck_window_probe.so"
reference="$build/bench/sdl-first-frame"
for file in "$pov" "$probe" "$reference" "$build/bench/stamp-povray"; do [ -e "$file" ] || { echo "not built: $file"; exit 1; }; done
for tool in Xvfb xdotool; do command -v "$tool" >/dev/null || { echo "$tool is not installed"; exit 1; }; done

work=$(mktemp -d)
xvfb_pid="" pov_pid=""
cleanup() {
  [ -n "$pov_pid" ] && kill "$pov_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 3 -nolisten tcp -screen 0 1600x1200x24 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$work/display")"
now_us() { echo "${EPOCHREALTIME/./}"; }
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) { print "nan"; exit } m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.1f", m / 1000 }'; }
spread() { sort -n | awk '{ v[NR] = $1 } END { printf "%.1f-%.1f", v[1] / 1000, v[NR] / 1000 }'; }

# ---- The reference: a minimal SDL2 program, spawn to first frame ---------------------------
: > "$work/reference.times"
for _ in $(seq "$runs"); do
  rm -f "$work/reference.log"
  start=$(now_us)
  RAYDECK_PROBE_LOG="$work/reference.log" LD_PRELOAD="$probe" "$reference"
  frame=$(awk '$1 == "frame" { print $4; exit }' "$work/reference.log")
  echo $((frame - start)) >> "$work/reference.times"
done

# ---- pov: the starter workspace and a stand-in povray that ends at once --------------------
export XDG_DATA_HOME="$work/data"
ws="$XDG_DATA_HOME/raydeck"
"$pov" --terminal --program "/bin/true" "$ws" >/dev/null 2>&1 || true
[ -f "$ws/raydeck.cfg" ] || { echo "no starter workspace"; exit 1; }
# One stamp is both the start and the end of the render: it ends right after taking it.
mkdir -p "$work/povbin"
cp "$build/bench/stamp-povray" "$work/povbin/povray"
export RAYDECK_STAMP_FILE="$work/pov-start"
# POVRAY.EXE is path entry 6, at byte 240 of raydeck.cfg.
printf '%-48s' "$(echo "$work/povbin" | tr a-z A-Z)" | dd of="$ws/raydeck.cfg" bs=1 seek=240 conv=notrunc status=none
: > "$work/pov-start"

RAYDECK_PROBE_LOG="$work/pov.log" LD_PRELOAD="$probe" "$pov" "$ws" >"$work/pov.out" 2>"${RAYDECK_BENCH_KEEP:-$work}/pov.err" </dev/null &
pov_pid=$!
panels() { awk '$1 == "frame" && $2 == 640 && $3 == 480' "$work/pov.log" 2>/dev/null | wc -l; }
wait_panels() {  # wait_panels N: until N panel frames were presented
  for _ in $(seq 1000); do [ "$(panels)" -ge "$1" ] && return 0; sleep 0.01; done
  echo "the panel did not come back (frame $1)"; cat "$work/pov.out"; exit 1
}
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^RAYDECK$' | head -1)
wait_panels 1
eval "$(xdotool getwindowgeometry --shell "$window")"
scale=$((WIDTH / 640 < HEIGHT / 480 ? WIDTH / 640 : HEIGHT / 480))
at() { echo "$(((WIDTH - 640 * scale) / 2 + $1 * scale)) $(((HEIGHT - 480 * scale) / 2 + $2 * scale))"; }
for i in $(seq "$runs"); do
  seen=$(panels)
  # shellcheck disable=SC2046
  xdotool mousemove --window "$window" $(at 557 402) sleep 0.05 click 1
  wait_panels $((seen + 1))
  sleep 0.2
done
# shellcheck disable=SC2046
xdotool mousemove --window "$window" $(at 592 462) click 1
for _ in $(seq 100); do kill -0 "$pov_pid" 2>/dev/null || break; sleep 0.1; done
wait "$pov_pid" || true
pov_pid=""

# ---- The figures ---------------------------------------------------------------------------
# For each render: its end, the next panel frame; its press, the ticks that ran out between the
# press and the render's start, and the start.
awk -v starts="$work/pov-start" '
  BEGIN {
    while ((getline s < starts) > 0) { start[++n] = s; finish[n] = s }
  }
  { kind[NR] = $1; t[NR] = $NF; wide[NR] = ($1 == "frame" && $2 == 640 && $3 == 480) }
  END {
    for (r = 1; r <= n; r++) {
      # the panel after the end
      for (i = 1; i <= NR; i++) if (wide[i] && t[i] > finish[r]) { print "drawn", t[i] - finish[r]; break }
      # the last press before the start, and the last tick between them
      press = 0; tick = 0
      for (i = 1; i <= NR; i++) {
        if (t[i] > start[r]) break
        if (kind[i] == "press") { press = t[i]; tick = 0 }
        if (kind[i] == "tick" && press) tick = t[i]
      }
      if (press) { print "press", start[r] - press; print "wait", (tick ? tick - press : 0); print "after", start[r] - (tick ? tick : press) }
    }
  }' "$work/pov.log" > "$work/figures"
renders=$(wc -l < "$work/pov-start")
[ -n "${RAYDECK_BENCH_KEEP:-}" ] && cp "$work/pov.log" "$work/pov-start" "$RAYDECK_BENCH_KEEP/"
pick() { awk -v k="$1" '$1 == k { print $2 }' "$work/figures"; }
ref=$(median < "$work/reference.times")
drawn=$(pick drawn | median)
echo "window cycle under Xvfb, $renders renders, $runs reference runs (medians, ms; range in brackets)"
echo "  POV-Ray's end to RAYDECK's panel in the window: $drawn [$(pick drawn | spread)]"
echo "  reference, a minimal SDL2 program's spawn to first frame: $ref [$(spread < "$work/reference.times")]"
awk -v a="$drawn" -v b="$ref" 'BEGIN { printf "  ratio: %.3f of the reference (goal: under 0.2, and under 20 ms)\n", a / b }'
echo "  RENDER press to the render's start: $(pick press | median) [$(pick press | spread)]"
echo "    of which the main loop's tick: $(pick wait | median) [$(pick wait | spread)]"
echo "    after the tick: $(pick after | median) [$(pick after | spread)] (goal: under 15 ms)"
