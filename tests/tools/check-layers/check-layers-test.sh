#!/usr/bin/env bash
# The layer check on small trees made here, each one fault away from a
# layered tree, then on the project's own tree.
#   check-layers-test.sh <scripts/check-layers> <repository root>
set -uo pipefail
check=$1
project=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A layered tree: base at the bottom, with a subfolder that is a library of
# its own; mid and side on base, side made by add_library; app on both, with
# its group one below the rest of it and on mid; a tool folder holding one
# program.
make_tree() {
  local root=$1
  mkdir -p "$root"/{docs,base/extra,mid,side,app/one,tools/tool,tests/support}
  cat >"$root/docs/ARCHITECTURE.md" <<'PAGE'
# Layers

```layers
# target  folders     uses
base      base        -
extra     base/extra  base
mid       mid         base
side      side        base
app:one   app/one     mid
app       app         app:one,
                      side
tool      tools/tool  app
```
PAGE
  printf '#pragma once\n' >"$root/base/Base.h"
  printf '#pragma once\n#include "base/Base.h"\n' >"$root/base/extra/Extra.h"
  printf '#pragma once\n#include "base/Base.h"\n' >"$root/mid/Mid.h"
  printf '#pragma once\n#include "base/Base.h"\n' >"$root/side/Side.h"
  # The includes app may make: its uses, what they use, its own headers, and
  # the system's (quoted or not).
  printf '#include "app/App.h"\n#include "base/Base.h"\n#include "mid/Mid.h"\n#include "side/Side.h"\n#include "zlib.h"\n#include <vector>\n' \
    >"$root/app/App.cpp"
  printf '#pragma once\n' >"$root/app/App.h"
  printf '#pragma once\n#include "mid/Mid.h"\n' >"$root/app/one/One.h"
  printf '#include "app/App.h"\n#include "base/Base.h"\nint main() {}\n' >"$root/tools/tool/ToolMain.cpp"
  printf '#pragma once\n' >"$root/tests/support/Helper.h"
  printf 'mj_library(base)\n' >"$root/base/CMakeLists.txt"
  printf 'mj_library(extra DEPS base)\n' >"$root/base/extra/CMakeLists.txt"
  printf 'mj_library(mid DEPS base Qt6::Core)\n' >"$root/mid/CMakeLists.txt"
  printf 'add_library(side STATIC Side.cpp)\ntarget_link_libraries(side PUBLIC base)\n' >"$root/side/CMakeLists.txt"
  printf '# the app\nmj_library(app FOLDERS one two\n  DEPS mid side # both\n  base)\n' >"$root/app/CMakeLists.txt"
  printf 'add_executable(tool ToolMain.cpp)\ntarget_link_libraries(tool PRIVATE app)\n' >"$root/tools/tool/CMakeLists.txt"
}

# name | exit status | a line the output must hold | the change to the layered tree
cases=$(cat <<'CASES'
layered tree|0|check-layers: OK (7 targets, 8 files, 11 includes)|true
a layer including one above it|1|base/Base.h:2: #include "mid/Mid.h": base may not use mid|printf '#include "mid/Mid.h"\n' >>base/Base.h
layers of one stage including each other|1|side/Side.h:3: #include "mid/Mid.h": side may not use mid|printf '#include "mid/Mid.h"\n' >>side/Side.h
a folder including its subfolder that is a library of its own|1|base/Base.h:2: #include "base/extra/Extra.h": base may not use extra|printf '#include "base/extra/Extra.h"\n' >>base/Base.h
a program including a layer its library may not use|1|tools/tool/ToolMain.cpp:1: #include "base/extra/Extra.h": tool may not use extra|sed -i '1i #include "base/extra/Extra.h"' tools/tool/ToolMain.cpp
a used library missing from DEPS|1|app/App.cpp:4: #include "side/Side.h": app does not name side in its dependencies (app/CMakeLists.txt)|sed -i 's/ side / /' app/CMakeLists.txt
a used library missing from add_library's links|1|side/Side.h:2: #include "base/Base.h": side does not name base in its dependencies (side/CMakeLists.txt)|sed -i 's/PUBLIC base/PUBLIC/' side/CMakeLists.txt
a library linking one above it|1|mid/CMakeLists.txt: mid links app, which it may not use|sed -i 's/DEPS base/DEPS base app/' mid/CMakeLists.txt
a group including a later group of its library|1|app/one/One.h:3: #include "app/App.h": app:one may not use app|printf '#include "app/App.h"\n' >>app/one/One.h
a library whose group includes a library missing from its DEPS|1|app/one/One.h:2: #include "mid/Mid.h": app does not name mid in its dependencies (app/CMakeLists.txt)|sed -i '/mid\/Mid.h/d' app/App.cpp && sed -i 's/DEPS mid side/DEPS side/' app/CMakeLists.txt
a source in a folder of no library|1|tools/stray/Stray.cpp: its folder is no library's in docs/ARCHITECTURE.md|mkdir tools/stray && touch tools/stray/Stray.cpp
a library including the tests' headers|1|app/App.cpp:7: #include "tests/support/Helper.h": no library of docs/ARCHITECTURE.md holds it|printf '#include "tests/support/Helper.h"\n' >>app/App.cpp
a folder of the page that does not exist|1|docs/ARCHITECTURE.md: mid's folder mid does not exist|rm -r mid
a use of a row below|2|check-layers: docs/ARCHITECTURE.md:7: mid uses app, which is not a library of a row above|sed -i 's/^mid       mid         base/mid mid base, app/' docs/ARCHITECTURE.md
a page without the block|2|check-layers: docs/ARCHITECTURE.md: no ```layers block|sed -i 's/^```layers/```/' docs/ARCHITECTURE.md
CASES
)

failures=0
number=0
while IFS='|' read -r name status expected change; do
  number=$((number + 1))
  tree="$work/$number"
  make_tree "$tree"
  (cd "$tree" && eval "$change")
  output=$("$check" "$tree" 2>&1)
  got=$?
  if [ "$got" -ne "$status" ] || ! grep -qxF -- "$expected" <<<"$output"; then
    echo "FAIL: $name: exit $got (expected $status), output:"
    sed 's/^/    /' <<<"$output"
    echo "  expected the line: $expected"
    failures=$((failures + 1))
  elif [ "$status" -eq 0 ] && [ "$(wc -l <<<"$output")" -ne 1 ]; then
    echo "FAIL: $name: more than the one OK line:"
    sed 's/^/    /' <<<"$output"
    failures=$((failures + 1))
  else
    echo "ok: $name"
  fi
done <<<"$cases"

# The project's own tree is layered. Its check takes about a second; the
# bound is loose, for a loaded machine, and catches a check that walks far
# more than the sources.
start=$(date +%s)
if output=$("$check" "$project" 2>&1) && grep -q '^check-layers: OK' <<<"$output"; then
  echo "ok: the project's tree: $output"
else
  echo "FAIL: the project's tree:"
  sed 's/^/    /' <<<"$output"
  failures=$((failures + 1))
fi
if [ $(($(date +%s) - start)) -gt 30 ]; then
  echo "FAIL: the project's tree took more than 30 s"
  failures=$((failures + 1))
fi
exit $((failures > 0))
