#!/usr/bin/env bash
# labels: slow
# The soak of soak_cycle.sh through pov's one window: under Xvfb (started and stopped here by
# xvfb-run) every turn's program and every script run on the window's text screen, and the
# window stays the same one throughout. SOAK_TURNS sets the number of turns (default 1000).
command -v xvfb-run >/dev/null 2>&1 || { echo "SKIPPED: xvfb-run is not installed"; exit 0; }
command -v xdotool >/dev/null 2>&1 || { echo "SKIPPED: xdotool is not installed"; exit 0; }
export SOAK_THROUGH_WINDOW=1
exec xvfb-run -a -s "-screen 0 1600x1200x24 -nolisten tcp" bash "$(dirname "$0")/soak_cycle.sh"
