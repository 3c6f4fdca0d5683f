# Helpers for the tests of the raydeck window (sourced by tests/scripts/sdl_*.sh): a private
# Xvfb, the program started in a temporary folder, and clicks at screen points mapped onto the
# window's actual size and scale.

raydeck_exe="$RAYDECK_BINARY_DIR/src/platform/sdl/raydeck"
# Under AddressSanitizer: the X libraries that SDL loads and unloads itself leave allocations
# that the leak checker can only name "<unknown module>", so it cannot be told to ignore them.
# Memory errors are still caught.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
send_window_close="$RAYDECK_BINARY_DIR/src/platform/sdl/send-window-close"

# Skips the test when the X tools are missing (the project's setup installs them).
need_x_tools() {
  local tool
  for tool in Xvfb xvfb-run xdotool; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "SKIPPED: $tool is not installed (scripts/install-deps.sh test installs it)"
      exit 0
    fi
  done
  [ -x "$raydeck_exe" ] || { echo "raydeck is not built: $raydeck_exe"; exit 1; }
}

xvfb_pid=""
raydeck_pid=""
session_work=""

end_session() {
  [ -n "$raydeck_pid" ] && kill "$raydeck_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  [ -n "$session_work" ] && rm -rf "$session_work"
  return 0
}

# Starts Xvfb on a display number it picks itself (safe when tests run in parallel) and exports
# DISPLAY. Also makes $session_work, removed at exit.
start_xvfb() {
  session_work=$(mktemp -d)
  trap end_session EXIT
  Xvfb -displayfd 3 -nolisten tcp -screen 0 1600x1200x24 3>"$session_work/display" >"$session_work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  local i
  for i in $(seq 100); do
    [ -s "$session_work/display" ] && break
    sleep 0.1
  done
  [ -s "$session_work/display" ] || { echo "Xvfb did not start"; cat "$session_work/xvfb.log"; exit 1; }
  export DISPLAY=":$(head -1 "$session_work/display")"
}

# new_folder NAME: an empty program folder with the font, if it is built.
new_folder() {
  local folder="$session_work/$1"
  mkdir -p "$folder"
  [ -f "$RAYDECK_DATA_DIR/RAYDECK.fnt" ] && cp "$RAYDECK_DATA_DIR/RAYDECK.fnt" "$folder/"
  echo "$folder"
}

pointer_at() { xdotool getmouselocation --shell | grep -E '^(X|Y)=' | tr '\n' ' '; }

# wait_pointer_moved_from "X=.. Y=.. ": waits until the program has warped the pointer away
# (pointerReset at the display set-up), so that a click sent now is not moved by it.
wait_pointer_moved_from() {
  local i
  for i in $(seq 200); do
    [ "$(pointer_at)" != "$1" ] && return 0
    if [ -n "$raydeck_pid" ] && ! kill -0 "$raydeck_pid" 2>/dev/null; then
      echo "raydeck ended while it should be showing its main screen"
      exit 1
    fi
    sleep 0.05
  done
  echo "the pointer never moved from $1: the program did not reset it"
  exit 1
}

# start_raydeck FOLDER [ENV=VALUE...]: runs the program in FOLDER with stdin, stdout and stderr
# not terminals (out and err in FOLDER), finds its window and waits for the pointer reset of
# its start-up.
start_raydeck() {
  local folder=$1
  shift
  xdotool mousemove 0 0
  (cd "$folder" && exec env "$@" "$raydeck_exe" </dev/null >"$folder/out" 2>"$folder/err") &
  raydeck_pid=$!
  find_window "$folder"
}

# start_raydeck_on_terminal FOLDER [ENV=VALUE...]: the same with stdin and stdout a terminal
# (a pseudo-terminal of `script`, whose output is FOLDER/out).
start_raydeck_on_terminal() {
  local folder=$1
  shift
  xdotool mousemove 0 0
  printf 'cd %q && exec env --default-signal=INT,QUIT' "$folder" >"$session_work/on-terminal"
  printf ' %q' "$@" "$raydeck_exe" >>"$session_work/on-terminal"
  printf ' 2>%q\n' "$folder/err" >>"$session_work/on-terminal"
  script -qfec "bash $session_work/on-terminal" /dev/null </dev/null >"$folder/out" &
  raydeck_pid=$!
  find_window "$folder"
}

# find_window FOLDER: sets `window` to the program's window once it shows and the start-up has
# reset the pointer (moving it from 0, 0), so that a click sent now is not moved by it.
find_window() {
  window=$(timeout 20 xdotool search --sync --onlyvisible --name '^RAYDECK$' | head -1) || true
  [ -n "$window" ] || { echo "no RAYDECK window"; cat "$1/err"; exit 1; }
  wait_pointer_moved_from "X=0 Y=0 "
}

# window_point X Y: the window coordinates of screen pixel (X, Y), at the integer scale and
# letterbox the window has now.
window_point() {
  local WIDTH HEIGHT X Y SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$window")"
  local scale=$((WIDTH / 640 < HEIGHT / 480 ? WIDTH / 640 : HEIGHT / 480))
  [ "$scale" -ge 1 ] || scale=1
  local left=$(((WIDTH - 640 * scale) / 2)) top=$(((HEIGHT - 480 * scale) / 2))
  echo "$((left + $1 * scale + scale / 2)) $((top + $2 * scale + scale / 2))"
}

# move_to_centre X1 Y1 X2 Y2: the pointer to the centre of a screen rectangle.
move_to_centre() {
  local point
  point=$(window_point $((($1 + $3) / 2)) $((($2 + $4) / 2)))
  # shellcheck disable=SC2086
  xdotool mousemove --window "$window" $point
}

# click_centre X1 Y1 X2 Y2: a left click at the centre of a screen rectangle.
click_centre() {
  move_to_centre "$@"
  xdotool click 1
}

# click_centre_then_wait_warp X1 Y1 X2 Y2: a click that makes the program move the pointer
# (a dialog's frame, the display set-up); returns once it has moved.
click_centre_then_wait_warp() {
  move_to_centre "$@"
  local at
  at=$(pointer_at)
  xdotool click 1
  wait_pointer_moved_from "$at"
}

# wakeups PID: how often the process has gone to sleep and woken, all its threads together
# (their voluntary context switches): the idle checks count them over a quiet while.
wakeups() {  # voluntary context switches of every thread of the process
  local total=0 task value
  for task in /proc/"$1"/task/*; do
    value=$(awk '/^voluntary_ctxt_switches/ { print $2 }' "$task/status" 2>/dev/null)
    total=$((total + ${value:-0}))
  done
  echo "$total"
}

# wait_window_shown: waits until the program's window is mapped again (after the DOS shell hid
# it): the pointer's reset can come before the X server has shown the window, and a click sent
# before then lands on the root window.
wait_window_shown() {
  timeout 20 xdotool search --sync --onlyvisible --name '^RAYDECK$' >/dev/null ||
    { echo "the window did not come back after the shell"; exit 1; }
}

# wait_raydeck_exit: the program's exit status (124 if it is still running after 20 s).
wait_raydeck_exit() {
  local i
  for i in $(seq 200); do
    if ! kill -0 "$raydeck_pid" 2>/dev/null; then
      local status=0
      wait "$raydeck_pid" || status=$?
      raydeck_pid=""
      return "$status"
    fi
    sleep 0.1
  done
  return 124
}

# ctrl_bat FOLDER: the path of the hand-off script, whatever its letter case.
ctrl_bat() { find "$1" -maxdepth 1 -iname ctrl.bat | head -1; }

# check_hand_off FOLDER: exit 0, CTRL.BAT written, raydeck.cfg of 36150 bytes.
check_hand_off() {
  local folder=$1 status=0
  wait_raydeck_exit || status=$?
  if [ "$status" -ne 0 ]; then
    echo "raydeck ended with $status"
    cat "$folder/out" "$folder/err"
    exit 1
  fi
  [ -n "$(ctrl_bat "$folder")" ] || { echo "no CTRL.BAT in $folder"; ls -la "$folder"; exit 1; }
  local size
  size=$(stat -c %s "$folder/raydeck.cfg" 2>/dev/null || echo missing)
  [ "$size" = 36150 ] || { echo "raydeck.cfg is $size bytes, not 36150"; exit 1; }
}
