#!/usr/bin/env bash
# The edit hand-off through pov: the starter settings take the editor from $VISUAL, RAYDECK
# writes it upper-cased with the DOS path of the selected file, and pov runs the stand-in
# editor found without regard to case, with the host path of the file.
source "$(dirname "$0")/launcher_common.bash"
mkdir -p "$work/bin"
cat > "$work/bin/record-editor" <<EDITOR
#!/usr/bin/env bash
printf '%s\n' "\$#" "\$@" >> "$work/recorded"
head -n 1 "\$1" >> "$work/recorded"
EDITOR
chmod +x "$work/bin/record-editor"
export XDG_DATA_HOME="$work/data" VISUAL="$work/bin/record-editor"
ws="$work/data/raydeck"

# Turn 1 presses the DOC name box (README is selected), turn 2 the POV name box, turn 3 QUITs.
turns 'click 380 25' 'click 20 25' 'click 600 462'
run_pov --program "$work/turn"
[ "$status" -eq 0 ] || fail "pov exited $status"
[ "$(turns_run)" -eq 3 ] || fail "RAYDECK ran $(turns_run) times"
editor=$(cfg_field "$ws" $((7 * 48)) 48 | sed 's/ *$//')
[ "$editor" = "$(echo "$VISUAL" | tr a-z A-Z)" ] || fail "the editor entry is '$editor'"
printf '1\n%s\n%s\n1\n%s\n%s\n' "$ws/doc/readme.doc" "RAYDECK STARTER WORKSPACE" \
  "$ws/scenes/marbles.pov" "// Five marbles on a checkered floor." > "$work/expected"
diff "$work/expected" "$work/recorded" || fail "the editor received something else"
echo "the stand-in editor was run with $(sed -n 2p "$work/recorded") and $(sed -n 5p "$work/recorded")"
