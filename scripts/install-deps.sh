#!/usr/bin/env bash
# Installs the Debian packages RAYDECK needs, when they are missing.
#   scripts/install-deps.sh run    what building and running RAYDECK needs
#   scripts/install-deps.sh test   that, and what the tests, benchmarks and fuzzers need
set -euo pipefail

run_packages=(cmake make g++ pkg-config libsdl2-dev libsdl2-image-dev libpng-dev zlib1g-dev
              libvterm-dev console-setup-linux povray less)
test_packages=(googletest libgtest-dev libbenchmark-dev xvfb xauth xdotool x11-utils imagemagick
               povray-examples clang libclang-rt-14-dev openssh-server openssh-client parallel
               rsync perl procps bc dosbox desktop-file-utils mandoc lintian dpkg-dev file fakeroot vim nano)

case "${1:-run}" in
  run) wanted=("${run_packages[@]}") ;;
  test) wanted=("${run_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: $0 run|test" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
  [ "$status" = "installed" ] || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "RAYDECK needs these Debian packages; please install them as root:" >&2
  echo "  apt-get install ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
