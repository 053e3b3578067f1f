#!/usr/bin/env bash
# A race the game's page runs and keeps as its ghost, driven again on the desktop to the frame: the
# page's float maths is the desktop's.
#   tests/web/page_redrive_test.sh <build-web folder> <tests_race program>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d /tmp/zorvants-page-redrive.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
node "$here/page_ghost.mjs" "$1" "$scratch/ring.ghost"
ZORVANTS_PAGE_GHOST="$scratch/ring.ghost" "$2" --gtest_filter='PageRace.*'
