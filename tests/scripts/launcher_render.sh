#!/usr/bin/env bash
# The whole cycle with the real POV-Ray 3.7: pov makes a starter workspace, RAYDECK (the replay
# driver) selects 160 X 100 and WRITE TO FILE and presses RENDER, POV-Ray writes the image, and
# the next RAYDECK sees the settings as they were and quits. Then a scene with a long host name
# is rendered through its DOS alias.
source "$(dirname "$0")/launcher_common.bash"
command -v povray >/dev/null || fail "povray is not installed (scripts/install-deps.sh installs it)"
unset DISPLAY WAYLAND_DISPLAY
export XDG_DATA_HOME="$work/data" VISUAL=nano
ws="$work/data/raydeck"

# First use: the starter workspace, then QUIT at once.
turns 'click 600 462'
run_pov --program "$work/turn"
[ "$status" -eq 0 ] || fail "pov on a new workspace exited $status"
for f in RAYDECK.fnt raydeck.cfg scenes/marbles.pov include/starter.inc images; do
  [ -e "$ws/$f" ] || fail "the starter workspace has no $f"
done
[ "$(cfg_field "$ws" 408 8)" = "MARBLES " ] || fail "the starter scene is not selected: '$(cfg_field "$ws" 408 8)'"
set_cfg_field "$ws" 400 ' 0'   # WRITE TO FILE off, so that the first turn turns it on

turns $'click 497 192\nclick 497 142\nclick 550 400' $'shot turn2.png\nclick 600 462'
run_pov --program "$work/turn"
[ "$status" -eq 0 ] || fail "pov exited $status"
[ "$(turns_run)" -eq 2 ] || fail "RAYDECK ran $(turns_run) times, not 2"
image="$ws/images/marbles.tga"
[ -f "$image" ] || fail "no image: $(ls "$ws/images")"
[ "$(ls "$ws/images")" = "marbles.tga" ] || fail "other files in images: $(ls "$ws/images")"
[ "$(tga_size "$image")" = "160x100" ] || fail "the image is $(tga_size "$image")"
[ "$(tga_type "$image")" = "2" ] || fail "not an uncompressed Targa (type $(tga_type "$image"))"
[ "$(stat -c %s "$image")" -ge $((18 + 160 * 100 * 3)) ] || fail "the image is too small"
# The second turn loaded the settings the render saved, and saved them again at QUIT.
[ "$(cfg_field "$ws" 400 2)" = "-1" ] || fail "WRITE TO FILE lost: '$(cfg_field "$ws" 400 2)'"
[ "$(cfg_field "$ws" 402 2)" = " 1" ] || fail "the size lost: '$(cfg_field "$ws" 402 2)'"
[ -f "$ws/turn2.png" ] || fail "the second turn took no shot"
[ "$(cat "$ws/ctrl.bat")" = $'@echo on\r' ] || fail "the last script is not the quit script"
grep -q "Failed to parse" "$work/pov.log" && fail "POV-Ray did not take its switches"

# A scene whose host name is long, chosen by its alias, at 80 X 50: the image takes its name.
set_cfg_field "$ws" 408 'COL~O8DC'
set_cfg_field "$ws" 402 ' 0'
turns 'click 550 400' 'click 600 462'
run_pov --program "$work/turn"
[ "$status" -eq 0 ] || fail "pov exited $status on the long name"
alias_image="$ws/images/colonnade_at_dusk.tga"
[ -f "$alias_image" ] || fail "no image of the long-named scene: $(ls "$ws/images")"
[ "$(tga_size "$alias_image")" = "80x50" ] || fail "the image is $(tga_size "$alias_image")"
grep -q "colonnade_at_dusk.pov" "$work/pov.log" || fail "POV-Ray did not read the scene by its host name"
# A scene whose host name holds a blank, which POV-Ray 3.7 splits unless it is quoted for it.
cp "$ws/scenes/rings.pov" "$ws/scenes/my scene.pov"
set_cfg_field "$ws" 408 'MYS~BUZ9'
turns 'click 550 400' 'click 600 462'
run_pov --program "$work/turn"
[ "$status" -eq 0 ] || fail "pov exited $status on the name with a blank"
blank_image="$ws/images/my scene.tga"
[ -f "$blank_image" ] || fail "no image of the scene named with a blank: $(ls "$ws/images")"
[ "$(tga_size "$blank_image")" = "80x50" ] || fail "the image is $(tga_size "$blank_image")"
echo "rendered marbles.tga 160x100, colonnade_at_dusk.tga and 'my scene.tga' 80x50 through the cycle"
