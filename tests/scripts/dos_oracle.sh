#!/usr/bin/env bash
# DOSBox as the oracle of the batch language: each batch file of the table runs in DOSBox (a
# DOS 5-like COMMAND.COM, headless: dummy video, no sound) on one copy of a fixture folder of 8.3
# names and through pov on another, and the two trees must be the same (names upper-cased,
# bytes exact). The table keeps to what DOSBox does as DOS 5 did: COPY (masks onto a folder,
# not onto a mask or one file), DEL, plain REN, MD, RD,
# TYPE, ECHO to files, IF, GOTO, CALL, SHIFT and a batch file run without CALL. FOR, masked REN,
# MORE, the *.* question and the messages are checked against DOS 5's texts in
# tests/dos_batch_test.cpp, as DOSBox differs there.
source "$(dirname "$0")/launcher_common.bash"
command -v dosbox >/dev/null || fail "dosbox is not installed (scripts/install-deps.sh installs it)"
unset DISPLAY WAYLAND_DISPLAY

cat > "$work/dosbox.conf" <<'CONF'
[sdl]
fullscreen=false
[mixer]
nosound=true
[speaker]
pcspeaker=false
tandy=off
disney=false
[sblaster]
sbtype=none
oplmode=none
[gus]
gus=false
[midi]
mpu401=none
mididevice=none
[dos]
keyboardlayout=none
CONF

fixture() {
  mkdir -p "$1/SUB" "$1/EMPTY" "$1/FULL"
  printf 'hello\r\n' > "$1/A.TXT"
  printf 'two\n' > "$1/B.TXT"
  printf '#include "colors.inc"\r\nsphere { 0, 1 }\r\n' > "$1/C.POV"
  printf 'x' > "$1/SUB/S.TXT"
  printf 'kept' > "$1/FULL/IN.TXT"
}

# The tree of a folder: one line per entry, path upper-cased, then a checksum of a file's bytes.
tree_of() {
  (cd "$1" && find . -mindepth 1 | sort | while read -r entry; do
    name=$(printf '%s' "${entry#./}" | tr a-z A-Z)
    if [ -d "$entry" ]; then echo "$name/"; else echo "$name $(md5sum < "$entry" | cut -c1-32)"; fi
  done) | sort
}

# pov runs the stand-in RAYDECK's CTRL.BAT, which calls the case's TEST.BAT in the fixture.
mkdir -p "$work/pov" && cp "$RAYDECK_DATA_DIR/RAYDECK.fnt" "$work/pov/"
printf '#!/bin/sh\nprintf "@ECHO OFF\\r\\nCD C\\r\\nCALL TEST.BAT\\r\\n" > ctrl.bat\n' > "$work/standin"
chmod +x "$work/standin"

# name | TEST.BAT (lines joined by ";;") | OTHER.BAT, when the case has one
cases=(
  "copy|COPY A.TXT NEW.TXT;;COPY A.TXT SUB;;COPY B.TXT SUB\\B2.TXT;;COPY A.TXT+B.TXT J.TXT;;COPY C.POV A.TXT;;COPY SUB\\S.TXT .|"
  "copy-masks|COPY *.TXT SUB;;COPY SUB\\*.* EMPTY;;COPY FULL EMPTY|"
  "copy-missing|COPY NONE.TXT X.TXT;;COPY A.TXT NOWHERE\\X.TXT|"
  "del|DEL A.TXT;;DEL SUB\\*.TXT;;DEL *.POV;;DEL NONE.TXT|"
  "ren|REN A.TXT Z.TXT;;REN SUB\\S.TXT T.TXT;;REN B.TXT Z.TXT;;REN NONE.TXT Y.TXT|"
  "md-rd|MD NEWDIR;;MD SUB\\DEEP;;MD SUB;;RD EMPTY;;RD FULL;;RD NOWHERE|"
  "type-echo|TYPE A.TXT>T1.TXT;;TYPE B.TXT>>T1.TXT;;TYPE C.POV>>T1.TXT;;ECHO HI>E.TXT;;ECHO THERE>>E.TXT;;ECHO.>>E.TXT|"
  "if|IF EXIST A.TXT ECHO 1>>R.TXT;;IF NOT EXIST Q.Q ECHO 2>>R.TXT;;IF EXIST *.TXT ECHO 3>>R.TXT;;IF EXIST SUB\\NUL ECHO 4>>R.TXT;;IF A==A ECHO 5>>R.TXT;;IF A==B ECHO 6>>R.TXT;;IF NOT A==B ECHO 7>>R.TXT;;IF EXIST NONE\\NUL ECHO 8>>R.TXT;;IF NOT EXIST SUB\\*.TXT ECHO 9>>R.TXT|"
  "goto|SET N=;;:LOOP;;SET N=%N%X;;ECHO %N%>>G.TXT;;IF NOT %N%==XXX GOTO LOOP;;GOTO end;;ECHO NO>>G.TXT;;:END;;ECHO END>>G.TXT|"
  "call-shift|CALL OTHER.BAT ONE TWO THREE;;ECHO BACK>>C.TXT|ECHO %0 %1>>C.TXT;;SHIFT;;ECHO %1 %2>>C.TXT;;IF %1==TWO COPY A.TXT FROM-SUB.TXT"
  "replace|ECHO A>>X.TXT;;OTHER;;ECHO NOT>>X.TXT|ECHO B>>X.TXT"
)

for entry in "${cases[@]}"; do
  IFS='|' read -r name test other <<< "$entry"
  rm -rf "$work/dosbox-c" "$work/pov/C"
  for dir in "$work/dosbox-c" "$work/pov/C"; do
    fixture "$dir"
    printf '%s\r\n' "@ECHO OFF" "${test//;;/$'\r\n'}" > "$dir/TEST.BAT"
    [ -z "$other" ] || printf '%s\r\n' "${other//;;/$'\r\n'}" > "$dir/OTHER.BAT"
  done
  HOME="$work" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 60 dosbox -conf "$work/dosbox.conf" \
    -c "mount c $work/dosbox-c" -c "c:" -c "call TEST.BAT" -c exit > "$work/dosbox.log" 2>&1 ||
    fail "$name: DOSBox did not run: $(tail -5 "$work/dosbox.log")"
  run_pov --program "$work/standin" "$work/pov"
  [ "$status" -eq 0 ] || fail "$name: pov exited $status"
  if ! diff <(tree_of "$work/dosbox-c") <(tree_of "$work/pov/C") > "$work/diff"; then
    cat "$work/diff"
    for f in $(cd "$work/pov/C" && find . -type f); do echo "== $f"; od -c "$work/pov/C/$f" | head -4; done
    fail "$name: the trees differ (< DOSBox, > pov)"
  fi
  # New names are lower case on this side; the fixture's own keep theirs.
  upper=$(cd "$work/pov/C" && find . -mindepth 1 -printf '%f\n' |
          grep -vxE 'TEST\.BAT|OTHER\.BAT|SUB|EMPTY|FULL|A\.TXT|B\.TXT|C\.POV|S\.TXT|IN\.TXT' | grep '[A-Z]' || true)
  [ -z "$upper" ] || fail "$name: new names not in lower case: $upper"
done
echo "${#cases[@]} batch files left the same trees in DOSBox and through pov"
