#!/usr/bin/env bash
# labels: slow
# The one window of pov, driven under Xvfb as a user drives it (xdotool) and read back from
# window captures:
#   - the window is the same before, during and after a render turn, and during a slow render
#     it shows the text screen with POV-Ray's output, changing as the render goes; Ctrl+C in
#     the window stops the render and not pov;
#   - a scene with a parse error leaves the text screen up (still there 3 s later) until a key,
#     and E opens the editor of the settings with +N and the file, on a terminal;
#   - SHOW THE LAST IMAGE (VIEW) shows the image, scaled and letterboxed, until a click (one
#     wider than a texture too);
#   - DOS SHELL, with no terminal and no terminal emulator: typing a command and exit there
#     runs it in the workspace and brings the panel back;
#   - vim, from a name box, opens the file, takes typed text and saves it;
#   - closing the window while a command runs stops it as Ctrl+C does and ends pov with 0;
#   - F11 twice gives back the window's picture and its click mapping;
#   - an idle panel and an idle text screen sleep: wake-ups and CPU over 10 s are reported and
#     limited.
# RAYDECK_KEEP_CAPTURES=FOLDER keeps the window captures there.
set -uo pipefail
source "$(dirname "$0")/sdl_session.bash"
need_x_tools
for tool in import convert compare povray vim; do
  command -v "$tool" >/dev/null 2>&1 || { echo "SKIPPED: $tool is not installed"; exit 0; }
done
start_xvfb
pov="$RAYDECK_BINARY_DIR/bin/pov"
replay="$RAYDECK_BINARY_DIR/tools/raydeck-replay"
export HOME="$session_work/home"
mkdir -p "$HOME"
pov_pid=""
keep_captures() { [ -n "${RAYDECK_KEEP_CAPTURES:-}" ] && mkdir -p "$RAYDECK_KEEP_CAPTURES" && cp "$session_work"/*.png "$RAYDECK_KEEP_CAPTURES/"; }
fail() {
  echo "FAIL: $*"
  keep_captures
  [ -f "$session_work/pov.err" ] && { echo "--- pov's errors"; cat "$session_work/pov.err"; }
  [ -n "$pov_pid" ] && kill "$pov_pid" 2>/dev/null
  exit 1
}

# A stand-in editor that notes its arguments and whether it has a terminal.
mkdir -p "$session_work/bin"
cat >"$session_work/bin/note-editor" <<EDITOR
#!/bin/sh
if [ -t 0 ] && [ -t 1 ]; then terminal=yes; else terminal=no; fi
printf 'args: %s\nterminal: %s\n' "\$*" "\$terminal" > "$session_work/editor.txt"
EDITOR
# POV-Ray through a wrapper that notes its start and end; two threads keep the machine usable.
cat >"$session_work/bin/povray" <<WRAPPER
#!/bin/sh
: > "$session_work/pov-running"
/usr/bin/povray "\$@" +wt2
status=\$?
rm -f "$session_work/pov-running"
exit \$status
WRAPPER
chmod +x "$session_work/bin/"*

# new_workspace NAME [ENV=VALUE...]: the starter workspace, made by a first turn that quits,
# with POV-Ray's folder (path entry 6) set to the wrapper's.
new_workspace() {
  local ws="$session_work/$1"
  shift
  printf 'click 600 462\n' >"$session_work/quit"
  env "$@" "$pov" --terminal --program "$replay $session_work/quit" "$ws" >/dev/null 2>&1 || fail "starter workspace"
  printf '%-48s' "$(echo "$session_work/bin" | tr a-z A-Z)" | dd of="$ws/raydeck.cfg" bs=1 seek=240 conv=notrunc status=none
  echo "$ws"
}

# start_pov WS: pov on the workspace in its window (no terminal: stdin, stdout not one).
start_pov() {
  xdotool mousemove 0 0
  "$pov" "$1" </dev/null >"$session_work/pov.out" 2>"$session_work/pov.err" &
  pov_pid=$!
  raydeck_pid=$pov_pid
  window=$(timeout 20 xdotool search --sync --onlyvisible --name '^RAYDECK$' | head -1) || true
  [ -n "$window" ] || fail "no RAYDECK window"
  wait_pointer_moved_from "X=0 Y=0 "
}

capture() { import -silent -window "$window" "png:$session_work/$1.png" 2>/dev/null || fail "no capture of the window"; }
# The mean brightness of a capture, 0..100: the panel is grey (about 30), the text screen
# mostly black (under 12).
brightness() { convert "$session_work/$1.png" -colorspace gray -format '%[fx:int(100*mean)]' info:; }
pixel() { convert "$session_work/$1.png" -format "%[pixel:p{$2,$3}]" info:; }
shows_text() { capture "$1"; [ "$(brightness "$1")" -lt 12 ]; }
shows_panel() { capture "$1"; [ "$(brightness "$1")" -ge 20 ]; }
wait_for() {  # wait_for SECONDS CONDITION...: polls the condition every 0.1 s
  local tries=$(($1 * 10))
  shift
  for _ in $(seq "$tries"); do "$@" && return 0; sleep 0.1; done
  return 1
}
same_window() {
  local now
  now=$(xdotool search --onlyvisible --name '^RAYDECK$' | head -1)
  [ "$now" = "$window" ] || fail "$1: the window is $now, not $window"
}
click_at() {  # click_at X Y: a click on the panel's pixel
  # shellcheck disable=SC2046
  xdotool mousemove --window "$window" $(window_point "$1" "$2") click 1
}
quit_pov() {
  wait_for 10 shows_panel quit-check || fail "the panel did not come back before QUIT"
  local at
  at=$(pointer_at)
  click_at 592 462
  local status=0
  for _ in $(seq 100); do kill -0 "$pov_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pov_pid" 2>/dev/null && fail "QUIT did not end pov"
  wait "$pov_pid" || status=$?
  pov_pid=""
  [ "$status" -eq 0 ] || fail "pov exited $status"
}

# idle NAME: wake-ups a second and CPU share of pov over 10 s of nothing happening.
idle_report=""
idle() {
  local before after ticks_before ticks_after
  before=$(wakeups "$pov_pid")
  ticks_before=$(awk '{ print $14 + $15 }' "/proc/$pov_pid/stat")
  sleep 10
  after=$(wakeups "$pov_pid")
  ticks_after=$(awk '{ print $14 + $15 }' "/proc/$pov_pid/stat")
  local rate=$(((after - before) / 10)) ticks=$((ticks_after - ticks_before))
  local percent
  percent=$(awk -v t="$ticks" -v hz="$(getconf CLK_TCK)" 'BEGIN { printf "%.2f", 100 * t / hz / 10 }')
  echo "idle, $1: $rate wake-ups a second, $percent % of a core over 10 s"
  idle_report+="$1: $rate/s $percent%; "
  [ "$rate" -le 2 ] || fail "$1: $rate wake-ups a second while idle (at most 2)"
  # A tick is 1/CLK_TCK s: two of them in 10 s is 0.2 % (a loaded machine's noise); busy
  # polling costs far more.
  [ "$ticks" -le 2 ] || fail "$1: pov used $ticks ticks of CPU in 10 s while idle"
}

# ---- A slow render: one window, the text screen live; then a parse error ---------------------
ws=$(new_workspace render VISUAL="$session_work/bin/note-editor")
cat >"$ws/scenes/marbles.pov" <<'SCENE'
// Slow on purpose: an area light and focal blur make every pixel cost.
camera { location <0, 2, -6> look_at <0, 0.5, 0> aperture 0.4 blur_samples 30 focal_point <0, 0.5, 0> }
light_source { <4, 6, -4> color rgb 1 area_light <2, 0, 0>, <0, 0, 2>, 8, 8 adaptive 1 jitter }
plane { y, 0 pigment { checker rgb 1 rgb 0.2 } finish { reflection 0.3 } }
#declare I = 0;
#while (I < 12)
  sphere { <-3 + I * 0.55, 0.5, sin(I) * 1.5>, 0.45 pigment { rgb <I / 12, 0.5, 1 - I / 12> } finish { reflection 0.4 } }
  #declare I = I + 1;
#end
SCENE
start_pov "$ws"
idle "main screen"
click_at 557 402
wait_for 10 test -f "$session_work/pov-running" || fail "POV-Ray did not start"
same_window "during the render"
sleep 1
shows_text during-1 || fail "the window does not show the text screen during the render (brightness $(brightness during-1))"
sleep 1.5
capture during-2
[ -f "$session_work/pov-running" ] || fail "the render ended before the second capture: not slow enough"
changed=$(compare -metric AE "$session_work/during-1.png" "$session_work/during-2.png" null: 2>&1)
[ "${changed%% *}" -gt 0 ] 2>/dev/null || fail "the text screen did not change during the render ($changed)"
echo "during the render: the text screen, $changed pixels changed in 1.5 s"
wait_for 60 shows_panel after-render || fail "the panel did not come back after the render"
same_window "after the render"
[ -f "$ws/images/marbles.tga" ] || fail "no image"
grep -q "Render Statistics" "$ws/render.log" 2>/dev/null || fail "render.log does not hold POV-Ray's output"

# Ctrl+C in the window stops the render only: the panel comes back at once (a render the user
# stopped is no failure) and pov goes on.
rm -f "$session_work/pov-running"
click_at 557 402
wait_for 10 test -f "$session_work/pov-running" || fail "POV-Ray did not start again"
sleep 1.5
xdotool key ctrl+c
wait_for 10 shows_panel after-interrupt || fail "Ctrl+C did not stop the render and bring the panel back"
kill -0 "$pov_pid" 2>/dev/null || fail "Ctrl+C in the window ended pov"
same_window "after Ctrl+C"
# POV-Ray's own 2, or 130 when the shell that ran it was stopped with it.
grep -qE "Exit status: (2|130) " "$ws/render.log" || fail "render.log: $(grep -a "Exit status" "$ws/render.log")"
echo "Ctrl+C: the render stopped, the panel back in the same window"

# SHOW THE RENDER LOG: less on the text screen, q back to the panel.
click_at 117 117
wait_for 10 shows_text render-log || fail "SHOW THE RENDER LOG does not show the text screen"
sleep 0.5
xdotool type q
wait_for 10 shows_panel after-log || fail "q in less did not bring the panel back"
echo "SHOW THE RENDER LOG: less on the text screen"

# Parse error at line 3: the report stays, E edits.
printf 'camera { location <0, 0, -3> look_at 0 }\nsphere { 0, 1 pigment { rgb 1 } }\nlight_source { <2, 4, -3> rgb 1 }\n#declare = 1;\n' \
  >"$ws/scenes/marbles.pov"
click_at 557 402
sleep 3
shows_text report || fail "the text screen is not up 3 s after the parse error (brightness $(brightness report))"
same_window "on the report"
sleep 0.5
xdotool key e
wait_for 10 test -s "$session_work/editor.txt" || fail "E did not start the editor"
grep -qx "args: +4 $ws/scenes/marbles.pov" "$session_work/editor.txt" ||
  fail "the editor got: $(cat "$session_work/editor.txt")"
grep -qx "terminal: yes" "$session_work/editor.txt" || fail "the editor had no terminal"
echo "parse error: the report waited 3 s; E ran the editor with $(head -1 "$session_work/editor.txt")"
quit_pov

# ---- VIEW, DOS SHELL, F11, an idle text screen ------------------------------------------------
ws=$(new_workspace view)
# A 2:1 red image: letterboxed in the 4:3 window, black above and below.
convert -size 64x32 xc:'#FF0000' "$ws/images/marbles.tga"
start_pov "$ws"
click_at 117 57
wait_for 10 test "$(capture view; pixel view 640 480)" = "srgb(255,0,0)" ||
  fail "VIEW does not show the image: the centre is $(pixel view 640 480)"
[ "$(pixel view 640 20)" = "srgb(0,0,0)" ] || fail "VIEW: no black band above the image ($(pixel view 640 20))"
same_window "on VIEW"
idle "VIEW"
xdotool click 1
wait_for 10 shows_panel after-view || fail "the panel did not come back after a click on the image"
echo "VIEW: the image in the window until a click"
# An image wider than any texture is thinned out, not refused.
convert -size 9000x40 xc:'#00FF00' "$ws/images/marbles.tga"
click_at 117 57
wait_for 10 test "$(capture wide; pixel wide 640 480)" = "srgb(0,255,0)" ||
  fail "VIEW does not show an image 9000 pixels wide: the centre is $(pixel wide 640 480)"
xdotool click 1
wait_for 10 shows_panel after-wide || fail "the panel did not come back after the wide image"

# DOS SHELL: the user's shell on the text screen; PATH without any terminal emulator.
at=$(pointer_at)
click_at 522 462
wait_for 10 shows_text shell || fail "DOS SHELL does not show the text screen"
idle "text screen"
xdotool type --delay 20 'echo hi > shell.txt'
xdotool key Return
xdotool type --delay 20 'exit'
xdotool key Return
wait_for 10 test -f "$ws/shell.txt" || fail "the command typed in the DOS shell did not run in the workspace"
[ "$(cat "$ws/shell.txt")" = hi ] || fail "shell.txt holds $(cat "$ws/shell.txt")"
wait_for 10 shows_panel after-shell || fail "exit did not bring the panel back"
same_window "after the DOS shell"
echo "DOS SHELL: echo hi > shell.txt and exit typed in the window"

# F11 twice: the same picture and clicks that land where they should.
sleep 0.5
capture before-f11
xdotool key F11
sleep 0.5
xdotool key F11
sleep 0.5
wait_for 5 test "$(capture after-f11; compare -metric AE "$session_work/before-f11.png" "$session_work/after-f11.png" null: 2>&1)" = 0 ||
  fail "after F11 twice the window shows another picture"
click_at 497 157  # USE ANTI-ALIASING's mark: starts on (green), a click turns it off
sleep 0.5
capture after-mark
compare -metric AE "$session_work/before-f11.png" "$session_work/after-mark.png" null: >/dev/null 2>&1 &&
  fail "a click after F11 twice did not reach the mark"
echo "F11 twice: the picture and the click mapping are back"

# A held button still steps at the dialog's pace (every 2 ticks) though the window sleeps
# between events: 1.2 s on the anti-aliasing dialog's raise button is over 5 steps of 0.01.
click_at 599 112
sleep 0.6
# shellcheck disable=SC2046
xdotool mousemove --window "$window" $(window_point 237 142) mousedown 1 sleep 1.2 mouseup 1
sleep 0.3
click_at 142 186
sleep 0.3
quit_pov
threshold=$(dd if="$ws/raydeck.cfg" bs=1 skip=387 count=3 status=none)
awk -v t="$threshold" 'BEGIN { exit !(t - 0.30 >= 0.05) }' ||
  fail "a held raise button took the threshold from .30 to $threshold only"
echo "a held button: the threshold stepped from .30 to $threshold in 1.2 s"
[ "$(dd if="$ws/raydeck.cfg" bs=1 skip=398 count=2 status=none)" = " 0" ] ||
  fail "the anti-aliasing click was not saved: $(dd if="$ws/raydeck.cfg" bs=1 skip=398 count=2 status=none)"

# ---- vim from a name box ----------------------------------------------------------------------
ws=$(new_workspace vim VISUAL="vim -u NONE -i NONE -n")
start_pov "$ws"
click_at 57 28
wait_for 10 shows_text vim || fail "vim does not show on the text screen"
sleep 1
xdotool type --delay 30 'ggOtyped in vim'
xdotool key Escape
xdotool type --delay 30 ':wq'
xdotool key Return
wait_for 10 shows_panel after-vim || fail "the panel did not come back after :wq"
[ "$(head -1 "$ws/scenes/marbles.pov")" = "typed in vim" ] || fail "vim did not save: $(head -1 "$ws/scenes/marbles.pov")"
echo "vim: opened the scene, took typed text and saved it"

# ---- A turn that fails: its error on the text screen until a key, then pov ends ---------------
quit_pov
broken=$(new_workspace broken)
rm -f "$broken/raydeck.cfg"
mkdir "$broken/raydeck.cfg"  # a folder where the settings should be: RAYDECK cannot read them
"$pov" "$broken" </dev/null >"$session_work/broken.out" 2>"$session_work/broken.err" &
broken_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^RAYDECK$' | head -1) || true
[ -n "$window" ] || fail "no window for the failing turn"
wait_for 10 shows_text broken || fail "the failing turn's error is not on the text screen"
sleep 1
kill -0 "$broken_pid" 2>/dev/null || fail "pov did not wait for a key after the failing turn"
xdotool key space
status=0
for _ in $(seq 50); do kill -0 "$broken_pid" 2>/dev/null || break; sleep 0.1; done
wait "$broken_pid" || status=$?
[ "$status" -eq 1 ] || fail "pov exited $status after a failing turn"
grep -q "raydeck.cfg" "$session_work/broken.err" || fail "the failing turn's error is not on stderr: $(cat "$session_work/broken.err")"
grep -q "no CTRL.BAT is run" "$session_work/broken.err" || fail "stderr does not say that no CTRL.BAT ran"
echo "a failing turn: its error shown until a key, then pov ended with 1"
ws="$session_work/vim"
start_pov "$ws"

# ---- Closing the window during a command ------------------------------------------------------
cat >"$session_work/bin/povray" <<WRAPPER
#!/bin/sh
: > "$session_work/pov-running"
sleep 60 &
sleeper=\$!
trap 'kill \$sleeper; echo interrupted > "$session_work/interrupted"; exit 130' INT
wait
WRAPPER
click_at 557 402
wait_for 10 test -f "$session_work/pov-running" || fail "the stand-in render did not start"
"$send_window_close" "$window" || fail "could not close the window"
status=0
for _ in $(seq 100); do kill -0 "$pov_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pov_pid" 2>/dev/null && fail "closing the window during a command did not end pov"
wait "$pov_pid" || status=$?
pov_pid=""
[ "$status" -eq 0 ] || fail "pov exited $status after the window was closed"
[ -f "$session_work/interrupted" ] || fail "the command was not stopped as Ctrl+C stops it"
echo "closing the window during a command: stopped it with Ctrl+C and ended pov"
echo "idle: $idle_report"
keep_captures
exit 0
