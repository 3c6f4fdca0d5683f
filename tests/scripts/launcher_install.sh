#!/usr/bin/env bash
# `cmake --install` puts pov and raydeck in bin/ and the fonts, help and starter files in
# share/raydeck; the installed pov finds them there and makes its starter workspace from them.
# Without the data files it says what is missing.
source "$(dirname "$0")/launcher_common.bash"
cmake --install "$RAYDECK_BINARY_DIR" --prefix "$work/prefix" > "$work/install.log" 2>&1 || { cat "$work/install.log"; fail "install"; }
for f in bin/pov bin/raydeck-replay share/raydeck/RAYDECK.fnt share/raydeck/RAYDECK-VGA.fnt share/raydeck/raydeck.hlp \
         share/raydeck/starter/scenes/marbles.pov share/raydeck/starter/include/starter.inc; do
  [ -e "$work/prefix/$f" ] || fail "not installed: $f"
done
if [ -e "$RAYDECK_BINARY_DIR/src/platform/sdl/raydeck" ]; then
  [ -x "$work/prefix/bin/raydeck" ] || fail "raydeck is not installed beside pov"
fi

export XDG_DATA_HOME="$work/data"
printf 'click 600 462\n' > "$work/quit.script"
run_pov_installed() { status=0; "$work/prefix/bin/pov" "$@" > "$work/pov.log" 2>&1 < /dev/null || status=$?; }
run_pov_installed --program "$work/prefix/bin/raydeck-replay $work/quit.script"
[ "$status" -eq 0 ] || fail "the installed pov exited $status"
cmp "$work/data/raydeck/RAYDECK.fnt" "$work/prefix/share/raydeck/RAYDECK.fnt" || fail "the font was not copied"
[ -f "$work/data/raydeck/scenes/rings.pov" ] || fail "no sample scenes in the workspace"

# Another folder, named on the command line.
run_pov_installed --program "$work/prefix/bin/raydeck-replay $work/quit.script" "$work/other"
[ "$status" -eq 0 ] && [ -f "$work/other/raydeck.cfg" ] || fail "pov on another folder: status $status"

# No data files and a workspace without a font: a clear message, no program run.
rm -rf "$work/prefix/share/raydeck"
run_pov_installed --program "$work/prefix/bin/raydeck-replay $work/quit.script" "$work/empty"
[ "$status" -eq 1 ] || fail "without data files pov exited $status"
grep -q "RAYDECK.fnt" "$work/pov.log" || fail "the message does not name the font"
echo "installed pov found its data and made its workspace"
