#!/usr/bin/env bash
# The folders of src/ are layers, bottom to top: state; save, sprites and tiled; race; shell. A
# file includes headers of its own folder or of a lower layer only, so the shared state never
# depends on the screens that use it and the roof can change without touching the ground.
# Prints every "folder -> folder" edge with its count of includes, then fails on any include
# that points up, sideways within a layer, or from or into a folder that has no layer yet, and
# on a test seam (a header named *_testing.h) included by game code other than its own module.
# Usage: include_layers_test.sh [source root], the project's own src/ by default.
set -euo pipefail
src=${1:-$(cd "$(dirname "$0")/../.." && pwd)/src}

declare -A layer=([state]=0 [save]=1 [sprites]=1 [tiled]=1 [race]=2 [shell]=3)

# One line per include of a project header: the including file and the header, both relative
# to the source root.
includes=$(cd "$src" && grep -rHE '^#include "[^"/]+/[^"]+"' --include='*.h' --include='*.cpp' . |
    sed -E 's#^\./([^:]*):\#include "([^"]*)".*$#\1 \2#' | sort)
if [ -z "$includes" ]; then
    echo "FAIL: no include of a project header found under $src" >&2
    exit 1
fi

violations=0
edges=""
while read -r file header; do
    # A test seam (name_testing.h) is for tests and benchmarks; in the game only name.cpp,
    # which defines what it declares, includes it.
    if [[ "$header" == *_testing.h && "$file" != "${header%_testing.h}.cpp" ]]; then
        echo "FAIL: src/$file includes the test seam $header" >&2
        violations=$((violations + 1))
    fi
    from=${file%%/*}
    to=${header%%/*}
    [ "$from" = "$to" ] && continue
    edges+="$from -> $to"$'\n'
    if [ -z "${layer[$from]:-}" ] || [ -z "${layer[$to]:-}" ]; then
        echo "FAIL: src/$file includes $header: a folder without a layer" >&2
        violations=$((violations + 1))
    elif [ "${layer[$to]}" -ge "${layer[$from]}" ]; then
        echo "FAIL: src/$file includes $header, which is not in a lower layer" >&2
        violations=$((violations + 1))
    fi
done <<<"$includes"

printf '%s' "$edges" | sort | uniq -c | awk '{ print $2 " -> " $4 " (" $1 " includes)" }'
if [ "$violations" -gt 0 ]; then
    echo "$violations include(s) against these rules" >&2
    exit 1
fi
echo "layers kept: every include points down"
