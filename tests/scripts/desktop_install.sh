#!/usr/bin/env bash
# `cmake --install` into a fresh prefix gives a desktop citizen: the programs, the menu entry
# (valid, running an installed program, naming the installed icon), the icon at every size of
# the hicolor theme in the panel's own colours, the manual pages (lint-clean, compressed
# without a time stamp, carrying the version and what each must tell), the copyright and
# changelog; and --version and --help answer with the version of the top CMakeLists.txt.
source "$(dirname "$0")/launcher_common.bash"
for tool in desktop-file-validate mandoc convert; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps.sh test installs it)"
done
version=$(sed -n 's/^project(raydeck VERSION \([^ )]*\).*/\1/p' "$RAYDECK_SOURCE_DIR/CMakeLists.txt")
[ -n "$version" ] || fail "no version in the top CMakeLists.txt"
prefix="$work/prefix"
cmake --install "$RAYDECK_BINARY_DIR" --prefix "$prefix" > "$work/install.log" 2>&1 || { cat "$work/install.log"; fail "install"; }

sizes="16 32 48 64 128 256"
pages="pov raydeck raydeck-replay"
expected="bin/pov bin/raydeck-replay share/applications/raydeck.desktop share/doc/raydeck/copyright
          share/doc/raydeck/changelog.gz share/raydeck/RAYDECK.fnt share/raydeck/raydeck.hlp"
for size in $sizes; do expected+=" share/icons/hicolor/${size}x${size}/apps/raydeck.png"; done
for page in $pages; do expected+=" share/man/man1/$page.1.gz"; done
[ -e "$RAYDECK_BINARY_DIR/src/platform/sdl/raydeck" ] && expected+=" bin/raydeck"
for f in $expected; do [ -s "$prefix/$f" ] || fail "not installed: $f"; done

# The menu entry.
entry="$prefix/share/applications/raydeck.desktop"
report=$(desktop-file-validate "$entry" 2>&1) || true
[ -z "$report" ] || fail "desktop-file-validate: $report"
field() { sed -n "s/^$1=//p" "$entry"; }
[ -x "$prefix/bin/$(field Exec)" ] || fail "the entry runs '$(field Exec)', which is not installed in bin/"
[ "$(field Terminal)" = false ] || fail "the entry asks for a terminal"
[ -e "$prefix/share/icons/hicolor/48x48/apps/$(field Icon).png" ] || fail "the entry's icon '$(field Icon)' is not installed"
[ -n "$(field StartupWMClass)" ] || fail "the entry has no StartupWMClass"

# The icons: each PNG as large as its folder says, with colours only from the panel's palette
# (the colour registers of a main-screen shot).
(cd "$work" && cp "$prefix/share/raydeck/RAYDECK.fnt" . && printf 'shot main.png\n' > shot.txt &&
  "$prefix/bin/raydeck-replay" shot.txt > /dev/null) || fail "no shot of the main screen"
plte=$(grep -obUa PLTE "$work/main.png" | head -1 | cut -d: -f1)
panel_colours=$(od -An -v -tu1 -j $((plte + 4)) -N 48 "$work/main.png" | tr -s ' \n' ' ' |
  awk '{ for (i = 1; i <= NF; i += 3) printf "%d,%d,%d\n", $i, $(i+1), $(i+2) }' | sort -u)
[ "$(wc -l <<<"$panel_colours")" -ge 10 ] || fail "the shot's palette reads as: $panel_colours"
for size in $sizes; do
  png="$prefix/share/icons/hicolor/${size}x${size}/apps/raydeck.png"
  [ "$(identify -format '%wx%h' "$png")" = "${size}x${size}" ] || fail "the $size px icon is $(identify -format '%wx%h' "$png")"
  colours=$(convert "$png" -alpha off -unique-colors -depth 8 txt:- | sed -n 's/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/\1,\2,\3/p' | sort -u)
  strange=$(comm -23 <(echo "$colours") <(echo "$panel_colours"))
  [ -z "$strange" ] || fail "the $size px icon has colours the panel has not: $strange"
done

# The manual pages.
for page in $pages; do
  file="$prefix/share/man/man1/$page.1.gz"
  report=$(mandoc -Tlint -Wwarning "$file" 2>&1) || true
  [ -z "$report" ] || fail "mandoc lint of $page(1): $report"
  [ "$(od -An -tu1 -j4 -N4 "$file" | tr -d ' ')" = 0000 ] || fail "$page.1.gz has a time stamp (not gzip -n)"
  text=$(mandoc -Tascii "$file" | sed "s/.\x08//g")
  grep -q "RAYDECK $version" <<<"$text" || fail "$page(1) does not carry the version $version"
done
# What each page must tell, by page: the words that must appear in it.
while read -r page words; do
  text=$(mandoc -Tascii "$prefix/share/man/man1/$page.1.gz" | sed "s/.\x08//g")
  for word in $words; do grep -q -- "$word" <<<"$text" || fail "$page(1) never mentions $word"; done
done <<'MUST'
pov EXIT.STATUS ENVIRONMENT raydeck.cfg CTRL.BAT RAYDECK.fnt raydeck.hlp render.log XDG_DATA_HOME DISPLAY SDL_VIDEODRIVER --terminal --program --version --help
raydeck EXIT.STATUS raydeck.cfg CTRL.BAT RAYDECK.fnt raydeck.hlp DISPLAY SDL_VIDEODRIVER
raydeck-replay EXIT.STATUS EXAMPLES poll click rclick type key shot --version --help
MUST

# The copyright file is machine-readable, the changelog's latest entry is this version.
head -1 "$prefix/share/doc/raydeck/copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "the copyright file is not in the machine-readable format"
zcat "$prefix/share/doc/raydeck/changelog.gz" | head -1 | grep -q "^raydeck ($version) " || fail "the changelog's latest entry is not $version"

# --version and --help: status 0 and the version; a wrong option: status 2 and the usage.
for program in pov raydeck-replay; do
  for option in --version --help; do
    status=0
    out=$("$prefix/bin/$program" "$option" 2>&1) || status=$?
    [ "$status" -eq 0 ] || fail "$program $option exited $status: $out"
    grep -q "^$program (RAYDECK) $version\$" <<<"$out" || fail "$program $option printed: $out"
  done
  status=0
  "$prefix/bin/$program" --no-such-option > "$work/out" 2> "$work/err" || status=$?
  [ "$status" -eq 2 ] && [ ! -s "$work/out" ] && grep -q "^usage: $program" "$work/err" ||
    fail "$program --no-such-option: status $status, stdout '$(cat "$work/out")', stderr '$(cat "$work/err")'"
done
echo "installed: programs, menu entry, icons at $sizes px, manual pages; version $version"
