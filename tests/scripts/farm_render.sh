#!/usr/bin/env bash
# labels: slow
# Renders on a farm of two loopback ssh hosts (real sshd, GNU parallel and POV-Ray) equal the
# render on this machine: RENDER of the starter scene (Targa header and pixels), a scene chosen
# by its DOS alias, one whose name holds a blank, a workspace whose folder holds a blank, and a PNG render with this machine
# (":") as one of the hosts (decoded pixels), an animation by frames. The scenes and includes are all still there, and
# neither this machine nor the hosts keep a work folder, nor this machine an ssh connection.
source "$(dirname "$0")/launcher_common.bash"
source "$(dirname "$0")/farm_common.bash"
unset DISPLAY WAYLAND_DISPLAY
export XDG_DATA_HOME="$work/my data" VISUAL=nano TMPDIR="$work/tmp"
mkdir -p "$TMPDIR"
ws="$XDG_DATA_HOME/raydeck"
start_farm_host farm1
start_farm_host farm2

turns 'click 600 462'
run_pov --program "$work/turn"
[ "$status" -eq 0 ] || fail "pov on a new workspace exited $status"
grep -q '^#' "$ws/farm.txt" || fail "the starter workspace has no commented farm.txt"
set_cfg_field "$ws" 402 ' 1'   # 160 X 100
before=$(cd "$ws" && tree_sum scenes; tree_sum include)

# render_scene ALIAS: RENDER with the scene selected by its DOS name; the image it wrote.
render_scene() {
  set_cfg_field "$ws" 408 "$(printf '%-8s' "$1")"
  rm -f "$ws/images/"*
  turns 'click 550 400' 'click 600 462'
  run_pov --program "$work/turn"
  [ "$status" -eq 0 ] || fail "pov exited $status rendering $1"
}

cp "$ws/scenes/rings.pov" "$ws/scenes/my scene.pov"   # a blank in the scene's own name
before=$(cd "$ws" && tree_sum scenes; tree_sum include)
# The DOS name, the scene's host name, the image the render writes.
for entry in "MARBLES|marbles.pov|marbles.tga" "COL~O8DC|colonnade_at_dusk.pov|colonnade_at_dusk.tga" \
             "MYS~BUZ9|my scene.pov|my scene.tga"; do
  IFS='|' read -r scene host_scene image_name <<<"$entry"
  image="$ws/images/$image_name"
  render_scene "$scene"    # the starter farm.txt lists no host: on this machine
  grep -q '^farm:' "$work/pov.log" && fail "a farm.txt without a host used the farm"
  [ -f "$image" ] || fail "no local image of $scene: $(ls "$ws/images")"
  reference=$(tga_pixels "$image")

  printf '# two hosts\n1/farm1\n1/farm2   # the second\n' > "$ws/farm.txt"
  render_scene "$scene"
  [ -f "$image" ] || fail "no farm image of $scene: $(ls "$ws/images")"
  grep -q "^farm: 160x100 $host_scene in 2 bands on 2 hosts" "$work/pov.log" || fail "the render of $scene was not split in 2 bands, one per job slot"
  grep -q "^farm: bands of equal cost, measured by a trial render" "$work/pov.log" || fail "the bands of $scene were not measured"
  grep -q "^farm: band .* runs on farm1" "$work/pov.log" || fail "farm1 ran no band of $scene"
  grep -q "^farm: band .* runs on farm2" "$work/pov.log" || fail "farm2 ran no band of $scene"
  grep -q "100 of 100 rows (100%)" "$work/pov.log" || fail "no progress up to the whole image"
  grep -q "^farm: .*$image_name written in [0-9.]* s" "$work/pov.log" || fail "no total time"
  [ "$(tga_pixels "$image")" = "$reference" ] || fail "the farm's $scene differs from the local render"
  [ "$(ls "$ws/images")" = "$image_name" ] || fail "other files in images: $(ls "$ws/images")"
  printf '# no host\n' > "$ws/farm.txt"
done

# PNG, with this machine as one host: the decoded pixels equal.
cat > "$work/png_turn" <<TURN
#!/bin/sh
if [ -f "$work/png_done" ]; then printf '@echo on\r\n' > ctrl.bat; exit 0; fi
touch "$work/png_done"
printf '@echo off\r\nSET POVRAYOPT=+fn -c +x +v -d +q9 +a0.3 +w96 +h80 +lINCLUDE\r\npovray +iSCENES\\\\MARBLES.POV +oIMAGES\\\\MARBLES.PNG\r\nPOV\r\n' > ctrl.bat
TURN
chmod +x "$work/png_turn"
rm -f "$ws/images/"* "$work/png_done"
run_pov --program "$work/png_turn"
[ "$status" -eq 0 ] || fail "pov exited $status on the PNG render"
[ -f "$ws/images/marbles.png" ] || fail "no local PNG: $(ls "$ws/images")"
png_reference=$(convert "$ws/images/marbles.png" rgb:- | sha256sum)
printf '1/:\n1/farm2\n' > "$ws/farm.txt"
rm -f "$ws/images/"* "$work/png_done"
run_pov --program "$work/png_turn"
[ "$status" -eq 0 ] || fail "pov exited $status on the PNG farm render"
[ -f "$ws/images/marbles.png" ] || fail "no farm PNG: $(ls "$ws/images")"
grep -q "runs on this machine" "$work/pov.log" || fail "this machine (:) ran no band"
grep -q "runs on farm2" "$work/pov.log" || fail "farm2 ran no band of the PNG"
[ "$(convert "$ws/images/marbles.png" rgb:- | sha256sum)" = "$png_reference" ] || fail "the farm's PNG differs from the local render"

# An animation goes by frames, each frame a job: the frames equal those rendered here.
sed -i 's/+fn -c +x +v -d +q9 +a0.3 +w96 +h80/+ft -c +x -v -d +q9 +a0.3 +w64 +h48 +kff3 +kc/; s/MARBLES.PNG/RINGS.TGA/; s/MARBLES.POV/RINGS.POV/' "$work/png_turn"
rm -f "$ws/farm.txt" "$ws/images/"* "$work/png_done"
run_pov --program "$work/png_turn"
[ "$(ls "$ws/images" | tr '\n' ' ')" = "rings1.tga rings2.tga rings3.tga " ] || fail "the local frames are $(ls "$ws/images")"
frames=$(for f in 1 2 3; do tga_pixels "$ws/images/rings$f.tga"; done)
printf '1/farm1\n1/farm2\n' > "$ws/farm.txt"
rm -f "$ws/images/"* "$work/png_done"
run_pov --program "$work/png_turn"
grep -q "^farm: .* in 3 frames on 2 hosts" "$work/pov.log" || fail "the animation was not split by frames"
[ "$(ls "$ws/images" | tr '\n' ' ')" = "rings1.tga rings2.tga rings3.tga " ] || fail "the farm's frames are $(ls "$ws/images")"
[ "$(for f in 1 2 3; do tga_pixels "$ws/images/rings$f.tga"; done)" = "$frames" ] || fail "the farm's frames differ"

[ "$(cd "$ws" && tree_sum scenes; tree_sum include)" = "$before" ] || fail "the scenes or includes changed"
[ -z "$(ls -A "$TMPDIR")" ] || fail "work folders left on this machine: $(ls -A "$TMPDIR")"
# The ssh connections each render opened to its hosts are closed (a master is named by its socket).
left=$(ps -eo pid=,args= | grep -F "$TMPDIR/" | grep -v grep || true)
[ -z "$left" ] || fail "ssh connections left open: $left"
for host in farm1 farm2; do
  [ -z "$(ls -A "$farm/home_$host/.raydeck-farm" 2>/dev/null)" ] || fail "work folders left on $host: $(find "$farm/home_$host")"
done
echo "two-host farm renders equal the local ones: marbles, colonnade_at_dusk and "my scene" (Targa), MARBLES.PNG with this machine as a host, 3 frames of RINGS"
