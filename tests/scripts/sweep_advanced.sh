#!/usr/bin/env bash
# labels: slow
# Every scene of Debian's advanced POV-Ray examples, chosen in the POV picker page by page and
# rendered at 80 X 50 through the whole cycle (pov, RAYDECK as the replay driver, the real
# povray), gives the image povray gives when it is run directly with the same switches on the
# host file.
#
# One cycle per folder: the top folder, then each sub-folder with scenes (its POV FILES and INC
# FILES entries both point at it, so the scene's own include files and images are found). In
# each cycle turn k opens the picker, pages down to the k-th name, picks it, accepts and renders;
# a last turn quits. The cycles and the direct renders run side by side, a few at a time.
# POVRAY.EXE's folder holds a povray that notes the switches it gets and runs the real one, so
# that each image is matched with its scene and the switches are checked word for word.
#
# What the comparison needs to be fair:
# - povray runs on one thread on both sides (POVINI names an INI file that reads the system one
#   and adds Work_Threads=1): with several threads the radiosity scenes (balcony, stackerday,
#   stackernight, object_pattern) and the crand-textured mist differ from one run to the next.
# - POV-Ray's Targa has a TGA 2.0 extension area with the date and time of the render and the
#   job time; those 18 bytes may differ, every other byte must not.
# - diffuse_back.pov is left out: it takes povray about 460 s at 80 X 50 with 15 threads. The
#   top folder's POV FILES entry is a folder of links to everything else in advanced/.
# - cliche.pov maps the image "sign" that sign.pov renders (its own note: render SIGN.POV
#   first). That cycle renders SIGN, then CLICHE, with INC FILES at the images folder where
#   sign.tga landed; the direct cliche reads the direct sign.tga the same way.
source "$(dirname "$0")/launcher_common.bash"
command -v povray >/dev/null || fail "povray is not installed (scripts/install-deps.sh installs it)"
examples=/usr/share/doc/povray/examples/advanced
[ -d "$examples" ] || fail "$examples is missing (the povray-examples package)"
unset DISPLAY WAYLAND_DISPLAY
left_out=(diffuse_back.pov)
# The switches the launcher gives POV-Ray 3.7 for the starter settings at 80 X 50: its own "-d",
# then POVRAYOPT ("+ft -c +x +v -d +q9 +a.30 +w80 +h50 +l" and INC FILES, the threshold as 3.7
# reads it), then the command's +i and +o.
switches=(-d +ft -c +x +v -d +q9 +a0.30 +w80 +h50)
jobs_at_once=$(nproc)
[ "$jobs_at_once" -gt 6 ] && jobs_at_once=6
started=$(date +%s.%N)

printf 'Include_Ini=/etc/povray/3.7/povray.ini\nWork_Threads=1\n' > "$work/one-thread.ini"
export POVINI="$work/one-thread.ini"

# The same bytes but for the date and time stamp and the job time in the TGA 2.0 extension
# area, which the footer's first word locates.
tga_same() {
  local a=$1 b=$2 size extension
  [ -f "$a" ] && [ -f "$b" ] || return 1
  size=$(stat -c %s "$a")
  [ "$size" = "$(stat -c %s "$b")" ] || return 1
  extension=$(od -An -tu4 -j$((size - 26)) -N4 "$a" | tr -d ' ')
  { cmp -l "$a" "$b" || true; } | awk -v e="$extension" '
    { o = $1 - 1; if (!((o >= e + 367 && o < e + 379) || (o >= e + 420 && o < e + 426))) { bad = 1; exit } }
    END { exit bad }'
}

# The scenes of a host folder as DOS lists them (*.POV, any case), host names.
scenes_in() {
  local name
  for name in "$1"/*; do
    [ -f "$name" ] || continue
    name=${name##*/}
    case "${name,,}" in *.pov) ;; *) continue ;; esac
    printf '%s\n' "$name"
  done
}

# The passes: name, folder under advanced/ (empty: the top folder), INC FILES (empty: the
# starter's include folder; IMAGES: the workspace's images folder; else the scenes' own folder),
# and the picker positions of its turns in order (empty: 1 to N).
passes=()
pass_folder=() pass_inc=() pass_order=()
add_pass() { passes+=("$1"); pass_folder+=("$2"); pass_inc+=("$3"); pass_order+=("$4"); }
add_pass top "" "" ""
for folder in "$examples"/*/; do
  folder=${folder%/}
  name=${folder##*/}
  [ -n "$(scenes_in "$folder")" ] || continue
  if [ "$name" = cliche ]; then
    add_pass cliche cliche IMAGES "2 1"
  else
    add_pass "$name" "$name" scenes ""
  fi
done

# Names of the top folder for the picker: links to every entry but the scenes left out.
top_links="$work/top-links"
mkdir -p "$top_links"
for entry in "$examples"/*; do
  skip=0
  for name in "${left_out[@]}"; do [ "${entry##*/}" = "$name" ] && skip=1; done
  [ "$skip" -eq 1 ] || ln -s "$entry" "$top_links/${entry##*/}"
done

host_folder_of() {  # the host folder of pass $1's scenes
  if [ -z "${pass_folder[$1]}" ]; then echo "$top_links"; else echo "$examples/${pass_folder[$1]}"; fi
}

# One cycle of pass $1 in its own workspace; leaves pov.log, and "ok" or the problem in result.
run_cycle() {
  local i=$1 name=${passes[$1]} base="$work/pass-${passes[$1]}"
  local ws="$base/ws" turns="$base/turns" host count order k n position page row script
  mkdir -p "$turns"
  cat > "$base/turn" <<TURN
#!/usr/bin/env bash
n=\$(cat "$turns/next"); echo \$((n + 1)) > "$turns/next"
[ -f "$turns/\$n" ] || { echo "no replay script for turn \$n" >&2; exit 99; }
status=0
"$replay" "$turns/\$n" || status=\$?
# The DOS name of the scene the turn picked, as the settings store it.
dd if=raydeck.cfg bs=1 skip=408 count=8 status=none > "$turns/\$n.selected" 2>/dev/null
exit \$status
TURN
  chmod +x "$base/turn"
  # First use: the starter workspace, then QUIT at once.
  echo 'click 600 462' > "$turns/1"
  echo 1 > "$turns/next"
  setsid -w "$pov" --program "$base/turn" "$ws" > "$base/start.log" 2>&1 < /dev/null ||
    { echo "pov on a new workspace failed: $(tail -3 "$base/start.log")" > "$base/result"; return; }
  if [ "$name" = top ]; then ln -s "$top_links" "$ws/advanced"; else ln -s "$examples" "$ws/advanced"; fi
  # POVRAY.EXE's folder holds a povray that notes its arguments and runs the real one.
  mkdir -p "$ws/bin" "$base/calls"
  cat > "$ws/bin/povray" <<SHIM
#!/bin/sh
n=\$(ls "$base/calls" | wc -l)
printf '%s\\n' "\$@" > "$base/calls/\$((n + 1))"
exec "$(command -v povray)" "\$@"
SHIM
  chmod +x "$ws/bin/povray"
  set_cfg_field "$ws" 240 "$(printf '%-48s' BIN)"
  local pov_entry="ADVANCED"
  [ -n "${pass_folder[$i]}" ] && pov_entry="ADVANCED\\${pass_folder[$i]^^}"
  set_cfg_field "$ws" 0 "$(printf '%-48s' "$pov_entry")"
  case "${pass_inc[$i]}" in
    IMAGES) set_cfg_field "$ws" 48 "$(cfg_field "$ws" 192 48)" ;;
    scenes) set_cfg_field "$ws" 48 "$(printf '%-48s' "$pov_entry")" ;;
  esac
  set_cfg_field "$ws" 402 ' 0'  # 80 X 50
  host=$(host_folder_of "$i")
  count=$(scenes_in "$host" | wc -l)
  order=${pass_order[$i]:-$(seq -s ' ' 1 "$count")}
  n=1
  for position in $order; do
    page=$(((position - 1) / 10))
    row=$(((position - 1) % 10 + 1))
    script='click 50 10'
    for ((k = 0; k < page; k++)); do script+=$'\nclick 80 202'; done
    script+=$'\n'"click 57 $((15 * row + 34))"$'\nclick 35 222\nclick 550 400'
    printf '%s\n' "$script" > "$turns/$n"
    echo "$position" > "$turns/$n.position"
    n=$((n + 1))
  done
  echo 'click 600 462' > "$turns/$n"
  echo 1 > "$turns/next"
  local status=0
  setsid -w "$pov" --program "$base/turn" "$ws" > "$base/pov.log" 2>&1 < /dev/null || status=$?
  if [ "$status" -ne 0 ]; then echo "pov exited $status" > "$base/result"; return; fi
  [ "$(($(cat "$turns/next") - 1))" -eq "$n" ] || { echo "RAYDECK ran $(($(cat "$turns/next") - 1)) times, not $n" > "$base/result"; return; }
  [ "$(cat "$ws/ctrl.bat")" = $'@echo on\r' ] || { echo "the last script is not the quit script" > "$base/result"; return; }
  echo ok > "$base/result"
}

# Direct renders of pass $1's scenes (in the pass's order) into direct/NAME/.
run_direct() {
  local i=$1 name=${passes[$1]} out="$work/direct/${passes[$1]}" host scene inc
  mkdir -p "$out"
  host=$(host_folder_of "$i")
  case "${pass_inc[$i]}" in
    "") inc="$work/pass-top/ws/include" ;;  # the starter's folder; these scenes need none of it
    IMAGES) inc="$out" ;;
    *) inc="$host" ;;
  esac
  local scenes
  mapfile -t scenes < <(scenes_in "$host")
  [ "$name" = cliche ] && scenes=(sign.pov cliche.pov)
  for scene in "${scenes[@]}"; do
    scene=$(realpath "$host/$scene")
    local stem=${scene##*/}
    stem=${stem%.*}
    (cd "$out" && povray "${switches[@]}" "+l$inc" "+i$scene" "+o$out/$stem.tga" > "$out/$stem.log" 2>&1) ||
      echo "$scene: povray exited $? ($(grep -m1 -i error "$out/$stem.log"))" >> "$work/direct/problems"
  done
}

throttle() { while [ "$(jobs -rp | wc -l)" -ge "$jobs_at_once" ]; do wait -n || true; done; }

# The top cycle first: it is the longest. Its workspace's include folder also serves the
# direct renders of the top folder, so those wait for its starter workspace.
mkdir -p "$work/direct"
for i in "${!passes[@]}"; do throttle; run_cycle "$i" & done
for i in "${!passes[@]}"; do
  if [ "${passes[$i]}" = top ]; then
    until [ -d "$work/pass-top/ws/include" ] || [ -f "$work/pass-top/result" ]; do sleep 0.2; done
  fi
  throttle
  run_direct "$i" &
done
wait
cycles_done=$(date +%s.%N)

# The checks, pass by pass.
identical=0 total=0 problems=()
[ -f "$work/direct/problems" ] && problems+=("direct renders: $(cat "$work/direct/problems")")
for i in "${!passes[@]}"; do
  name=${passes[$i]} base="$work/pass-${passes[$i]}"
  if [ "$(cat "$base/result" 2>/dev/null)" != ok ]; then
    problems+=("$name: $(cat "$base/result" 2>/dev/null || echo 'no result')")
    echo "--- $name pov output (tail)"; tail -20 "$base/pov.log" 2>/dev/null || true
    continue
  fi
  grep -q "Failed to parse" "$base/pov.log" && problems+=("$name: POV-Ray did not take a switch")
  # Each render's switches, scene and image, in turn order, as povray received them.
  host=$(host_folder_of "$i")
  mapfile -t expected < <(scenes_in "$host" | while read -r s; do realpath "$host/$s"; done | LC_ALL=C sort)
  calls=$(ls "$base/calls" | wc -l)
  inputs=() outputs=()
  for ((t = 1; t <= calls; t++)); do
    mapfile -t args < "$base/calls/$t"
    inc=${args[10]#+l} scene=${args[11]#+i} image=${args[12]#+o}
    if [ "${#args[@]}" -ne 13 ] || [ "${args[*]:0:10}" != "${switches[*]}" ] || [ "${args[10]:0:2}" != +l ] ||
       [ "${args[11]:0:2}" != +i ] || [ "${args[12]:0:2}" != +o ]; then
      problems+=("$name: povray got ${args[*]}")
      continue 2
    fi
    case "${pass_inc[$i]}" in
      "") want_inc="$base/ws/include" ;;
      IMAGES) want_inc="$base/ws/images" ;;
      *) want_inc="$host" ;;
    esac
    [ "$(realpath "$inc")" = "$(realpath "$want_inc")" ] || problems+=("$name: the library path is $inc, not $want_inc")
    inputs+=("$(realpath "$scene")") outputs+=("$image")
  done
  mapfile -t rendered < <(printf '%s\n' "${inputs[@]}" | LC_ALL=C sort)
  if [ "${expected[*]}" != "${rendered[*]}" ]; then
    problems+=("$name: rendered ${rendered[*]##*/}, not each of ${expected[*]##*/} once")
    continue
  fi
  # The picker's order: the names at positions 1..N are sorted as DOS sorts them.
  by_position=()
  for ((t = 1; t <= ${#outputs[@]}; t++)); do
    by_position[$(cat "$base/turns/$t.position")]=$(sed 's/ *$//' "$base/turns/$t.selected")
  done
  sorted=$(printf '%s\n' "${by_position[@]^^}" | LC_ALL=C sort)
  [ "$(printf '%s\n' "${by_position[@]^^}")" = "$sorted" ] || problems+=("$name: the picker's order is ${by_position[*]}")
  for ((t = 0; t < ${#outputs[@]}; t++)); do
    scene=${inputs[$t]}
    stem=${scene##*/}
    stem=${stem%.*}
    total=$((total + 1))
    # The image takes the scene's host name (a plain DOS name's new file is in lower case).
    if [ "${outputs[$t]##*/}" != "$stem.tga" ] && [ "${outputs[$t]##*/}" != "${stem,,}.tga" ]; then
      problems+=("$name: the image of ${scene##*/} is ${outputs[$t]##*/}")
    fi
    if [ "$(tga_size "${outputs[$t]}" 2>/dev/null)" != 80x50 ] || [ "$(tga_type "${outputs[$t]}")" != 2 ]; then
      problems+=("$name: ${outputs[$t]##*/} ($stem) is not an 80x50 uncompressed Targa")
    elif tga_same "${outputs[$t]}" "$work/direct/$name/$stem.tga"; then
      identical=$((identical + 1))
      echo "  ${scene#"$examples"/} as ${outputs[$t]##*/}: identical" >> "$work/identical"
    else
      problems+=("$name: ${outputs[$t]##*/} differs from povray's own render of ${scene#"$examples"/}")
    fi
  done
done
[ -f "$work/identical" ] && cat "$work/identical"
echo "sweep: $identical of $total images identical to povray's own, rendered in" \
     "$(awk -v a="$started" -v b="$cycles_done" 'BEGIN { printf "%.0f", b - a }') s by ${#passes[@]} cycles" \
     "($jobs_at_once jobs at a time); left out: ${left_out[*]} (over 20 s at 80 X 50)"
if [ "${#problems[@]}" -gt 0 ]; then
  printf 'FAIL: %s\n' "${problems[@]}"
  exit 1
fi
[ "$total" -gt 0 ] || fail "no image was compared"
