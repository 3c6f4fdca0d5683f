#!/usr/bin/env bash
# labels: slow
# The render farm when things go wrong, with real sshd, GNU parallel and POV-Ray: a host whose
# sshd is killed in the middle of a render (the render completes on the other, equal to the
# local one); a host without POV-Ray (its bands move to the other host; alone, the render fails
# naming it and an existing image stays as it was); a scene error (the message names the host and
# POV-Ray's error); an include in the folder POV-Ray runs in (found on the farm too); radiosity
# in an include file (the render stays here, saying why). The scene
# and include files are all still there afterwards.
source "$(dirname "$0")/launcher_common.bash"
source "$(dirname "$0")/farm_common.bash"
unset DISPLAY WAYLAND_DISPLAY
export TMPDIR="$work/tmp"
mkdir -p "$TMPDIR"
ws="$work/ws"
mkdir -p "$ws/images" "$ws/incs"
cp "$RAYDECK_DATA_DIR/RAYDECK.fnt" "$ws/"
cp /usr/share/doc/povray/examples/advanced/woodbox.pov "$ws/"
cat > "$ws/incs/glow.inc" <<'POV'
// Light that bounces: radiosity is set here, not in the scene.
global_settings { radiosity { count 20 } }
POV
cat > "$ws/lit.pov" <<'POV'
#version 3.7;
#include "glow.inc"
camera { location <0, 1, -3> look_at 0 }
light_source { <2, 4, -3> rgb 1 }
sphere { 0, 1 pigment { rgb <1, 0.5, 0.2> } }
plane { y, -1 pigment { rgb 1 } }
POV
mkdir -p "$ws/sub"
printf '#include "root.inc"\nsphere { 0, 1 pigment { rgb Tint } }\ncamera { location -3*z look_at 0 }\nlight_source { <2, 3, -4> rgb 1 }\n' > "$ws/sub/inner.pov"
printf '#declare Tint = <0.2, 0.6, 0.9>;\n' > "$ws/root.inc"
cat > "$ws/broken.pov" <<'POV'
#include "nowhere.inc"
POV

# batch_turn LINE...: pov's program writes a CTRL.BAT of these lines once, then the quit script.
batch_turn() {
  rm -f "$work/batch_done"
  { printf '#!/bin/sh\nif [ -f "%s" ]; then printf '"'"'@echo on\\r\\n'"'"' > ctrl.bat; exit 0; fi\n' "$work/batch_done"
    printf 'touch "%s"\n: > ctrl.bat\n' "$work/batch_done"
    for line in "$@"; do printf "printf '%%s\\\\r\\\\n' '%s' >> ctrl.bat\n" "$line"; done
    printf "printf 'POV\\\\r\\\\n' >> ctrl.bat\n"; } > "$work/batch_turn"
  chmod +x "$work/batch_turn"
}
render_line() {
  batch_turn '@echo off' "SET POVRAYOPT=+ft -c +x +v -d +q9 +a0.3 $2" "povray +i$1 +oIMAGES\\OUT.TGA +lINCS"
}

# The reference: woodbox rendered on this machine.
render_line WOODBOX.POV '+w800 +h600'
run_pov --program "$work/batch_turn" "$ws"
[ "$status" -eq 0 ] || fail "the local render exited $status"
[ -f "$ws/images/out.tga" ] || fail "no local image: $(ls "$ws/images")"
reference=$(tga_pixels "$ws/images/out.tga")
before=$(tree_sum "$ws")   # the scenes and the starter files pov added

# farm1 goes away as soon as it has a band.
start_farm_host farm1
start_farm_host farm2
printf '1/farm1\n1/farm2\n' > "$ws/farm.txt"
rm -f "$ws/images/"*
render_line WOODBOX.POV '+w800 +h600'
setsid -w "$pov" --program "$work/batch_turn" "$ws" > "$work/pov.log" 2>&1 < /dev/null &
pov_pid=$!
for wait in $(seq 1 300); do
  grep -q "runs on farm1" "$work/pov.log" && break
  sleep 0.05
done
grep -q "runs on farm1" "$work/pov.log" || fail "farm1 never got a band"
stop_farm_host farm1
status=0
wait "$pov_pid" || status=$?
[ "$status" -eq 0 ] || fail "pov exited $status after farm1 went away"
[ -f "$ws/images/out.tga" ] || fail "no image after farm1 went away: $(ls "$ws/images")"
[ "$(tga_pixels "$ws/images/out.tga")" = "$reference" ] || fail "the image after farm1 went away differs from the local render"
grep -q "^farm: band .* done on farm2" "$work/pov.log" || fail "farm2 finished no band"

# farm3's sessions have no povray: its bands move to farm2.
start_farm_host farm3 nopov
ssh farm3 'command -v povray' >/dev/null 2>&1 && fail "farm3 still finds povray"
printf '1/farm3\n1/farm2\n' > "$ws/farm.txt"
rm -f "$ws/images/"*
render_line WOODBOX.POV '+w320 +h200'
run_pov --program "$work/batch_turn" "$ws"
[ "$status" -eq 0 ] || fail "pov exited $status with farm3 in the farm"
grep -q "failed on farm3: POV-Ray is not installed there" "$work/pov.log" || fail "farm3's missing POV-Ray was not named"
[ -f "$ws/images/out.tga" ] || fail "no image with farm3 in the farm"
povray -d +wt1 +i"$ws/woodbox.pov" +o"$work/small.tga" +ft -c +q9 +a0.3 +w320 +h200 -v > /dev/null 2>&1 < /dev/null || fail "povray could not render the reference"
[ "$(tga_pixels "$ws/images/out.tga")" = "$(tga_pixels "$work/small.tga")" ] || fail "the image rendered around farm3 differs"

# farm3 alone: the render fails naming it, and the image there stays as it was.
printf '1/farm3\n' > "$ws/farm.txt"
printf 'an earlier image' > "$ws/images/out.tga"
render_line WOODBOX.POV '+w320 +h200'
run_pov --program "$work/batch_turn" "$ws"
grep -q "failed on every try, last on farm3: POV-Ray is not installed there" "$work/pov.log" || fail "the failure does not name farm3"
grep -q "no image is written" "$work/pov.log" || fail "the failure does not say that no image is written"
[ "$(cat "$ws/images/out.tga")" = "an earlier image" ] || fail "the earlier image was replaced"

# Only farm1, which is gone: the message names it and the lost connection.
printf '1/farm1\n' > "$ws/farm.txt"
render_line WOODBOX.POV '+w320 +h200'
run_pov --program "$work/batch_turn" "$ws"
grep -q "failed on every try, last on farm1: the ssh connection failed" "$work/pov.log" || fail "the failure does not name the lost farm1"
[ "$(cat "$ws/images/out.tga")" = "an earlier image" ] || fail "the earlier image was replaced"

# A scene error: POV-Ray's message with the host's name.
printf '1/farm2\n' > "$ws/farm.txt"
render_line BROKEN.POV '+w64 +h64'
run_pov --program "$work/batch_turn" "$ws"
grep -q "last on farm2: POV-Ray ended with status [0-9]*: .*Error.*nowhere.inc" "$work/pov.log" ||
  fail "the scene error does not name farm2 and POV-Ray's error"

# A scene in a folder of its own whose include is in the folder POV-Ray runs in, where POV-Ray
# looks for it: found on the farm as here.
rm -f "$ws/farm.txt" "$ws/images/"*
render_line 'SUB\INNER.POV' '+w64 +h64'
run_pov --program "$work/batch_turn" "$ws"
[ -f "$ws/images/out.tga" ] || fail "no local image of sub/inner.pov: $(grep -i error "$work/pov.log")"
inner=$(tga_pixels "$ws/images/out.tga")
printf '1/farm2\n1/:\n' > "$ws/farm.txt"
rm -f "$ws/images/"*
render_line 'SUB\INNER.POV' '+w64 +h64'
run_pov --program "$work/batch_turn" "$ws"
[ -f "$ws/images/out.tga" ] || fail "no farm image of sub/inner.pov: $(grep '^farm:' "$work/pov.log")"
[ "$(tga_pixels "$ws/images/out.tga")" = "$inner" ] || fail "the farm's sub/inner.pov differs"

# Radiosity in an include file: rendered here, with the reason.
rm -f "$ws/images/"*
printf '1/farm2\n' > "$ws/farm.txt"
render_line LIT.POV '+w64 +h48'
run_pov --program "$work/batch_turn" "$ws"
[ "$(grep -c '^farm:' "$work/pov.log")" -eq 1 ] || fail "not one farm line for the radiosity scene: $(grep '^farm:' "$work/pov.log")"
grep -q "^farm: the scene uses radiosity, whose bands do not join: it renders on this machine" "$work/pov.log" ||
  fail "no reason for rendering the radiosity scene here"
[ "$(tga_size "$ws/images/out.tga")" = "64x48" ] || fail "the radiosity scene was not rendered here"

[ "$(tree_sum "$ws")" = "$before" ] || fail "the workspace's scenes or includes changed: $(diff <(echo "$before") <(tree_sum "$ws"))"
[ -z "$(ls -A "$TMPDIR")" ] || fail "work folders left on this machine: $(ls -A "$TMPDIR")"
# farm1 went away in the middle of a band; the others clean up after every render.
for host in farm2 farm3; do
  [ -z "$(ls -A "$farm/home_$host/.raydeck-farm" 2>/dev/null)" ] || fail "work folders left on $host: $(find "$farm/home_$host")"
done
echo "farm failures: a lost host, a host without POV-Ray, a scene error and radiosity handled"
