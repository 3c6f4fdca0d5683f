# Shared by the render farm's tests (sourced after launcher_common.bash, not run by itself).
# Farm hosts are sshd daemons of this test on loopback ports of their own, with host and user
# keys generated here and a config in the test's folder; GNU parallel reaches them through an
# ssh on PATH that reads the test's ssh config. Every daemon is stopped when the test ends.
# Gives: start_farm_host NAME [nopov], stop_farm_host NAME, $farm (the folder), ssh on PATH;
# host NAME's home is $farm/home_NAME.
command -v povray >/dev/null || fail "povray is not installed (scripts/install-deps.sh installs it)"
command -v parallel >/dev/null || fail "GNU parallel is not installed (scripts/install-deps.sh installs it)"
[ -x /usr/sbin/sshd ] || fail "sshd is not installed (scripts/install-deps.sh installs openssh-server)"
command -v rsync >/dev/null || fail "rsync is not installed (scripts/install-deps.sh installs it)"

farm="$work/farm"
mkdir -p "$farm/bin"
chmod 700 "$farm"
ssh-keygen -q -t ed25519 -N '' -C farm-test -f "$farm/user_key"
ssh-keygen -q -t ed25519 -N '' -C farm-test -f "$farm/host_key"
cp "$farm/user_key.pub" "$farm/authorized_keys"
chmod 600 "$farm/authorized_keys" "$farm/user_key" "$farm/host_key"
: > "$farm/ssh_config"
cat > "$farm/bin/ssh" <<SSH
#!/bin/sh
exec /usr/bin/ssh -F "$farm/ssh_config" "\$@"
SSH
chmod +x "$farm/bin/ssh"
export PATH="$farm/bin:$PATH"
# The privilege separation folder root's sshd needs (the service makes it at boot).
if [ "$(id -u)" -eq 0 ] && [ ! -d /run/sshd ]; then mkdir -p /run/sshd && chmod 755 /run/sshd; fi

farm_daemons=()
stop_farm_hosts() {
  for pid in "${farm_daemons[@]}"; do kill_tree "$pid"; done
  farm_daemons=()
}
# A process and everything it started (sshd's sessions are its children).
kill_tree() {
  local pid=$1 child
  for child in $(ps -o pid= --ppid "$pid" 2>/dev/null); do kill_tree "$child"; done
  kill "$pid" 2>/dev/null || true
}
trap 'stop_farm_hosts; rm -rf "$work"' EXIT
trap 'exit 1' TERM INT HUP   # a test stopped from outside still stops its daemons

# A PATH folder with every program of /usr/bin and /bin but povray: a host without POV-Ray.
make_nopov_path() {
  mkdir -p "$farm/nopov"
  local f
  for f in /usr/local/bin/* /usr/bin/* /bin/*; do
    [ -e "$f" ] || continue
    case "$(basename "$f")" in povray*) continue ;; esac
    [ -e "$farm/nopov/$(basename "$f")" ] || ln -s "$f" "$farm/nopov/$(basename "$f")"
  done
}

# start_farm_host NAME [nopov]: an sshd for NAME on a free loopback port; "nopov" gives its
# sessions a PATH without povray.
start_farm_host() {
  local name=$1 kind=${2:-} port conf tries
  [ "$kind" = nopov ] && make_nopov_path
  for tries in 1 2 3 4 5 6 7 8; do
    port=$((20000 + RANDOM % 30000))
    conf="$farm/sshd_$name.conf"
    cat > "$conf" <<CONF
Port $port
ListenAddress 127.0.0.1
HostKey $farm/host_key
AuthorizedKeysFile $farm/authorized_keys
PidFile $farm/sshd_$name.pid
PermitRootLogin prohibit-password
PubkeyAuthentication yes
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM no
StrictModes no
MaxStartups 100:30:200
MaxSessions 100
CONF
    # A home of the host's own, so that what a render leaves there shows, and tests running
    # side by side never meet.
    mkdir -p "$farm/home_$name"
    if [ "$kind" = nopov ]; then
      echo "SetEnv HOME=$farm/home_$name PATH=$farm/nopov" >> "$conf"
    else
      echo "SetEnv HOME=$farm/home_$name" >> "$conf"
    fi
    echo 'ForceCommand cd "$HOME" && exec "$SHELL" -c "$SSH_ORIGINAL_COMMAND"' >> "$conf"
    /usr/sbin/sshd -D -f "$conf" -E "$farm/sshd_$name.log" &
    local pid=$!
    sleep 0.3
    if kill -0 "$pid" 2>/dev/null; then
      farm_daemons+=("$pid")
      eval "farm_pid_$name=$pid"
      cat >> "$farm/ssh_config" <<CONF
Host $name
  HostName 127.0.0.1
  Port $port
  User $(id -un)
  IdentityFile $farm/user_key
  IdentitiesOnly yes
  StrictHostKeyChecking no
  UserKnownHostsFile /dev/null
  LogLevel ERROR
  BatchMode yes
CONF
      local wait
      for wait in $(seq 1 50); do
        ssh "$name" true 2>/dev/null && return 0
        sleep 0.1
      done
      fail "the farm host $name does not answer on port $port: $(cat "$farm/sshd_$name.log")"
    fi
  done
  fail "no sshd could be started for $name: $(cat "$farm/sshd_$name.log")"
}

# stop_farm_host NAME: the host goes away, its running sessions with it.
stop_farm_host() {
  local var="farm_pid_$1"
  kill_tree "${!var}"
}

# The header (with its ID field) and the pixels of an uncompressed Targa image: what two renders
# of one scene share (the extension area holds the render's date).
tga_pixels() {
  local id width height depth
  id=$(od -An -tu1 -j0 -N1 "$1" | tr -d ' ')
  width=$(od -An -tu2 -j12 -N2 "$1" | tr -d ' ')
  height=$(od -An -tu2 -j14 -N2 "$1" | tr -d ' ')
  depth=$(od -An -tu1 -j16 -N1 "$1" | tr -d ' ')
  head -c $((18 + id + width * height * depth / 8)) "$1" | sha256sum | cut -d' ' -f1
}

# A checksum of every file of a workspace but its images and the files the cycle itself writes
# (farm.txt, CTRL.BAT, raydeck.cfg, render.log), to show nothing was lost.
tree_sum() {
  (cd "$1" && find . -path ./images -prune -o -type f ! -name farm.txt ! -name ctrl.bat ! -name raydeck.cfg ! -name render.log -print0 |
     sort -z | xargs -0 sha256sum)
}
