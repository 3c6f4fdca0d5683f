#!/usr/bin/env bash
# labels: slow
# A soak of the launcher's cycle: 1,000 turns of pov, each running RAYDECK (the replay driver)
# on a script that flips one switch or picks one output size and presses RENDER, then the
# CTRL.BAT it wrote, whose trace line runs a stand-in povray. Checked against a model of the
# clicks: every turn's raydeck.cfg as the turn starts, the switches every render received, and
# the whole raydeck.cfg at the end (everything not clicked exactly as the starter wrote it).
# pov's resident memory and open descriptors are sampled at every turn and must stay flat; the
# time per turn is reported. With SOAK_THROUGH_WINDOW=1 (soak_window.sh, under Xvfb) pov keeps
# its window for the whole soak, every turn and script on its text screen, and the window must
# stay the same one.
source "$(dirname "$0")/launcher_common.bash"
through_window=${SOAK_THROUGH_WINDOW:-0}
[ "$through_window" = 1 ] || unset DISPLAY WAYLAND_DISPLAY
turns=${SOAK_TURNS:-1000}
ws="$work/ws"
log="$work/turns"

# The program pov runs: the replay driver on the next turn's script. Before it starts it notes
# the turn's raydeck.cfg switches and pov's memory and descriptors (pov is its parent).
cat > "$work/turn" <<TURN
#!/usr/bin/env bash
read -r n < "$log/next"; echo \$((n + 1)) > "$log/next"
while read -r key value unit; do [ "\$key" = VmRSS: ] && rss=\$value; done < /proc/\$PPID/status
fds=(/proc/\$PPID/fd/*)
echo "\$n \$rss \${#fds[@]}" >> "$log/memory"
printf '%s|%s\n' "\$(dd if=raydeck.cfg bs=1 skip=398 count=10 status=none)" \
  "\$(od -An -tx1 -j440 -N2 raydeck.cfg | tr -d ' ')" >> "$log/settings"
[ -f "$log/\$n" ] || { echo "no replay script for turn \$n" >&2; exit 99; }
if [ "$through_window" = 1 ] && [ \$((n % 100)) -eq 2 ]; then
  xdotool search --name '^RAYDECK\$' >> "$log/windows" 2>/dev/null || echo none >> "$log/windows"
fi
exec "$replay" "$log/\$n"
TURN
chmod +x "$work/turn"

# First use: the starter workspace, then QUIT at once.
mkdir -p "$log"
echo 'click 600 462' > "$log/1"
echo 1 > "$log/next"
run_pov --terminal --program "$work/turn" "$ws"
[ "$status" -eq 0 ] || fail "pov on a new workspace exited $status"
cp "$ws/raydeck.cfg" "$work/starter.cfg"

# A stand-in povray in POVRAY.EXE's folder: notes its switches, writes a small image for +ft.
mkdir -p "$ws/bin"
cat > "$ws/bin/povray" <<STANDIN
#!/bin/sh
echo "\$*" >> "$log/calls"
for word; do case "\$word" in +o*) image=\${word#+o} ;; esac; done
case " \$* " in *" +ft "*) echo "image \$*" > "\$image" ;; esac
STANDIN
chmod +x "$ws/bin/povray"
set_cfg_field "$ws" 240 "$(printf '%-48s' BIN)"
cp "$ws/raydeck.cfg" "$work/before.cfg"

# The model. Starter switches: anti-aliasing, write to file and aborts on, continue and video
# while tracing off, 320 X 200. raydeck.cfg holds the first five as numbers in text ("-1",
# " 0") and video while tracing as a 16-bit binary flag.
aa=1 wtf=1 res=2 abort=1 cont=0 dwt=0
flag() { if [ "$1" -eq 1 ]; then printf '%s' -1; else printf '%s' ' 0'; fi; }
binary_flag() { if [ "$1" -eq 1 ]; then printf '\377\377'; else printf '\0\0'; fi; }
state() {
  printf '%s%s %s%s%s|%s' "$(flag $aa)" "$(flag $wtf)" "$res" "$(flag $abort)" "$(flag $cont)" \
    "$([ $dwt -eq 1 ] && echo ffff || echo 0000)"
}
sizes=("+w80 +h50" "+w160 +h100" "+w320 +h200" "+w640 +h400" "+w640 +h480" "+w800 +h600" "+w1024 +h768" "+w320 +h240")
switches() {
  local s
  s="-d $([ $wtf -eq 1 ] && echo +ft || echo -f) $([ $cont -eq 1 ] && echo +c || echo -c)"
  s+=" $([ $abort -eq 1 ] && echo +x || echo -x) $([ $dwt -eq 1 ] && echo '-v +d0T' || echo '+v -d') +q9"
  s+=" $([ $aa -eq 1 ] && echo +a0.30 || echo -a) ${sizes[$res]} +l$ws/include"
  echo "$s +i$ws/scenes/marbles.pov +o$ws/images/marbles.tga"
}
# Turn t's click, from a fixed pseudo-random sequence: one of the five switch marks or one of
# the eight size rows.
marks=(127 142 157 317 332)
seed=12345
: > "$work/expected-settings"
: > "$work/expected-calls"
for ((t = 1; t <= turns; t++)); do
  state >> "$work/expected-settings"
  echo >> "$work/expected-settings"
  seed=$(((seed * 1103515245 + 12345) % 2147483648))
  action=$(((seed >> 16) % 13))
  if [ "$action" -lt 5 ]; then
    y=${marks[$action]}
    case $action in
      0) dwt=$((1 - dwt)) ;; 1) wtf=$((1 - wtf)) ;; 2) aa=$((1 - aa)) ;; 3) abort=$((1 - abort)) ;; 4) cont=$((1 - cont)) ;;
    esac
  else
    res=$((action - 5))
    y=$((177 + 15 * res))
  fi
  [ "$res" -gt 4 ] && dwt=0  # no video while tracing above 640 X 480
  printf 'click 497 %d\nclick 550 400\n' "$y" > "$log/$t"
  switches >> "$work/expected-calls"
done
echo 'click 600 462' > "$log/$((turns + 1))"
echo 1 > "$log/next"
rm -f "$log/memory" "$log/settings" "$log/calls" "$log/windows"

start=$(date +%s%N)
run_pov --program "$work/turn" "$ws"
end=$(date +%s%N)
[ "$status" -eq 0 ] || fail "pov exited $status"
[ "$(($(cat "$log/next") - 1))" -eq $((turns + 1)) ] || fail "RAYDECK ran $(($(cat "$log/next") - 1)) times, not $((turns + 1))"
[ "$(cat "$ws/ctrl.bat")" = $'@echo on\r' ] || fail "the last script is not the quit script"
if [ "$through_window" = 1 ]; then
  windows=$(sort -u "$log/windows" | tr '\n' ' ')
  [ "$(sort -u "$log/windows" | wc -l)" -eq 1 ] && [ "$windows" != "none " ] ||
    fail "not one window for the whole soak: $windows"
  echo "one window for the whole soak: $windows($(wc -l < "$log/windows") samples)"
fi

# Every turn started from the settings the model expects and rendered with its switches.
head -n "$turns" "$log/settings" | diff -q - "$work/expected-settings" > /dev/null ||
  fail "raydeck.cfg at the start of a turn: $(head -n "$turns" "$log/settings" | diff - "$work/expected-settings" | head -5)"
diff -q "$log/calls" "$work/expected-calls" > /dev/null ||
  fail "the switches of a render: $(diff "$log/calls" "$work/expected-calls" | head -5)"
# The last record: the model's switches and size, every other byte as before the soak.
expected="$work/expected.cfg"
cp "$work/before.cfg" "$expected"
printf '%s%s %s%s%s' "$(flag $aa)" "$(flag $wtf)" "$res" "$(flag $abort)" "$(flag $cont)" |
  dd of="$expected" bs=1 seek=398 conv=notrunc status=none
binary_flag $dwt | dd of="$expected" bs=1 seek=440 conv=notrunc status=none
cmp "$ws/raydeck.cfg" "$expected" || fail "raydeck.cfg after the soak: $(cmp -l "$ws/raydeck.cfg" "$expected" | head -5)"
[ "$(stat -c %s "$ws/raydeck.cfg")" -eq 36150 ] || fail "raydeck.cfg is $(stat -c %s "$ws/raydeck.cfg") bytes"

# Memory and descriptors of pov: flat once the first turns are behind it.
read -r first_rss first_fds < <(awk '$1 == 1 { print $2, $3 }' "$log/memory")
read -r early late peak < <(awk -v n="$turns" '
  $1 > 50 && $1 <= 150 { e += $2; ec++ }
  $1 > n - 100 { l += $2; lc++ }
  $2 > peak { peak = $2 }
  END { printf "%d %d %d\n", e / ec, l / lc, peak }' "$log/memory")
fd_counts=$(awk '{ print $3 }' "$log/memory" | sort -u | tr '\n' ' ')
ms=$(awk -v a="$start" -v b="$end" -v n="$((turns + 1))" 'BEGIN { printf "%.1f", (b - a) / 1e6 / n }')
echo "soak: $turns turns and a quit in $(( (end - start) / 1000000 )) ms, $ms ms a turn;" \
     "pov RSS ${first_rss} kB at turn 1, ${early} kB (turns 51-150), ${late} kB (last 100), peak ${peak} kB;" \
     "open descriptors: ${fd_counts}"
# A leak grows with the turns; a descriptor caught open for a moment (the command's terminal
# while the new turn starts) does not: the last hundred turns may hold no more than the first.
read -r early_fds late_fds < <(awk -v n="$turns" '
  $1 > 1 && $1 <= 101 && $3 > e { e = $3 }
  $1 > n - 100 && $3 > l { l = $3 }
  END { printf "%d %d\n", e, l }' "$log/memory")
[ "$late_fds" -le "$early_fds" ] || fail "pov's open descriptors grew across turns: $fd_counts (at most $early_fds in turns 2-101, $late_fds in the last 100)"
[ $((late - early)) -le 64 ] || fail "pov's memory grew by $((late - early)) kB over the soak"
[ $((peak - early)) -le 256 ] || fail "pov's memory peaked at $peak kB"
