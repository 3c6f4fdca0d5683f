#!/usr/bin/env bash
# pov never runs a CTRL.BAT that the program did not write during this turn: not after a failed
# or crashed program, not after one that wrote nothing. And the interpreter end to end through
# /bin/sh: SET, %NAME%, ECHO, REM, CD, mapped paths, a Ctrl+C that stops only the command, and
# the POV line.
source "$(dirname "$0")/launcher_common.bash"
ws="$work/ws"
mkdir -p "$ws/Sub Folder"
touch "$ws/Sub Folder/\$(touch PWNED).txt" "$ws/Sub Folder/One.txt" "$ws/Sub Folder/two.TXT" "$ws/Sub Folder/three.dat" "$ws/Sub Folder/a b.txt"
cp "$RAYDECK_DATA_DIR/RAYDECK.fnt" "$ws/"
old_script() { printf '@echo off\r\ntouch %s\r\nPOV\r\n' "$work/OLD-RAN" > "$ws/CTRL.BAT"; }

# A stand-in RAYDECK: a shell script that does what its first argument says.
cat > "$work/standin" <<'STANDIN'
#!/usr/bin/env bash
case "$1" in
  fail) printf '@echo off\r\ntouch NEW-RAN\r\nPOV\r\n' > ctrl.bat; exit 3 ;;
  crash) kill -SEGV $$ ;;
  nothing) exit 0 ;;
esac
STANDIN
chmod +x "$work/standin"

for case in "fail 3" "crash 139"; do
  set -- $case
  old_script
  run_pov --program "$work/standin $1" "$ws"
  [ "$status" -eq "$2" ] || fail "$1: pov exited $status, not $2"
  [ ! -e "$work/OLD-RAN" ] || fail "$1: the old CTRL.BAT ran"
  [ ! -e "$ws/NEW-RAN" ] || fail "$1: the failed program's CTRL.BAT ran"
  grep -q "no CTRL.BAT is run" "$work/pov.log" || fail "$1: no clear message"
done
grep -q "signal 11" "$work/pov.log" || fail "the crash is not reported as one"

old_script
run_pov --program "$work/standin nothing" "$ws"
[ "$status" -eq 1 ] || fail "a program that wrote nothing: pov exited $status"
[ ! -e "$work/OLD-RAN" ] || fail "the old CTRL.BAT ran after a program that wrote nothing"
grep -q "without writing CTRL.BAT" "$work/pov.log" || fail "no clear message for a missing script"

# The replay driver's run that stops without a hand-off writes nothing either.
old_script
turns 'poll 0 1 1'
run_pov --program "$work/turn" "$ws"
[ "$status" -eq 1 ] && [ ! -e "$work/OLD-RAN" ] || fail "a stopped RAYDECK: status $status"

# The interpreter through the host's shell. Turn 1 writes a script, turn 2 the quit script.
cat > "$work/scripted" <<STANDIN
#!/usr/bin/env bash
if [ ! -e "$work/turned" ]; then
  touch "$work/turned"
  printf '%s\r\n' \
    '@echo off' \
    'REM touch $work/REM-RAN' \
    'SET Greeting=hello' \
    'set TARGET=%greeting%-%%PCT%%.TXT' \
    'ECHO [%GREETING%] 100%%' \
    'CD SUB FOLDER\\NOWHERE' \
    'CD SUB~L6KG' \
    'PWD > ..\\WHERE.TXT' \
    'ECHO *.TXT > ..\\LISTED.TXT' \
    'ECHO %TARGET% > ..\\ECHOED.TXT' \
    'TOUCH ..\\%TARGET%' \
    'sh -c "kill -INT 0; sleep 5"' \
    'TOUCH ..\\AFTER-INT.TXT' \
    'C:\\NO\\SUCH\\PROGRAM X' \
    'SET TARGET=' \
    'ECHO [%TARGET%]' \
    '@echo on' \
    'ECHO shown' \
    'POV' \
    'touch $work/AFTER-POV' > ctrl.bat
else
  printf '@echo on\r\n' > ctrl.bat
fi
STANDIN
chmod +x "$work/scripted"
run_pov --program "$work/scripted" "$ws"
[ "$status" -eq 0 ] || fail "the scripted cycle: pov exited $status"
expected="[hello] 100%
Invalid directory
Bad command or file name
[]
$ws/Sub Folder>ECHO shown
shown
$ws/Sub Folder>POV"
[ "$(grep -v '^$' "$work/pov.log")" = "$expected" ] || fail "the interpreter printed something else"
[ -z "$(find "$ws" -iname pwned)" ] || fail "a file name ran as a command"
[ "$(cat "$ws/listed.txt")" = "$ws/Sub Folder/\$(touch PWNED).txt $ws/Sub Folder/One.txt $ws/Sub Folder/a b.txt $ws/Sub Folder/two.TXT" ] || fail "the mask matched: $(cat "$ws/listed.txt")"
[ ! -e "$work/REM-RAN" ] || fail "a REM line ran"
[ "$(cat "$ws/where.txt")" = "$ws/Sub Folder" ] || fail "CD through the alias: $(cat "$ws/where.txt")"
[ "$(cat "$ws/echoed.txt")" = "hello-%PCT%.TXT" ] || fail "a redirected ECHO wrote '$(cat "$ws/echoed.txt")'"
[ -e "$ws/hello-%pct%.txt" ] || fail "a new file is not named in lower case: $(ls "$ws")"
[ -e "$ws/after-int.txt" ] || fail "Ctrl+C stopped more than its command"
[ ! -e "$work/AFTER-POV" ] || fail "a line after POV ran"
echo "old scripts never ran; SET, %NAME%, ECHO, REM, CD, Ctrl+C and POV behaved"
