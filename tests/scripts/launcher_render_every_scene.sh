#!/usr/bin/env bash
# The starter's RENDER EVERY SCENE button through the whole cycle with the real POV-Ray 3.7:
# RAYDECK (the replay driver) presses batch button 5, whose FOR line renders every scene of the
# POV FILES folder into the images folder at the size of its own SET line (POV-Ray names each
# image after the scene's host name, long ones too); then the next RAYDECK quits.
source "$(dirname "$0")/launcher_common.bash"
command -v povray >/dev/null || fail "povray is not installed (scripts/install-deps.sh installs it)"
unset DISPLAY WAYLAND_DISPLAY
export XDG_DATA_HOME="$work/data" VISUAL=nano
ws="$work/data/raydeck"

turns 'click 600 462'
run_pov --program "$work/turn"
[ "$status" -eq 0 ] || fail "pov on a new workspace exited $status"
# A smaller size keeps the test quick: the size is the button's own line.
sed -i 's/SET SIZE=+W320 +H240/SET SIZE=+W64  +H48 /' "$ws/raydeck.cfg"
grep -q "SET SIZE=+W64  +H48 " "$ws/raydeck.cfg" || fail "the starter button has no size line"

turns 'click 100 138' 'click 600 462'
run_pov --program "$work/turn"
[ "$status" -eq 0 ] || fail "pov exited $status"
[ "$(turns_run)" -eq 2 ] || fail "RAYDECK ran $(turns_run) times, not 2"
for image in colonnade_at_dusk.tga marbles.tga rings.tga; do
  [ -f "$ws/images/$image" ] || fail "no $image: $(ls "$ws/images"); $(cat "$work/pov.log")"
  [ "$(tga_size "$ws/images/$image")" = "64x48" ] || fail "$image is $(tga_size "$ws/images/$image")"
done
[ "$(ls "$ws/images" | wc -l)" -eq 3 ] || fail "other files in images: $(ls "$ws/images")"
echo "RENDER EVERY SCENE rendered $(ls "$ws/images" | tr '\n' ' ')at 64x48"
