# Shared by the launcher's whole-program tests (sourced, not run by itself).
# Gives: $pov, $replay, $work (a fresh folder removed at exit), and helpers.
set -euo pipefail
pov="$RAYDECK_BINARY_DIR/bin/pov"
replay="$RAYDECK_BINARY_DIR/tools/raydeck-replay"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/turns"

fail() { echo "FAIL: $*"; [ -f "$work/pov.log" ] && { echo "--- pov output"; cat "$work/pov.log"; }; exit 1; }

# The replay scripts of the turns to come, one argument each (lines separated by \n): the
# program "$work/turn" runs raydeck-replay on the next one every time pov starts it.
turns() {
  rm -f "$work/turns/"*
  local n=1
  for script in "$@"; do printf '%s\n' "$script" > "$work/turns/$n"; n=$((n + 1)); done
  echo 1 > "$work/turns/next"
  cat > "$work/turn" <<TURN
#!/usr/bin/env bash
n=\$(cat "$work/turns/next"); echo \$((n + 1)) > "$work/turns/next"
date +%s.%N >> "$work/turns/started"
[ -f "$work/turns/\$n" ] || { echo "no replay script for turn \$n" >&2; exit 99; }
exec "$replay" "$work/turns/\$n"
TURN
  chmod +x "$work/turn"
}
turns_run() { echo $(( $(cat "$work/turns/next") - 1 )); }

# Bytes of raydeck.cfg at OFFSET, LENGTH long; and replacing them.
cfg_field() { dd if="$1/raydeck.cfg" bs=1 skip="$2" count="$3" status=none; }
set_cfg_field() { printf '%s' "$3" | dd of="$1/raydeck.cfg" bs=1 seek="$2" conv=notrunc status=none; }

# The width and height of an uncompressed Targa image, and its image type.
tga_size() { od -An -tu2 -j12 -N4 "$1" | awk '{print $1 "x" $2}'; }
tga_type() { od -An -tu1 -j2 -N1 "$1" | tr -d ' '; }

# Runs pov with its output in $work/pov.log; sets $status.
run_pov() {
  status=0
  setsid -w "$pov" "$@" > "$work/pov.log" 2>&1 < /dev/null || status=$?
}
