#!/usr/bin/env bash
# Scenes known by their DOS names through the whole cycle: for each naming rule, RENDER and the
# edit hand-off on the same scene, run by pov with a stand-in POV-Ray and a stand-in editor that
# record their arguments; then again after neighbouring files that start alike are added, and
# again after they (and the other scenes) are removed. The alias must keep leading to its scene,
# the image must take the scene's host name, and no other file may be written.
source "$(dirname "$0")/launcher_common.bash"
unset DISPLAY WAYLAND_DISPLAY
mkdir -p "$work/bin"
# The stand-ins: POV-Ray writes its +o file (taking a path POV-Ray gets in double quotes whole).
cat > "$work/bin/povray" <<STANDIN
#!/usr/bin/env bash
scene= image=
for a in "\$@"; do
  case "\$a" in
    +i*) scene=\${a#+i} ;;
    +o*) image=\${a#+o} ;;
  esac
done
scene=\${scene#\"}; scene=\${scene%\"}; image=\${image#\"}; image=\${image%\"}
printf 'povray %s -> %s\n' "\$scene" "\$image" >> "$work/recorded"
printf 'image of %s\n' "\$(basename "\$scene")" > "\$image"
STANDIN
cat > "$work/bin/record-editor" <<STANDIN
#!/usr/bin/env bash
printf 'edit %s\n' "\$*" >> "$work/recorded"
STANDIN
chmod +x "$work/bin/povray" "$work/bin/record-editor"
export PATH="$work/bin:$PATH" XDG_DATA_HOME="$work/data" VISUAL="$work/bin/record-editor"
ws="$work/data/raydeck"

# The starter workspace, with scenes of every naming rule beside its own, and an image whose
# name starts like theirs that must never be written.
turns 'click 600 462'
run_pov --program "$work/turn"
[ "$status" -eq 0 ] || fail "pov on a new workspace exited $status"
for name in "benchmark-a.pov" "my scene.pov" 'a;b $(touch PWNED).pov' "CHESS.pov"; do
  printf '// %s\n' "$name" > "$ws/scenes/$name"
done
printf 'not yours\n' > "$ws/images/benchmark-b.tga"

# One row per naming rule: the scene's host name, the DOS name RAYDECK stores, the image.
rules=(
  "colonnade_at_dusk.pov|COL~O8DC|colonnade_at_dusk.tga"
  "benchmark-a.pov|BEN~9URH|benchmark-a.tga"
  "my scene.pov|MYS~BUZ9|my scene.tga"
  'a;b $(touch PWNED).pov|ABT~64DS|a;b $(touch PWNED).tga'
  "marbles.pov|MARBLES|marbles.tga"
  "CHESS.pov|CHESS|chess.tga"
)
neighbours=("colonnade_at_dawn.pov" "colonnade.pov" "benchmark-old.pov" "benchmark.pov" "Benchmark-a.pov"
  "my scene 2.pov" "my_scene.pov" "a;b.pov" "chess2.pov" "aaa long name.pov" "zzz long name.pov")

check_rules() {  # $1: what the folder holds now
  for rule in "${rules[@]}"; do
    IFS='|' read -r host dos image <<< "$rule"
    [ -e "$ws/scenes/$host" ] || continue
    rm -f "$work/recorded" "$ws/images/$image"
    set_cfg_field "$ws" 408 "$(printf '%-8s' "$dos")"
    turns 'click 550 400' 'click 20 25' 'click 600 462'   # RENDER, the POV name box, QUIT
    run_pov --program "$work/turn"
    [ "$status" -eq 0 ] || fail "$1, $host: pov exited $status"
    printf 'povray %s -> %s\nedit %s\n' "$ws/scenes/$host" "$ws/images/$image" "$ws/scenes/$host" > "$work/expected"
    diff "$work/expected" "$work/recorded" > "$work/diff" || fail "$1, $host: $(cat "$work/diff")"
    [ "$(cat "$ws/images/$image")" = "image of $host" ] || fail "$1, $host: no image $image"
    rm -f "$ws/images/$image"
  done
  [ "$(cat "$ws/images/benchmark-b.tga")" = "not yours" ] || fail "$1: another scene's image was written"
  [ -z "$(find "$ws" -iname pwned)" ] || fail "$1: a scene's name ran as a command"
  [ -z "$(ls "$ws/images" | grep -v '^benchmark-b.tga$')" ] || fail "$1: stray images: $(ls "$ws/images")"
}

check_rules "alone"
for name in "${neighbours[@]}"; do printf '// %s\n' "$name" > "$ws/scenes/$name"; done
check_rules "with neighbours"
for name in "${neighbours[@]}"; do rm "$ws/scenes/$name"; done
rm "$ws/scenes/rings.pov"
check_rules "after the neighbours went"
echo "every scene rendered into its own image and opened in the editor, whatever was beside it"
