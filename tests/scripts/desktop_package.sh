#!/usr/bin/env bash
# labels: slow
# The Debian package: cpack builds it from the build tree, lintian finds no error in it, its
# dependencies name povray and the libraries the binaries link, its binaries are stripped.
# As root, and only where no raydeck package is installed already, dpkg installs it, the
# installed pov answers --version and runs one render cycle with POV-Ray from the installed
# files on a fresh workspace, and dpkg removes it again whatever happened.
source "$(dirname "$0")/launcher_common.bash"
command -v dpkg >/dev/null || { echo "SKIPPED: dpkg is missing, so no Debian package can be built or installed"; exit 0; }
for tool in dpkg-deb dpkg-shlibdeps lintian file; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps.sh test installs it)"
done
version=$(sed -n 's/^project(raydeck VERSION \([^ )]*\).*/\1/p' "$RAYDECK_SOURCE_DIR/CMakeLists.txt")

cpack --config "$RAYDECK_BINARY_DIR/CPackConfig.cmake" -B "$work/package" > "$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work/package"/raydeck_"$version"_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || { cat "$work/cpack.log"; fail "no raydeck_${version}_*.deb"; }

lintian "$deb" > "$work/lintian.log" 2>&1 || true
grep -q '^E: ' "$work/lintian.log" && { cat "$work/lintian.log"; fail "lintian reports errors"; }
grep '^[WI]: ' "$work/lintian.log" || true

depends=$(dpkg-deb -f "$deb" Depends)
for needed in povray libsdl2 libpng16 libc6; do
  grep -q "$needed" <<<"$depends" || fail "Depends lacks $needed: $depends"
done
for field in Section:graphics Priority:optional; do
  [ "$(dpkg-deb -f "$deb" "${field%%:*}")" = "${field#*:}" ] || fail "the package's ${field%%:*} is not ${field#*:}"
done
mkdir "$work/unpacked"
dpkg-deb -x "$deb" "$work/unpacked"
for f in usr/bin/pov usr/bin/raydeck usr/bin/raydeck-replay usr/share/applications/raydeck.desktop \
         usr/share/icons/hicolor/48x48/apps/raydeck.png usr/share/icons/hicolor/128x128/apps/raydeck.png \
         usr/share/man/man1/pov.1.gz usr/share/man/man1/raydeck.1.gz usr/share/man/man1/raydeck-replay.1.gz \
         usr/share/doc/raydeck/copyright usr/share/doc/raydeck/changelog.gz usr/share/raydeck/RAYDECK.fnt \
         usr/share/raydeck/raydeck.hlp usr/share/raydeck/starter/scenes/marbles.pov; do
  [ -s "$work/unpacked/$f" ] || fail "the package lacks /$f"
done
for program in pov raydeck raydeck-replay; do
  file "$work/unpacked/usr/bin/$program" | grep -q ', stripped' || fail "/usr/bin/$program is not stripped"
done
echo "built $(basename "$deb"): lintian without errors, Depends: $depends"

if [ "$(id -u)" -ne 0 ]; then
  echo "SKIPPED installing: only root may install the package with dpkg"
  exit 0
fi
installed=$(dpkg-query -W -f='${db:Status-Status}' raydeck 2>/dev/null || true)
if [ -n "$installed" ] && [ "$installed" != not-installed ]; then
  echo "SKIPPED installing: a raydeck package is on this machine already ($installed); it is left alone"
  exit 0
fi
# From here on the package is removed at exit, whatever fails.
remove_package() { dpkg -r raydeck > "$work/remove.log" 2>&1 || { echo "dpkg -r failed:"; cat "$work/remove.log"; }; }
trap 'remove_package; rm -rf "$work"' EXIT
dpkg -i "$deb" > "$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg -i"; }

[ "$(/usr/bin/pov --version)" = "pov (RAYDECK) $version" ] || fail "/usr/bin/pov --version printed: $(/usr/bin/pov --version)"

# One render cycle from the installed files: a fresh workspace filled from /usr/share/raydeck,
# the installed raydeck-replay selects 80 X 50 and presses RENDER, POV-Ray renders, and the
# next turn quits.
command -v povray >/dev/null || fail "povray is not installed (it is a dependency of the package)"
unset DISPLAY WAYLAND_DISPLAY
export XDG_DATA_HOME="$work/data" VISUAL=nano
pov=/usr/bin/pov replay=/usr/bin/raydeck-replay
turns $'click 497 177\nclick 550 400' 'click 600 462'
run_pov --program "$work/turn"
[ "$status" -eq 0 ] || fail "the installed pov exited $status"
[ "$(turns_run)" -eq 2 ] || fail "RAYDECK ran $(turns_run) times, not 2"
cmp -s "$work/data/raydeck/RAYDECK.fnt" /usr/share/raydeck/RAYDECK.fnt || fail "the workspace's font is not the installed one"
image="$work/data/raydeck/images/marbles.tga"
[ -f "$image" ] || fail "no image: $(ls "$work/data/raydeck/images")"
[ "$(tga_size "$image")" = "80x50" ] || fail "the image is $(tga_size "$image")"

remove_package
trap 'rm -rf "$work"' EXIT
[ ! -e /usr/bin/pov ] || fail "/usr/bin/pov is still there after dpkg -r"
echo "installed, rendered marbles.tga 80x50 with /usr/bin/pov, removed"
