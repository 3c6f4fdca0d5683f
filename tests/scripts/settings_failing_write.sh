#!/usr/bin/env bash
# A write of raydeck.cfg that fails (the file size limit stands in for a full disk): the program
# reports the file and the reason, exits 1, and the old raydeck.cfg stays exactly as it was.
set -euo pipefail
replay="$RAYDECK_BINARY_DIR/tools/raydeck-replay"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$RAYDECK_DATA_DIR/RAYDECK.fnt" "$work/"
cd "$work"
# An old record: 36150 bytes of a known pattern.
head -c 36150 /dev/zero | tr '\0' 'A' > raydeck.cfg
cp raydeck.cfg old.cfg
printf 'click 600 460\n' > quit.script

status=0
( trap '' XFSZ; ulimit -f 20; exec "$replay" quit.script ) >out 2>err || status=$?
if [ "$status" -ne 1 ]; then echo "expected exit 1, got $status"; cat out err; exit 1; fi
grep -q 'raydeck.cfg' err || { echo "the report does not name raydeck.cfg:"; cat err; exit 1; }
cmp raydeck.cfg old.cfg || { echo "raydeck.cfg changed after a failed save"; exit 1; }
leftovers=$(ls -A | grep -v -E '^(raydeck.cfg|old.cfg|quit.script|out|err|RAYDECK.fnt|ctrl.bat)$' || true)
[ -z "$leftovers" ] || { echo "files left behind: $leftovers"; exit 1; }
echo "failed save reported and old record kept: $(cat err)"
