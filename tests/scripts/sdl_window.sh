#!/usr/bin/env bash
# The raydeck window under Xvfb, driven as a user drives it: a click on RENDER hands off, a
# click on a mark is read at the right screen pixel whatever the window's scale, a click made
# while the program waits is not lost, typing reaches a text field, and closing the window is
# QUIT.
set -uo pipefail
source "$(dirname "$0")/sdl_session.bash"
need_x_tools
start_xvfb

povrayopt() { grep -a '^SET POVRAYOPT=' "$(ctrl_bat "$1")" | head -1 | tr -d '\000'; }

# A click on RENDER: the render script, settings saved.
folder=$(new_folder render)
start_raydeck "$folder"
click_centre 490 378 625 427
check_hand_off "$folder"
head -1 "$(ctrl_bat "$folder")" | grep -q $'^@echo off\r$' || { echo "not a render script:"; cat -A "$(ctrl_bat "$folder")"; exit 1; }
tail -1 "$(ctrl_bat "$folder")" | grep -q $'^POV\r$' || { echo "the render script does not end with POV"; exit 1; }
povrayopt "$folder" | grep -q '^SET POVRAYOPT=-f ' || { echo "unexpected options: $(povrayopt "$folder")"; exit 1; }
echo "render: $(povrayopt "$folder" | cut -c1-40)..."

# WRITE TO FILE then at once RENDER, at the window's first scale (2x on this screen) and after
# a resize to 1000x700 (1x, letterboxed): both clicks come between two polls of the main loop,
# and each is read where it was made, at the right screen pixel.
for size in initial 1000x700; do
  folder=$(new_folder "mark-$size")
  start_raydeck "$folder"
  if [ "$size" != initial ]; then
    xdotool windowsize "$window" "${size%x*}" "${size#*x}"
    for i in $(seq 50); do
      eval "$(xdotool getwindowgeometry --shell "$window")"
      [ "${WIDTH}x${HEIGHT}" = "$size" ] && break
      sleep 0.1
    done
    sleep 0.3
  fi
  # Both clicks in one go, within a millisecond or two (xdotool click would pause 100 ms): the
  # main loop sees them at its next polls.
  mark=$(window_point 497 142)
  render=$(window_point 557 402)
  # shellcheck disable=SC2086
  xdotool mousemove --window "$window" $mark mousedown 1 mouseup 1 mousemove --window "$window" $render mousedown 1 mouseup 1
  check_hand_off "$folder"
  povrayopt "$folder" | grep -q '^SET POVRAYOPT=+ft ' ||
    { echo "window $size: the WRITE TO FILE click was not read at the mark: $(povrayopt "$folder")"; exit 1; }
  echo "window $size: $(povrayopt "$folder" | cut -c1-40)..."
done

# Typing into a text field: SET PATHS, the POV FILES entry, "c:\scenesx", Backspace, Enter,
# ACCEPT, then RENDER: the scene folder in the render line is the typed text, folded to upper
# case by the field, without the deleted character.
folder=$(new_folder keyboard)
start_raydeck "$folder"
click_centre_then_wait_warp 490 434 555 450  # the dialog's frame puts the pointer at its centre
click_centre 135 125 440 140
xdotool type --delay 20 'c:\scenesx'
xdotool key BackSpace Return
click_centre 180 290 240 305
sleep 0.5  # the main loop waits for the release after the dialog; RENDER is a new press
click_centre 490 378 625 427
check_hand_off "$folder"
grep -a -q '+iC:\\SCENES\\' "$(ctrl_bat "$folder")" ||
  { echo "the typed folder is not in the render line:"; tr -d '\000' <"$(ctrl_bat "$folder")"; exit 1; }
echo "keyboard: $(grep -a -o '+iC:[^ ]*' "$(ctrl_bat "$folder")" | tr -d '\000')"

# Closing the window (the window manager's close request) is QUIT.
folder=$(new_folder close)
start_raydeck "$folder"
"$send_window_close" "$window" || { echo "could not send the close request"; exit 1; }
check_hand_off "$folder"
script_bytes=$(od -An -c "$(ctrl_bat "$folder")" | tr -s " ")
[ "$(cat "$(ctrl_bat "$folder")")" = $'@echo on\r' ] && [ "$(stat -c %s "$(ctrl_bat "$folder")")" = 10 ] ||
  { echo "closing the window did not write the quit script:$script_bytes"; exit 1; }
echo "close: quit script written, settings saved"
