#!/usr/bin/env bash
# The source folders read bottom-up: every #include "..." under src/ and tools/ names a header in
# the including file's own folder or on a floor below it, never above or beside it. A file in a
# folder on no floor fails too, so a new folder gets its place in the order below.
#
# Floors, lowest first; folders sharing a floor may not include each other:
#   platform, record, toolkit, program, mainscreen, dialogs + browser, core, launcher + tools.
# The SDL backend (src/platform/sdl) includes only the platform floor, but for its main.cpp,
# which starts the program and may include anything up to core.
set -euo pipefail
source_root=${RAYDECK_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}

check_tree() {  # ROOT: prints one line per bad include, returns 1 if there is one
  (cd "$1" && find src tools -type f \( -name '*.h' -o -name '*.cpp' \) -print0 2>/dev/null | sort -z |
    xargs -0 awk '
    BEGIN {
      n = split("platform record toolkit program mainscreen dialogs:browser core launcher:tools", floors, " ")
      for (i = 1; i <= n; ++i) {
        m = split(floors[i], names, ":")
        for (j = 1; j <= m; ++j) rank[names[j]] = i
      }
      rank["sdl"] = rank["platform"] + 0.5
      bad = 0
    }
    # The floor of a path relative to the root: src/FOLDER/..., src/platform/sdl/... or tools/...
    function floor_of(path,   parts) {
      split(path, parts, "/")
      if (parts[1] == "tools") return "tools"
      if (parts[1] != "src") return ""
      if (parts[2] == "platform" && parts[3] == "sdl") return "sdl"
      return (parts[2] in rank && parts[3] != "") ? parts[2] : ""
    }
    function folder_of(path) { sub(/\/[^\/]*$/, "", path); return path }
    function report(message) { printf "%s:%d: %s\n", relative, FNR, message; bad = 1 }
    FNR == 1 {
      relative = FILENAME
      here = floor_of(relative)
      if (here == "") { printf "%s: in a folder on no floor; give it a place in %s\n", relative, script; bad = 1 }
    }
    /^[ \t]*#[ \t]*include[ \t]*"/ && here != "" {
      header = $0
      sub(/^[^"]*"/, "", header); sub(/".*$/, "", header)
      # "../" would step past the floors; a header beside the including file is its own folder.
      if (header ~ /(^|\/)\.\.\//) { report("includes \"" header "\": name headers from src/, not by \"../\""); next }
      if (system("test -f \"" folder_of(relative) "/" header "\"") == 0) next
      if (system("test -f \"src/" header "\"") != 0) { report("includes \"" header "\", found neither beside it nor under src/"); next }
      there = floor_of("src/" header)
      if (there == "") { report("includes \"" header "\", from a folder on no floor"); next }
      if (there == here) next
      if (here == "sdl" && relative ~ /\/main\.cpp$/ && rank[there] <= rank["core"]) next
      if (here == "sdl" && there != "platform") { report("includes \"" header "\": the SDL backend includes only the platform floor"); next }
      if (there == "sdl") { report("includes \"" header "\": only the SDL backend includes its own headers"); next }
      if (rank[there] > rank[here]) report("includes \"" header "\" from the " there " floor, above the " here " floor")
      else if (rank[there] == rank[here]) report("includes \"" header "\" from the " there " floor, beside the " here " floor")
    }
    END { exit bad }
  ' script="tests/scripts/source_layering.sh") || return 1
}

# The check itself on a small tree: one sound include of each kind, then the faults it must name.
fixture=$(mktemp -d)
trap 'rm -rf "$fixture"' EXIT
mkdir -p "$fixture"/src/{platform/sdl,record,toolkit,program,dialogs,browser,core} "$fixture/tools/replay"
touch "$fixture"/src/platform/platform.h "$fixture"/src/platform/sdl/sdl_platform.h "$fixture"/src/record/settings.h \
  "$fixture"/src/toolkit/font.h "$fixture"/src/program/program.h "$fixture"/src/dialogs/help.h \
  "$fixture"/src/browser/picker.h "$fixture"/src/core/main_loop.h "$fixture"/tools/replay/replay.h
printf '#include "platform/platform.h"\n#include "record/settings.h"\n#include <vector>\n' > "$fixture/src/toolkit/font.cpp"
printf '#include "platform/sdl/sdl_platform.h"\n#include "core/main_loop.h"\n' > "$fixture/src/platform/sdl/main.cpp"
printf '#include "replay.h"\n#include "core/main_loop.h"\n' > "$fixture/tools/replay/replay.cpp"
check_tree "$fixture" > "$fixture/sound.out" || { echo "sound includes rejected:"; cat "$fixture/sound.out"; exit 1; }

printf '// one line first\n  #  include "program/program.h"\n' > "$fixture/src/toolkit/panels.cpp"
printf '#include "browser/picker.h"\n' > "$fixture/src/dialogs/help.cpp"
printf '#include "core/main_loop.h"\n' > "$fixture/src/platform/sdl/sdl_platform.cpp"
printf '#include "platform/sdl/sdl_platform.h"\n' > "$fixture/src/core/main_loop.cpp"
printf '#include "toolkit/missing.h"\n' > "$fixture/src/record/settings.cpp"
printf '#include "../core/main_loop.h"\n' > "$fixture/src/browser/picker.cpp"
mkdir -p "$fixture/src/newfloor" && printf '#pragma once\n' > "$fixture/src/newfloor/thing.h"
status=0
check_tree "$fixture" > "$fixture/faults.out" || status=$?
[ "$status" -eq 1 ] || { echo "upward includes passed the check (status $status)"; exit 1; }
while IFS= read -r expected; do
  grep -qF -- "$expected" "$fixture/faults.out" || { echo "missing: $expected"; echo "got:"; cat "$fixture/faults.out"; exit 1; }
done <<'EOF'
src/toolkit/panels.cpp:2: includes "program/program.h" from the program floor, above the toolkit floor
src/dialogs/help.cpp:1: includes "browser/picker.h" from the browser floor, beside the dialogs floor
src/platform/sdl/sdl_platform.cpp:1: includes "core/main_loop.h": the SDL backend includes only the platform floor
src/core/main_loop.cpp:1: includes "platform/sdl/sdl_platform.h": only the SDL backend includes its own headers
src/record/settings.cpp:1: includes "toolkit/missing.h", found neither beside it nor under src/
src/browser/picker.cpp:1: includes "../core/main_loop.h": name headers from src/, not by "../"
src/newfloor/thing.h: in a folder on no floor
EOF
[ "$(wc -l < "$fixture/faults.out")" -eq 7 ] || { echo "more faults named than planted:"; cat "$fixture/faults.out"; exit 1; }

# The real tree.
check_tree "$source_root" || { echo "the source folders do not read bottom-up (lines above)"; exit 1; }
echo "every include under src/ and tools/ points down"
