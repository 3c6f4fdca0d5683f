#!/usr/bin/env bash
# pov on input that once broke it, through the real /bin/sh with stand-in programs that record
# what they were given:
# - RENDER with the POV FILES and TGA FILES folders named with shell characters: the scene and
#   image paths reach POV-Ray whole, and nothing in a name runs;
# - batch lines that start with "-" or "+", and one whose words name nothing, which keeps the
#   shell meaning it was written with;
# - a variable doubled until it no longer fits a line, a CTRL.BAT that is a link to /dev/zero,
#   one longer than 1 MiB and a FIFO: reported, never an abort or a hang;
# - a raydeck.cfg that could not be saved, a FIFO or a device in the place of the record or the
#   font: RAYDECK stops at start-up naming the file, and nothing is written or run.
source "$(dirname "$0")/launcher_common.bash"
chmod 755 "$work"
ws="$work/ws"
# Every pov run here has a time limit: a hang fails the test instead of stalling the run.
run_pov() {
  status=0
  timeout 60 setsid -w "$pov" "$@" > "$work/pov.log" 2>&1 < /dev/null || status=$?
}
pad() { printf "%-$2s" "$1"; }
set_path() { set_cfg_field "$ws" $(( ($2 - 1) * 48 )) "$(pad "$3" 48)"; }            # entry 1..8
set_batch_line() { set_cfg_field "$ws" $(( 442 + ($2 - 1) * 800 + ($3 - 1) * 80 )) "$(pad "$4" 80)"; }
no_pwned() { [ -z "$(find "$work" -name 'PWNED*')" ] || fail "$1: a name ran as a command: $(find "$work" -name 'PWNED*')"; }

turns 'click 600 462'
run_pov --program "$work/turn" "$ws"
[ "$status" -eq 0 ] || fail "the starter workspace: pov exited $status"

# A stand-in POV-Ray: records its arguments one a line and creates the image it is asked for.
mkdir -p "$ws/fakebin"
cat > "$ws/fakebin/povray" <<'STANDIN'
#!/usr/bin/env bash
printf '%s\n' "$@" > "$ARGS_FILE"
for a in "$@"; do
  case "$a" in +o*) f="${a#+o}"; f="${f#'"'}"; f="${f%'"'}"; : > "$f" ;; esac
done
STANDIN
export ARGS_FILE="$work/povray-args"
chmod +x "$ws/fakebin/povray"
set_path "$ws" 6 "FAKEBIN"
set_cfg_field "$ws" 408 "MARBLES "

# ---- RENDER from folders named with shell characters ---------------------------------------
names=('x$(touch${IFS}PWNED)' 'sc(1)' "it's" 'a;b' 'p|q' 'x`touch${IFS}PWNED2`' 'say"hi')
for name in "${names[@]}"; do
  mkdir -p "$ws/$name"
  cp "$ws/scenes/marbles.pov" "$ws/$name/"
  set_path "$ws" 1 "$name"
  set_path "$ws" 5 "$name"
  rm -f "$work/povray-args"
  turns 'click 550 400' 'click 600 462'
  run_pov --program "$work/turn" "$ws"
  [ "$status" -eq 0 ] || fail "$name: pov exited $status"
  no_pwned "$name"
  [ -f "$work/povray-args" ] || fail "$name: POV-Ray was not run"
  # POV-Ray 3.7 takes a path with such characters in double quotes; one holding a double quote
  # cannot be quoted for it and goes as it is.
  q='"'; [[ "$name" == *'"'* ]] && q=''
  grep -qxF "+i$q$ws/$name/marbles.pov$q" "$work/povray-args" || fail "$name: the scene reached POV-Ray as $(grep '^+i' "$work/povray-args")"
  grep -qxF "+o$q$ws/$name/marbles.tga$q" "$work/povray-args" || fail "$name: the image reached POV-Ray as $(grep '^+o' "$work/povray-args")"
  [ -f "$ws/$name/marbles.tga" ] || fail "$name: the image is not in its folder"
done
echo "RENDER from ${#names[@]} folders named with shell characters: paths whole, nothing ran"

# ---- Batch lines ----------------------------------------------------------------------------
set_batch_line "$ws" 1 1 '-x ; TOUCH MINUS.TXT'
set_batch_line "$ws" 1 2 '+x ; TOUCH PLUS.TXT'
# Words that name nothing keep the shell's meaning: the substitution runs.
set_batch_line "$ws" 1 3 'ECHO $(echo${IFS}substituted) > SUB.TXT'
turns 'click 105 57' 'click 600 462'
run_pov --program "$work/turn" "$ws"
[ "$status" -eq 0 ] || fail "the batch button: pov exited $status"
grep -q "Illegal option" "$work/pov.log" && fail "a line that starts with - or + reached the shell as an option"
[ -e "$ws/MINUS.TXT" ] && [ -e "$ws/PLUS.TXT" ] || fail "the lines that start with - or + did not run as commands: $(ls "$ws")"
[ "$(cat "$ws/SUB.TXT")" = "substituted" ] || fail "a word that names nothing lost its shell meaning: '$(cat "$ws/SUB.TXT" 2>&1)'"
echo "lines that start with - or + run as commands; shell words that name nothing keep their meaning"

# ---- Scripts that are too much --------------------------------------------------------------
# A stand-in RAYDECK that writes the CTRL.BAT of the case in $work/case.
cat > "$work/writer" <<STANDIN
#!/usr/bin/env bash
case "\$(cat "$work/case")" in
  doubling)
    { printf '@echo off\r\nSET A=x\r\n'
      for i in \$(seq 30); do printf 'SET A=%%A%%%%A%%\r\n'; done
      printf 'TOUCH AFTER.TXT\r\n'; } > ctrl.bat ;;
  zero) ln -s /dev/zero ctrl.bat ;;
  long) { printf 'TOUCH LONG-RAN.TXT\r\n'; head -c 2097152 /dev/zero | tr '\0' 'x'; } > ctrl.bat ;;
  fifo) mkfifo ctrl.bat ;;
esac
STANDIN
chmod +x "$work/writer"
# case, pov's status, a line its output must hold
cases=(
  "doubling|0|Line too long"
  "zero|1|is longer than 1 MiB; it is not run"
  "long|1|is longer than 1 MiB; it is not run"
  "fifo|0|"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r name want message <<< "$entry"
  echo "$name" > "$work/case"
  run_pov --program "$work/writer" "$ws"
  [ "$status" -eq "$want" ] || fail "$name: pov exited $status, not $want"
  [ -z "$message" ] || grep -qF "$message" "$work/pov.log" || fail "$name: no message '$message'"
done
echo doubling > "$work/case"
run_pov --program "$work/writer" "$ws"
[ "$(grep -c 'Line too long' "$work/pov.log")" -eq 18 ] || fail "doubling: $(grep -c 'Line too long' "$work/pov.log") lines refused, not 18"
[ -e "$ws/AFTER.TXT" ] || fail "doubling: the script did not go on after the refused lines"
[ ! -e "$ws/LONG-RAN.TXT" ] || fail "a script longer than 1 MiB was run"
echo "a doubled variable, /dev/zero, a 2 MiB script and a FIFO: refused or run, never an abort"

# ---- Files RAYDECK cannot use -----------------------------------------------------------------
# A record that could not be saved, a FIFO or a device in the place of the record or the font:
# RAYDECK stops at start-up naming the file, nothing is run, nothing waits. Root may write any
# file, so pov runs as "nobody" here.
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
printf 'click 497 142\nclick 550 400\n' > "$work/render.script"
chmod 644 "$work/render.script"
# case|the message
cases=(
  "write-protected record|raydeck.cfg: Permission denied"
  "read-only folder|raydeck.cfg: Permission denied"
  "FIFO as record|raydeck.cfg: Not a regular file"
  "device as record|raydeck.cfg: Not a regular file"
  "FIFO as font|RAYDECK.fnt: Not a regular file"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r name message <<< "$entry"
  folder="$work/unusable"
  rm -rf "$folder"
  mkdir -p "$folder"/{scenes,include,dxf,doc,images}
  cp "$ws/RAYDECK.fnt" "$ws/raydeck.hlp" "$ws/raydeck.cfg" "$folder/"
  chmod 777 "$folder"
  case "$name" in
    "write-protected record") chmod 444 "$folder/raydeck.cfg" ;;
    "read-only folder") chmod 666 "$folder/raydeck.cfg"; chmod 555 "$folder" ;;
    "FIFO as record") rm "$folder/raydeck.cfg"; mkfifo -m 666 "$folder/raydeck.cfg" ;;
    "device as record") rm "$folder/raydeck.cfg"; ln -s /dev/zero "$folder/raydeck.cfg" ;;
    "FIFO as font") rm "$folder/RAYDECK.fnt"; mkfifo -m 666 "$folder/RAYDECK.fnt" ;;
  esac
  ls -lA --time-style=full-iso "$folder" > "$work/before"
  [ -f "$folder/raydeck.cfg" ] && cp "$folder/raydeck.cfg" "$work/record-before"
  rm -f "$work/povray-args"
  status=0
  timeout 60 "${as_user[@]}" "$pov" --program "$replay $work/render.script" "$folder" > "$work/pov.log" 2>&1 < /dev/null || status=$?
  [ "$status" -eq 1 ] || fail "$name: pov exited $status"
  grep -qF "raydeck: $message" "$work/pov.log" || fail "$name: the report is not '$message'"
  ls -lA --time-style=full-iso "$folder" > "$work/after"
  cmp -s "$work/before" "$work/after" || fail "$name: the folder changed: $(diff "$work/before" "$work/after")"
  [ ! -f "$folder/raydeck.cfg" ] || cmp -s "$folder/raydeck.cfg" "$work/record-before" || fail "$name: the record changed"
  [ ! -e "$work/povray-args" ] || fail "$name: something was rendered"
  chmod 777 "$folder"
done
echo "a record that cannot be saved, FIFOs and a device stop RAYDECK at start-up, naming the file"
