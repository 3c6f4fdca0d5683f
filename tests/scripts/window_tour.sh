#!/usr/bin/env bash
# labels: slow
# The tour of the raydeck window: under Xvfb, xdotool drives the real program through every
# picker and dialog (open, change, accept), and the same steps run as a replay script on the
# headless display. After every step the window, scaled back to 640x480, must show the
# headless shot's colours pixel for pixel (and every screen pixel must be a whole square of
# the window's scale, the letterbox black); at the end raydeck.cfg and CTRL.BAT of both runs
# must be the same bytes. On the way the program's CPU time and wake-ups are sampled while it
# sits idle in the main screen, a picker, a dialog and a text field: it must sleep until an
# event comes.
#
# A failed comparison keeps the window's capture, the headless shot and a diff in
# $RAYDECK_BINARY_DIR/window-tour; RAYDECK_TOUR_KEEP=1 keeps every capture there.
set -uo pipefail
source "$(dirname "$0")/sdl_session.bash"
need_x_tools
for tool in import convert compare identify; do
  command -v "$tool" >/dev/null 2>&1 ||
    { echo "SKIPPED: $tool is not installed (scripts/install-deps.sh test installs ImageMagick)"; exit 0; }
done
replay_exe="$RAYDECK_BINARY_DIR/tools/raydeck-replay"
[ -x "$replay_exe" ] || { echo "raydeck-replay is not built: $replay_exe"; exit 1; }
start_xvfb

kept="$RAYDECK_BINARY_DIR/window-tour"
rm -rf "$kept"
mkdir -p "$kept"

# Idle: more than 2 wake-ups a second (all threads' voluntary context switches), or more than
# 2 clock ticks of CPU in the 10 s (0.2 % of a core: a loaded machine's noise; the aim is
# under 0.05 %, and polling costs far more), fails the test.
idle_limit_wakeups=2
idle_limit_ticks=2
idle_seconds=10

# ---- The tour ------------------------------------------------------------------------------
# One step a line, in screen pixels:
#   click X Y    left press held 120 ms, as a user clicks
#   quick X Y    left press and release sent together: used where a held button would act a
#                second time (a step button of the anti-aliasing dialog steps again every
#                2 ticks), or where the window that opens puts the pointer on a text field
#                (SET PATHS at entry 5, a batch button's edit window at line 5) and a button
#                still down there would open it
#   field X Y    left press held 120 ms on a text field, which opens it
#   rclick X Y   right press held 120 ms
#   type TEXT    typed on the keyboard
#   key K...     ENTER, ESC or BACKSPACE
#   shot NAME    the window must equal the headless shot NAME
#   idle NAME    (window only) the CPU time and wake-ups of 10 s of doing nothing
#   resize W H   (window only) the window resized, so that the rest runs at another scale
tour_steps() {
  cat <<'TOUR'
shot 01-main
idle main-screen
# The POV picker: twelve scenes on two pages, one a long name shown by its alias.
click 57 12
shot 02-pov-open
idle picker
click 80 202
shot 03-pov-page-2
click 35 202
shot 04-pov-page-1
click 57 169
shot 05-pov-row-9
click 35 222
shot 06-pov-accepted
# INC, DXF and DOC pickers.
click 177 12
shot 07-inc-open
click 177 64
shot 08-inc-row-2
click 155 222
shot 09-inc-accepted
click 297 12
shot 10-dxf-open
click 297 49
shot 11-dxf-row-1
click 275 222
shot 12-dxf-accepted
click 417 12
shot 13-doc-open
click 417 64
shot 14-doc-row-2
click 395 222
shot 15-doc-accepted
# Trace quality: 7, ACCEPT.
click 582 97
shot 16-quality-open
idle dialog
click 190 164
shot 17-quality-7
click 142 226
shot 18-quality-accepted
# Video mode: mode C and HI COLOR, ACCEPT.
click 585 82
shot 19-video-open
click 170 179
shot 20-video-mode-c
click 210 149
shot 21-video-hi-color
click 150 281
shot 22-video-accepted
# Anti-aliasing: three steps up, one down, ACCEPT.
click 599 112
shot 23-aa-open
quick 237 142
quick 237 142
quick 237 142
shot 24-aa-up-3
quick 112 142
shot 25-aa-down-1
click 142 186
shot 26-aa-accepted
# Two switches and the CUSTOM size, its width and height typed in their boxes.
click 497 142
shot 27-write-to-file
click 497 157
shot 28-use-anti-aliasing
click 497 282
shot 29-custom-size
field 537 297
type 320
shot 30-width-typed
key ENTER
shot 31-width-entered
field 587 297
type 240
key ENTER
shot 32-height-entered
# SET PATHS: the TGA FILES entry edited (a character typed and taken back), Enter, ACCEPT.
quick 522 442
shot 33-paths-open
field 287 212
type imagesx
shot 34-paths-typing
idle text-field
key BACKSPACE
shot 35-paths-backspace
key ENTER
shot 36-paths-entered
click 210 297
shot 37-paths-accepted
# EDIT BATCH: bar 3, a new title, ACCEPT.
click 592 442
shot 38-batch-pick
quick 117 97
shot 39-batch-edit-3
field 300 112
type render all
key ENTER
shot 40-batch-title
click 220 337
shot 41-batch-accepted
# Help on RENDER and on the option panel, each closed with CANCEL, in a window of 1000x700:
# the picture at 1x, centred on black.
resize 1000 700
shot 42-main-at-1x
rclick 557 402
shot 43-help-render
click 250 302
shot 44-help-closed
rclick 600 100
shot 45-help-options
click 250 302
shot 46-help-closed-again
click 592 462
TOUR
}

# The tour as a replay script. A text field reads the keyboard only: the release of the press
# that opened it is the first reading after the field is closed (the main loop waits for it
# after the custom size boxes), so a field's press is a poll of its own and Enter or Escape is
# followed by the release.
replay_script() {
  local verb x y field=""
  while read -r verb x y; do
    case "$verb" in
      ''|'#'*|idle|resize) ;;
      click|quick) echo "click $x $y" ;;
      field) echo "poll 1 $x $y"; field="$x $y" ;;
      rclick) echo "rclick $x $y" ;;
      type) echo "type $x${y:+ $y}" ;;
      key)
        echo "key $x${y:+ $y}"
        case " $x $y " in
          *" ENTER "* | *" ESC "*) [ -n "$field" ] && echo "poll 0 $field"; field="" ;;
        esac
        ;;
      shot) echo "shot $x.png" ;;
      *) echo "unknown tour step: $verb" >&2; return 1 ;;
    esac
  done < <(tour_steps)
}

# ---- The fixture ---------------------------------------------------------------------------
# prepare_folder NAME: a program folder with the data files and the four file folders.
prepare_folder() {
  local folder
  folder=$(new_folder "$1")
  cp "$RAYDECK_DATA_DIR/raydeck.hlp" "$folder/"
  mkdir -p "$folder/scenes" "$folder/incs" "$folder/dxf" "$folder/docs"
  local name
  for name in arches bench castle dunes glass harbor isles jewels "Sea partly cloudy" tower valley woods; do
    echo "// $name" >"$folder/scenes/$name.pov"
  done
  echo "not a scene" >"$folder/scenes/notes.txt"
  for name in colors metals woods; do echo "// $name" >"$folder/incs/$name.inc"; done
  for name in logo part; do echo "0" >"$folder/dxf/$name.dxf"; done
  echo "notes" >"$folder/docs/NOTES.DOC"
  echo "readme" >"$folder/docs/readme.doc"
  echo "$folder"
}

# The starting settings, made through the program itself: the four file folders set in the
# SET PATHS dialog, then QUIT.
seed=$(prepare_folder seed)
cat >"$seed/seed.txt" <<'SEED'
click 522 442
click 287 132
type scenes
key ENTER
click 287 152
type incs
key ENTER
click 287 172
type dxf
key ENTER
click 287 192
type docs
key ENTER
click 210 297
click 592 462
SEED
(cd "$seed" && "$replay_exe" seed.txt >out 2>err)
grep -qx ended "$seed/out" || { echo "the seed run did not end:"; cat "$seed/out" "$seed/err"; exit 1; }

headless=$(prepare_folder headless)
windowed=$(prepare_folder window)
cp "$seed/raydeck.cfg" "$headless/"
cp "$seed/raydeck.cfg" "$windowed/"

# ---- The headless run ----------------------------------------------------------------------
replay_script >"$headless/tour.txt" || exit 1
(cd "$headless" && "$replay_exe" tour.txt >out 2>err)
grep -qx ended "$headless/out" || { echo "the headless tour did not end:"; cat "$headless/out" "$headless/err"; exit 1; }

# ---- The window run ------------------------------------------------------------------------
captures="$session_work/captures"
mkdir -p "$captures"

# capture_matches NAME: captures the window and compares it with the headless shot NAME.
# Sets `difference` to a description when they differ.
capture_matches() {
  local name=$1 capture="$captures/$1.png" expected="$headless/$1.png"
  difference=""
  # The X server's image of the window holds no pointer: the cursor is not part of it.
  import -silent -window "$window" "png:$capture" 2>"$captures/import.err" ||
    { difference="no capture: $(cat "$captures/import.err")"; return 1; }
  local size width height
  size=$(identify -format '%w %h' "$capture") || { difference="unreadable capture"; return 1; }
  read -r width height <<<"$size"
  local scale=$((width / 640 < height / 480 ? width / 640 : height / 480))
  [ "$scale" -ge 1 ] || { difference="window of ${width}x${height} is below 640x480"; return 1; }
  local left=$(((width - 640 * scale) / 2)) top=$(((height - 480 * scale) / 2))
  # Scaled back: one pixel of every scale x scale square of the content area (the check of the
  # whole window below shows that the others are the same).
  convert "$capture" -crop "$((640 * scale))x$((480 * scale))+$left+$top" +repage \
    -sample 640x480 -depth 8 "rgb:$captures/scaled.rgb"
  convert "$expected" -depth 8 "rgb:$captures/expected.rgb"
  if ! cmp -s "$captures/scaled.rgb" "$captures/expected.rgb"; then
    convert -size 640x480 -depth 8 "rgb:$captures/scaled.rgb" "$captures/$name-scaled.png"
    local count
    count=$(compare -metric AE "$captures/$name-scaled.png" "$expected" null: 2>&1)
    difference="$count of 640x480 pixels differ (window ${width}x${height}, scale $scale)"
    return 1
  fi
  # The whole window: each screen pixel a full square, black around the picture.
  convert -size "${width}x${height}" xc:black \( "$expected" -sample "$((640 * scale))x$((480 * scale))" \) \
    -geometry "+$left+$top" -composite -depth 8 "rgb:$captures/window-expected.rgb"
  convert "$capture" -depth 8 "rgb:$captures/window.rgb"
  if ! cmp -s "$captures/window.rgb" "$captures/window-expected.rgb"; then
    difference="the scaled-back picture is right but the window is not its exact ${scale}x enlargement"
    return 1
  fi
  return 0
}

# check_shot NAME: waits up to 10 s for the window to show the headless shot NAME.
shots=0
check_shot() {
  local name=$1 i
  for i in $(seq 50); do
    if capture_matches "$name"; then
      shots=$((shots + 1))
      [ "${RAYDECK_TOUR_KEEP:-0}" = 1 ] && cp "$captures/$name.png" "$kept/$name-window.png"
      return 0
    fi
    if ! kill -0 "$raydeck_pid" 2>/dev/null; then
      difference="raydeck ended"
      break
    fi
    sleep 0.2
  done
  cp "$captures/$name.png" "$kept/$name-window.png" 2>/dev/null
  cp "$headless/$name.png" "$kept/$name-headless.png"
  if [ -f "$captures/$name-scaled.png" ]; then
    cp "$captures/$name-scaled.png" "$kept/$name-window-scaled.png"
    compare "$kept/$name-window-scaled.png" "$kept/$name-headless.png" "$kept/$name-diff.png" 2>/dev/null
  fi
  echo "step $name: the window does not show the headless shot: $difference"
  echo "kept in $kept: $(cd "$kept" && ls "$name"-* | tr '\n' ' ')"
  cat "$windowed/err"
  exit 1
}

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# idle_cpu NAME: the program's CPU time and wake-ups over 10 s of nothing happening (and the X
# server's CPU, which shows whether the window is repainted while nothing changes).
idle_report=""
idle_cpu() {
  local hz before xbefore after xafter woken
  hz=$(getconf CLK_TCK)
  before=$(cpu_ticks "$raydeck_pid")
  xbefore=$(cpu_ticks "$xvfb_pid")
  woken=$(wakeups "$raydeck_pid")
  sleep "$idle_seconds"
  after=$(cpu_ticks "$raydeck_pid")
  xafter=$(cpu_ticks "$xvfb_pid")
  woken=$(( ($(wakeups "$raydeck_pid") - woken) / idle_seconds ))
  local percent xpercent
  percent=$(awk -v t=$((after - before)) -v hz="$hz" -v s="$idle_seconds" 'BEGIN { printf "%.2f", 100 * t / hz / s }')
  xpercent=$(awk -v t=$((xafter - xbefore)) -v hz="$hz" -v s="$idle_seconds" 'BEGIN { printf "%.2f", 100 * t / hz / s }')
  echo "idle, $1: raydeck $percent % of one core (Xvfb $xpercent %), $woken wake-ups a second, over ${idle_seconds} s"
  idle_report+="$1 $percent% $woken/s; "
  if [ $((after - before)) -gt "$idle_limit_ticks" ] || [ "$woken" -gt "$idle_limit_wakeups" ]; then
    echo "raydeck is busy while idle, $1: $((after - before)) ticks, $woken wake-ups a second" \
      "(limits $idle_limit_ticks ticks, $idle_limit_wakeups a second)"
    exit 1
  fi
}

press() {  # press BUTTON HOLD X Y
  local point
  point=$(window_point "$3" "$4")
  # shellcheck disable=SC2086
  if [ "$2" = 0 ]; then
    xdotool mousemove --window "$window" $point mousedown "$1" mouseup "$1"
  else
    xdotool mousemove --window "$window" $point mousedown "$1" sleep "$2" mouseup "$1"
  fi
}

# resize_window W H: resizes the window and waits until it has that size.
resize_window() {
  local i WIDTH HEIGHT X Y SCREEN WINDOW
  xdotool windowsize "$window" "$1" "$2"
  for i in $(seq 50); do
    eval "$(xdotool getwindowgeometry --shell "$window")"
    [ "${WIDTH}x${HEIGHT}" = "$1x$2" ] && return 0
    sleep 0.1
  done
  echo "the window did not take the size $1x$2 (it is ${WIDTH}x${HEIGHT})"
  exit 1
}

start_raydeck "$windowed"
eval "$(xdotool getwindowgeometry --shell "$window")"
echo "window ${WIDTH}x${HEIGHT}"

while read -r verb x y; do
  case "$verb" in
    ''|'#'*) continue ;;
    click|field) press 1 0.12 "$x" "$y" ;;
    quick) press 1 0 "$x" "$y" ;;
    rclick) press 3 0.12 "$x" "$y" ;;
    type) xdotool type --delay 30 "$x${y:+ $y}" ;;
    key)
      for k in $x $y; do
        case "$k" in
          ENTER) xdotool key Return ;;
          ESC) xdotool key Escape ;;
          BACKSPACE) xdotool key BackSpace ;;
        esac
      done
      ;;
    shot) check_shot "$x"; continue ;;
    idle) idle_cpu "$x"; continue ;;
    resize) resize_window "$x" "$y"; continue ;;
  esac
  # Let the program take the input before the next step comes.
  sleep 0.2
done < <(tour_steps)

check_hand_off "$windowed"
echo "window and headless display: $shots screens equal pixel for pixel"

# ---- The files of both runs ----------------------------------------------------------------
cmp "$windowed/raydeck.cfg" "$headless/raydeck.cfg" ||
  { cp "$windowed/raydeck.cfg" "$kept/window-raydeck.cfg"; cp "$headless/raydeck.cfg" "$kept/headless-raydeck.cfg"
    echo "raydeck.cfg differs between the window and the headless run (both kept in $kept)"; exit 1; }
cmp "$(ctrl_bat "$windowed")" "$(ctrl_bat "$headless")" ||
  { echo "CTRL.BAT differs between the window and the headless run"; exit 1; }
# The tour's changes are in the file: not a run that changed nothing on either side.
cmp -s "$windowed/raydeck.cfg" "$seed/raydeck.cfg" && { echo "the tour changed no setting"; exit 1; }
echo "raydeck.cfg and CTRL.BAT: the same bytes from both runs"
echo "idle (aim: under 0.05 % of one core, at most 2 wake-ups a second): $idle_report"
