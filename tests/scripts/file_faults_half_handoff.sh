#!/usr/bin/env bash
# A hand-off left half done: RAYDECK writes its new CTRL.BAT, then saving raydeck.cfg fails (the
# file size limit stands in for a full disk). The program reports raydeck.cfg and exits 1, the
# old record stays as it was, and pov does not run the script of a run that failed.
source "$(dirname "$0")/launcher_common.bash"
ws="$work/ws"
mkdir -p "$ws"
cp "$RAYDECK_DATA_DIR/RAYDECK.fnt" "$ws/"

# A first turn makes the record; batch button 1 then gets a line that leaves a mark.
turns 'click 600 462'
run_pov --program "$work/turn" "$ws"
[ "$status" -eq 0 ] || fail "the first turn: pov exited $status"
set_cfg_field "$ws" 442 "$(printf '%-80s' 'TOUCH HALF.TXT')"
cp "$ws/raydeck.cfg" "$work/old.cfg"

# The next turn toggles WRITE TO FILE and presses batch button 1 with writes above 10240 bytes
# refused: the script is written, the 36150-byte record is not.
printf 'click 497 142\nclick 105 57\n' > "$work/batch.script"
cat > "$work/limited" <<LIMITED
#!/usr/bin/env bash
trap '' XFSZ
ulimit -f 20
exec "$replay" "$work/batch.script"
LIMITED
chmod +x "$work/limited"
run_pov --program "$work/limited" "$ws"
[ "$status" -eq 1 ] || fail "pov exited $status, not the program's 1"
grep -q '^raydeck: raydeck.cfg: File too large$' "$work/pov.log" || fail "the failure does not name raydeck.cfg"
grep -q 'no CTRL.BAT is run' "$work/pov.log" || fail "pov does not say that it runs no script"
grep -q 'TOUCH HALF.TXT' "$ws/ctrl.bat" || fail "the new script was not written: $(cat "$ws/ctrl.bat")"
! ls "$ws" | grep -q -i -x 'half.txt' || fail "the script of the failed run was run"
cmp -s "$ws/raydeck.cfg" "$work/old.cfg" || fail "raydeck.cfg changed after its failed save"
# pov adds the starter workspace's folders; the failed save leaves no temporary file.
leftovers=$(ls -A "$ws" | grep '^\.' || true)
[ -z "$leftovers" ] || fail "files left behind: $leftovers"
echo "half-done hand-off reported, old record kept, its script not run"
