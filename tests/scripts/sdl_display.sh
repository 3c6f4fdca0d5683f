#!/usr/bin/env bash
# What the raydeck window shows is the screen image pixel for pixel: the window's picture equals
# the headless display's shot of the same screen, scaled 2x on a 1600x1200 desktop, and 1x
# centred on black after a resize to 1000x700. A dialog that polls the mouse without pause does
# not keep a core busy. With SDL_VIDEODRIVER=dummy the program runs without an X server, idle,
# and SIGTERM keeps its default action; without a display and without that request it says so
# and ends, instead of running unseen.
set -uo pipefail
source "$(dirname "$0")/sdl_session.bash"
need_x_tools
start_xvfb

# cpu_ticks PID SECONDS: the clock ticks (100 a second) of CPU that PID uses in SECONDS. The
# bounds below are far above an idle program (well under 1%) and far below a busy loop (100%).
cpu_ticks() {
  local before after
  read -r -a before <"/proc/$1/stat"
  sleep "$2"
  read -r -a after <"/proc/$1/stat"
  echo $((after[13] + after[14] - before[13] - before[14]))
}

# The main screen as the headless display has it at the first poll.
reference="$session_work/reference"
mkdir -p "$reference"
[ -f "$RAYDECK_DATA_DIR/RAYDECK.fnt" ] && cp "$RAYDECK_DATA_DIR/RAYDECK.fnt" "$reference/"
printf 'shot main.png\nclick 592 462\n' >"$reference/script"
(cd "$reference" && "$RAYDECK_BINARY_DIR/tools/raydeck-replay" script >out 2>err) ||
  { echo "the headless run failed"; cat "$reference/out" "$reference/err"; exit 1; }

if command -v import >/dev/null 2>&1 && command -v compare >/dev/null 2>&1; then
  # same_picture EXPECTED: waits up to 5 s for the window to show EXPECTED exactly.
  same_picture() {
    local i differing=unknown
    for i in $(seq 25); do
      import -window "$window" "$session_work/window.png"
      differing=$(compare -metric AE "$1" "$session_work/window.png" null: 2>&1)
      [ "$differing" = 0 ] && return 0
      sleep 0.2
    done
    echo "the window differs from $1 in $differing pixels"
    exit 1
  }
  folder=$(new_folder window)
  start_raydeck "$folder"
  eval "$(xdotool getwindowgeometry --shell "$window")"
  [ "${WIDTH}x${HEIGHT}" = 1280x960 ] || { echo "the window is ${WIDTH}x${HEIGHT}, not 1280x960 (2x)"; exit 1; }
  convert "$reference/main.png" -sample 200% "$session_work/expected-2x.png"
  same_picture "$session_work/expected-2x.png"
  echo "2x: the window shows the screen image exactly"

  xdotool windowsize "$window" 1000 700
  convert "$reference/main.png" -background black -gravity center -extent 1000x700 "$session_work/expected-1x.png"
  same_picture "$session_work/expected-1x.png"
  echo "1000x700: 1x, centred on black"
  click_centre 560 454 625 470
  check_hand_off "$folder"
else
  echo "SKIPPED the picture comparison: ImageMagick is not installed"
fi

# The anti-aliasing dialog polls the mouse without pause; readMouse sleeps while nothing changes.
folder=$(new_folder dialog)
start_raydeck "$folder"
click_centre_then_wait_warp 575 107 624 118  # the dialog's frame puts the pointer at its centre
used=$(cpu_ticks "$raydeck_pid" 2)
[ "$used" -le 20 ] || { echo "with a dialog open the program used $used clock ticks in 2 s"; exit 1; }
"$send_window_close" "$window"
check_hand_off "$folder"
echo "dialog open: $used clock ticks in 2 s"

# The dummy video driver: no X server needed; the program waits idle in its main loop; SIGTERM
# ends it as it ends any program (no handler turns it into QUIT).
folder=$(new_folder dummy)
(cd "$folder" && exec env -u DISPLAY SDL_VIDEODRIVER=dummy "$raydeck_exe" </dev/null >out 2>err) &
raydeck_pid=$!
sleep 1.5
kill -0 "$raydeck_pid" 2>/dev/null || { echo "raydeck did not run on the dummy driver:"; cat "$folder/err"; exit 1; }
used=$(cpu_ticks "$raydeck_pid" 2)
[ "$used" -le 20 ] || { echo "on the dummy driver the idle main loop used $used clock ticks in 2 s"; exit 1; }
kill -TERM "$raydeck_pid"
status=0
wait "$raydeck_pid" || status=$?
raydeck_pid=""
[ "$status" = 143 ] || { echo "SIGTERM gave exit status $status, not 143 (killed by SIGTERM)"; cat "$folder/err"; exit 1; }
echo "dummy driver: ran idle ($used clock ticks in 2 s), SIGTERM left at its default"

# No display at all: a clear report and exit 1, nothing written.
folder=$(new_folder no-display)
status=0
(cd "$folder" && exec timeout 20 env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$raydeck_exe" </dev/null >out 2>err) ||
  status=$?
[ "$status" = 1 ] || { echo "without a display: exit status $status, not 1"; cat "$folder/err"; exit 1; }
grep -q '^raydeck: no display' "$folder/err" || { echo "without a display: no report:"; cat "$folder/err"; exit 1; }
[ ! -e "$folder/raydeck.cfg" ] || { echo "without a display: raydeck.cfg was written"; exit 1; }
echo "no display: $(grep '^raydeck:' "$folder/err")"
