#!/usr/bin/env bash
# A render whose POV-Ray is not there: the trace line fails with DOS's message, the script goes on
# to its POV line, and the cycle comes back to RAYDECK with its settings as they were.
source "$(dirname "$0")/launcher_common.bash"
ws="$work/ws"
export XDG_DATA_HOME="$work/data"
turns 'click 600 462'
run_pov --program "$work/turn" "$ws"
[ "$status" -eq 0 ] || fail "the starter turn: pov exited $status"
# POVRAY.EXE (entry 6, at offset 240) names a folder that holds no povray.
mkdir -p "$work/empty"
set_cfg_field "$ws" 240 "$(printf '%-48s' "$(echo "$work/empty" | tr a-z A-Z)")"
write_to_file=$(cfg_field "$ws" 400 2)   # WRITE TO FILE
# Turn 1 toggles WRITE TO FILE and renders; turn 2 only quits.
turns $'click 497 142\nclick 557 402' 'click 600 462'
run_pov --program "$work/turn" "$ws"
[ "$status" -eq 0 ] || fail "pov exited $status"
[ "$(turns_run)" -eq 2 ] || fail "the cycle did not come back to RAYDECK after the failed render"
grep -q "Bad command or file name" "$work/pov.log" || fail "no message for the missing povray"
[ "$(cfg_field "$ws" 400 2)" != "$write_to_file" ] || fail "the toggle before RENDER was lost"
[ -z "$(ls "$ws/images")" ] || fail "an image appeared without POV-Ray"
echo "missing povray: the render line failed, the cycle came back, settings kept"
