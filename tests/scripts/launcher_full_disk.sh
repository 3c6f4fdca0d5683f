#!/usr/bin/env bash
# pov fills a new workspace on a disk too small for it (a small tmpfs, every size from one page
# up to the whole workspace less a page): every file there is whole or missing, nothing hidden
# is left, the failure is reported and RAYDECK is not started; then, with room, the next run
# adds what is missing and the workspace is exactly the one a roomy disk gets. An existing
# record, even an empty one, is never replaced.
source "$(dirname "$0")/launcher_common.bash"
disk="$work/disk"
mkdir -p "$disk"
if ! mount -t tmpfs -o size=1m tmpfs "$disk" 2> "$work/mount.log"; then
  echo "SKIP: mounting a small memory file system is not permitted here ($(cat "$work/mount.log"))"
  exit 0
fi
trap 'umount "$disk" 2>/dev/null; rm -rf "$work"' EXIT
ws="$disk/raydeck"
run_pov() {
  status=0
  timeout 60 setsid -w "$pov" "$@" > "$work/pov.log" 2>&1 < /dev/null || status=$?
}
# A stand-in RAYDECK: notes that it ran and quits.
cat > "$work/standin" <<STANDIN
#!/usr/bin/env bash
echo ran >> "$work/ran"
printf '@echo on\r\n' > ctrl.bat
STANDIN
chmod +x "$work/standin"

# The workspace a disk with room gets, at the same path (the record names its folders).
run_pov --program "$work/standin" "$ws"
[ "$status" -eq 0 ] || fail "the fill with room: pov exited $status"
cp -a "$ws" "$work/reference"
# What the starter files take: all that is used but the page of the stand-in's CTRL.BAT.
used_kib=$(( $(df --output=used -k "$disk" | tail -1 | tr -d ' ') - 4 ))
umount "$disk"
[ "$used_kib" -ge 16 ] || fail "the workspace takes only ${used_kib} KiB"

sizes=0
for (( size = 4; size < used_kib; size += 4 )); do
  mount -t tmpfs -o size=${size}k tmpfs "$disk"
  rm -f "$work/ran"
  run_pov --program "$work/standin" "$ws"
  [ "$status" -eq 1 ] || fail "${size} KiB: pov exited $status, not 1"
  [ ! -e "$work/ran" ] || fail "${size} KiB: RAYDECK was started in a half-filled workspace"
  grep -q "No space left on device" "$work/pov.log" || fail "${size} KiB: the failure is not reported"
  grep -q "is not complete" "$work/pov.log" || fail "${size} KiB: pov does not say the workspace is incomplete"
  # Whatever is there is whole.
  while IFS= read -r -d '' file; do
    cmp -s "$file" "$work/reference/${file#"$ws"/}" || fail "${size} KiB: ${file#"$ws"/} is not whole ($(stat -c %s "$file") bytes)"
  done < <(find "$ws" -type f -print0)
  [ -z "$(find "$ws" -name '.*')" ] || fail "${size} KiB: left behind: $(find "$ws" -name '.*')"
  # With room the next run adds what is missing.
  mount -o remount,size=1m "$disk"
  run_pov --program "$work/standin" "$ws"
  [ "$status" -eq 0 ] && [ -e "$work/ran" ] || fail "${size} KiB, then room: pov exited $status"
  diff -r "$ws" "$work/reference" > "$work/diff.log" || fail "${size} KiB, then room: the workspace differs: $(cat "$work/diff.log")"
  umount "$disk"
  sizes=$((sizes + 1))
done

# An existing record, even an empty one, stays as it is; what else is missing is added.
mount -t tmpfs -o size=1m tmpfs "$disk"
mkdir -p "$ws"
: > "$ws/raydeck.cfg"
run_pov --program "$work/standin" "$ws"
[ "$status" -eq 0 ] || fail "an empty record: pov exited $status"
[ ! -s "$ws/raydeck.cfg" ] || fail "the empty record was replaced"
cmp -s "$ws/raydeck.hlp" "$work/reference/raydeck.hlp" || fail "the help file was not added beside the empty record"
echo "a new workspace on $sizes disk sizes from 4 to $((used_kib - 4)) KiB: whole files or none, then completed"
