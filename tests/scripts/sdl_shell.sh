#!/usr/bin/env bash
# DOS SHELL from the raydeck window: the user's shell runs on the terminal RAYDECK was started
# from, or without one in x-terminal-emulator (else xterm), or RAYDECK says on stderr that it
# has none; the text screen is the terminal in ANSI colours or plain lines; Ctrl+C in the shell
# does not end RAYDECK; afterwards the main screen is back and QUIT still works.
set -uo pipefail
source "$(dirname "$0")/sdl_session.bash"
need_x_tools
start_xvfb

# A shell and terminal emulators that record how they were started, and whether the RAYDECK
# window is hidden meanwhile, and end at once. The shell's path has a blank, so it only works
# if it is passed as one argument.
fakes="$session_work/fake bin"
mkdir -p "$fakes"
record="$session_work/record"
window_state="$session_work/window-state"
cat >"$window_state" <<STATE
#!/bin/sh
if $(command -v xdotool) search --onlyvisible --name '^RAYDECK\$' >/dev/null 2>&1; then echo "window shown"; else echo "window hidden"; fi
STATE
cat >"$fakes/my shell" <<'SHELL'
#!/bin/sh
{ echo "shell args:$#"; [ -t 0 ] && echo "stdin is a terminal"; "$RAYDECK_TEST_WINDOW_STATE"; } >"$RAYDECK_TEST_RECORD"
kill -INT $PPID
kill -QUIT $PPID
SHELL
for terminal in x-terminal-emulator xterm; do
  cat >"$fakes/$terminal" <<'TERMINAL'
#!/bin/sh
{ echo "${0##*/}"; for arg in "$@"; do echo "[$arg]"; done; "$RAYDECK_TEST_WINDOW_STATE"; } >"$RAYDECK_TEST_RECORD"
TERMINAL
done
chmod +x "$fakes"/* "$window_state"
bin_with() {  # bin_with NAME...: a PATH folder holding only those fakes
  local dir="$session_work/path-$*"
  dir=${dir// /-}
  mkdir -p "$dir"
  local name
  for name in "$@"; do ln -sf "$fakes/$name" "$dir/$name"; done
  echo "$dir"
}

# dos_shell_then_quit FOLDER: clicks DOS SHELL, waits for the main screen to come back (the
# display set-up resets the pointer to the centre), clicks QUIT and checks the hand-off.
dos_shell_then_quit() {
  local folder=$1
  click_centre_then_wait_warp 490 454 555 470
  wait_window_shown
  click_centre 560 454 625 470
  check_hand_off "$folder"
  [ "$(cat "$(ctrl_bat "$folder")")" = $'@echo on\r' ] || { echo "QUIT after the shell did not write the quit script"; exit 1; }
}

expect_record() {  # expect_record CASE EXPECTED
  local got
  got=$(cat "$record" 2>/dev/null || echo "(nothing ran)")
  [ "$got" = "$2" ] || { echo "$1: expected"; echo "$2"; echo "got"; echo "$got"; exit 1; }
}

# On a terminal: the shell itself, on that terminal, with no arguments; Ctrl+C and Ctrl+\ go
# to the shell, not to RAYDECK; the text screen is cleared and in colour.
folder=$(new_folder terminal)
rm -f "$record"
start_raydeck_on_terminal "$folder" "SHELL=$fakes/my shell" "RAYDECK_TEST_RECORD=$record" \
  "RAYDECK_TEST_WINDOW_STATE=$window_state"
dos_shell_then_quit "$folder"
expect_record "on a terminal" $'shell args:0\nstdin is a terminal\nwindow hidden'
grep -q $'\e\\[2J' "$folder/out" || { echo "the terminal was not cleared"; cat -A "$folder/out"; exit 1; }
grep -q $'\e\\[96mType EXIT to return to RAYDECK' "$folder/out" ||
  { echo "the shell's line is not in bright cyan (colour 11)"; cat -A "$folder/out"; exit 1; }
echo "terminal: shell run on it, output in colour"

# Without a terminal, one case per terminal emulator on PATH.
while IFS='|' read -r name emulators expected; do
  folder=$(new_folder "$name")
  rm -f "$record"
  # shellcheck disable=SC2086
  start_raydeck "$folder" "PATH=$(bin_with $emulators)" "SHELL=$fakes/my shell" "RAYDECK_TEST_RECORD=$record" \
    "RAYDECK_TEST_WINDOW_STATE=$window_state"
  dos_shell_then_quit "$folder"
  expect_record "$name" "$(printf '%b' "$expected")"
  [ "$(cat "$folder/out")" = "Type EXIT to return to RAYDECK" ] ||
    { echo "$name: the text screen is not the plain line:"; cat -A "$folder/out"; exit 1; }
  echo "$name: $(tr '\n' ' ' <"$record")"
done <<CASES
both-emulators|x-terminal-emulator xterm|x-terminal-emulator\n[-e]\n[$fakes/my shell]\nwindow hidden
xterm-only|xterm|xterm\n[-e]\n[$fakes/my shell]\nwindow hidden
CASES

# Neither: a clear line on stderr, and RAYDECK goes on.
folder=$(new_folder no-terminal)
rm -f "$record"
start_raydeck "$folder" "PATH=$session_work/empty" "SHELL=$fakes/my shell" "RAYDECK_TEST_RECORD=$record"
dos_shell_then_quit "$folder"
[ ! -e "$record" ] || { echo "something ran without a terminal: $(cat "$record")"; exit 1; }
grep -q 'no terminal for the DOS shell' "$folder/err" || { echo "no report on stderr:"; cat "$folder/err"; exit 1; }
echo "no terminal: $(cat "$folder/err")"

# The DOS SHELL button let go only while the shell runs: the window is hidden then and never
# sees the release, so SDL still holds the button down and drops the next press. The first
# click on the panel afterwards must count all the same.
cat >"$fakes/slow shell" <<'SHELL'
#!/bin/sh
for i in $(seq 200); do [ -e "$RAYDECK_TEST_RECORD.go" ] && exit 0; sleep 0.05; done
SHELL
chmod +x "$fakes/slow shell"
folder=$(new_folder release-while-hidden)
record="$session_work/release"
start_raydeck_on_terminal "$folder" "SHELL=$fakes/slow shell" "RAYDECK_TEST_RECORD=$record"
move_to_centre 490 454 555 470
at=$(pointer_at)
xdotool mousedown 1
for i in $(seq 200); do xdotool search --onlyvisible --name '^RAYDECK$' >/dev/null 2>&1 || break; sleep 0.05; done
xdotool mouseup 1
touch "$record.go"
wait_pointer_moved_from "$at"
wait_window_shown
click_centre 560 454 625 470  # QUIT, once
check_hand_off "$folder"
echo "released while hidden: the first click after the shell counts"
