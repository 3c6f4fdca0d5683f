#!/usr/bin/env bash
# The desktop knows the raydeck window: its X11 class is the StartupWMClass of the menu entry
# (or the class the user set in SDL_VIDEO_X11_WMCLASS), it carries the icon of the hicolor
# theme pixel for pixel, and the programs it starts (DOS SHELL's shell) do not inherit the class
# (nor the Wayland app id set with it).
set -uo pipefail
source "$(dirname "$0")/sdl_session.bash"
need_x_tools
command -v xprop >/dev/null || { echo "SKIPPED: xprop is not installed (scripts/install-deps.sh test installs it)"; exit 0; }
command -v convert >/dev/null || { echo "SKIPPED: ImageMagick is not installed"; exit 0; }
start_xvfb

entry_class=$(sed -n 's/^StartupWMClass=//p' "$RAYDECK_SOURCE_DIR/data/desktop/raydeck.desktop")
[ -n "$entry_class" ] || { echo "the menu entry has no StartupWMClass"; exit 1; }

# The 64 x 64 icon as the ARGB numbers _NET_WM_ICON holds: width, height, then the pixels.
icon_png="$RAYDECK_BINARY_DIR/share/icons/hicolor/64x64/apps/raydeck.png"
expected_icon=$({ echo 64; echo 64; convert "$icon_png" -depth 8 rgba:- | od -An -v -tu1 |
  awk '{ for (i = 1; i <= NF; i++) v[n++] = $i } END { for (i = 0; i < n; i += 4) printf "%.0f\n", v[i+3] * 16777216 + v[i] * 65536 + v[i+1] * 256 + v[i+2] }'; })

# A shell for DOS SHELL (run on the terminal RAYDECK is started from) that records its
# environment and ends at once.
shell="$session_work/record-env"
printf '#!/bin/sh\nenv > "$RAYDECK_TEST_RECORD"\n' > "$shell"
chmod +x "$shell"

# Cases: the class asked for in the environment ("" for none) and the class the window gets.
while read -r asked expected; do
  [ "$asked" = - ] && asked=""
  [ "$expected" = ENTRY ] && expected=$entry_class
  folder=$(new_folder "class-${asked:-none}")
  settings=()
  [ -n "$asked" ] && settings=("SDL_VIDEO_X11_WMCLASS=$asked")
  start_raydeck_on_terminal "$folder" "${settings[@]}" "SHELL=$shell" "RAYDECK_TEST_RECORD=$folder/shell-env"
  class=$(xprop -id "$window" WM_CLASS)
  [ "$class" = "WM_CLASS(STRING) = \"$expected\", \"$expected\"" ] ||
    { echo "asked '${asked}': the window's class is $class, not $expected"; exit 1; }
  icon=$(xprop -id "$window" -notype -f _NET_WM_ICON 32c ' $0+' _NET_WM_ICON | sed 's/^_NET_WM_ICON //' | tr -d ' ' | tr ',' '\n')
  [ "$icon" = "$expected_icon" ] ||
    { echo "the window's icon is not the 64x64 icon: starts $(head -3 <<<"$icon" | tr '\n' ' ')"; exit 1; }
  # DOS SHELL: the shell's environment has no class of ours, or the one the user gave.
  click_centre_then_wait_warp 490 454 555 470
  for i in $(seq 400); do [ -s "$folder/shell-env" ] && break; sleep 0.05; done
  [ -s "$folder/shell-env" ] || { echo "the shell did not run"; cat "$folder/err"; exit 1; }
  inherited=$(sed -n 's/^SDL_VIDEO_X11_WMCLASS=//p' "$folder/shell-env")
  [ "$inherited" = "$asked" ] || { echo "asked '${asked}': the shell inherited the class '$inherited'"; exit 1; }
  ! grep -q '^SDL_VIDEO_WAYLAND_WMCLASS=' "$folder/shell-env" || { echo "the shell inherited the Wayland app id"; exit 1; }
  wait_window_shown
  click_centre 560 454 625 470  # QUIT
  check_hand_off "$folder"
  echo "asked '${asked:-nothing}': class $expected, the 64x64 icon, the shell's environment as it was"
done <<'CASES'
- ENTRY
mine mine
CASES
