#!/usr/bin/env bash
# Builds RAYDECK and starts the launcher pov on RAYDECK's starter workspace (or on the folder
# given): RAYDECK, the scripts it hands off, POV-Ray, and RAYDECK again, until QUIT.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/scripts/install-deps.sh" run
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRAYDECK_TESTS=OFF >/dev/null
cmake --build "$here/build" -j"$(nproc)"
exec "$here/build/bin/pov" "$@"
