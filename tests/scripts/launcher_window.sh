#!/usr/bin/env bash
# labels: slow
# The cycle as a user lives it: pov starts the raydeck window (its default program, beside it
# in bin/) under Xvfb, a click on RENDER hands off, POV-Ray renders, the window comes back and
# QUIT ends pov with 0. Prints the time from the press to POV-Ray's start and from POV-Ray's end
# to the next window.
set -uo pipefail
source "$(dirname "$0")/sdl_session.bash"
raydeck_exe="$RAYDECK_BINARY_DIR/bin/raydeck"
need_x_tools
command -v povray >/dev/null || { echo "povray is not installed"; exit 1; }
start_xvfb
pov="$RAYDECK_BINARY_DIR/bin/pov"
export XDG_DATA_HOME="$session_work/data"
ws="$XDG_DATA_HOME/raydeck"
fail() { echo "FAIL: $*"; cat "$session_work/pov.log" 2>/dev/null; exit 1; }
now() { date +%s%N; }

# The starter workspace, made by a first turn that quits at once.
printf 'click 600 462\n' > "$session_work/quit"
"$pov" --program "$RAYDECK_BINARY_DIR/tools/raydeck-replay $session_work/quit" > /dev/null 2>&1 || fail "starter"
# POV-Ray through a wrapper that notes when it starts and ends (POVRAY.EXE is path entry 6).
mkdir -p "$session_work/povbin"
cat > "$session_work/povbin/povray" <<WRAPPER
#!/usr/bin/env bash
date +%s%N > "$session_work/pov-start"
/usr/bin/povray "\$@"
date +%s%N > "$session_work/pov-end"
WRAPPER
chmod +x "$session_work/povbin/povray"
printf '%-48s' "$(echo "$session_work/povbin" | tr a-z A-Z)" | dd of="$ws/raydeck.cfg" bs=1 seek=240 conv=notrunc status=none

xdotool mousemove 0 0
"$pov" "$ws" > "$session_work/pov.log" 2>&1 < /dev/null &
pov_pid=$!
find_window "$ws"
move_to_centre 490 378 625 427
pressed=$(now)
xdotool click 1
at_render=$(pointer_at)
for _ in $(seq 3000); do [ -s "$session_work/pov-end" ] && break; sleep 0.01; done
[ -s "$session_work/pov-end" ] || fail "POV-Ray did not run"
for _ in $(seq 3000); do
  window=$(xdotool search --onlyvisible --name '^RAYDECK$' 2>/dev/null | head -1)
  [ -n "$window" ] && break
  sleep 0.002
done
shown=$(now)
[ -n "$window" ] || fail "the window did not come back"
wait_pointer_moved_from "$at_render"   # the new program's pointer reset
click_centre 560 454 625 470
# A lost click must fail the test, not hang it.
for _ in $(seq 600); do kill -0 "$pov_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pov_pid" 2>/dev/null; then
  pkill -P "$pov_pid" 2>/dev/null; kill "$pov_pid" 2>/dev/null
  fail "QUIT did not end pov within 60 s"
fi
status=0
wait "$pov_pid" || status=$?
[ "$status" -eq 0 ] || fail "pov exited $status"
[ -f "$ws/images/marbles.tga" ] || fail "no image"
[ "$(od -An -tu2 -j12 -N4 "$ws/images/marbles.tga" | awk '{print $1 "x" $2}')" = "320x200" ] || fail "wrong image size"
start=$(cat "$session_work/pov-start") end=$(cat "$session_work/pov-end")
echo "RENDER press to POV-Ray start: $(( (start - pressed) / 1000000 )) ms;" \
     "POV-Ray's end to the next window: $(( (shown - end) / 1000000 )) ms"
