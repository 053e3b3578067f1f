#!/usr/bin/env bash
# The installed game's launcher (packaging/zorvants.sh), run from the package's layout rebuilt in
# a scratch folder, where a stand-in takes the program's place and writes down its folder, its
# process id and its arguments. Every case gets a fresh home.
#   tests/package/launcher_test.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)

scratch=$(mktemp -d /tmp/zorvants-launcher.XXXXXX)
trap 'rm -rf "$scratch"' EXIT

prefix="$scratch/usr"
launcher="$prefix/games/zorvants"
assets="$prefix/share/games/zorvants/assets"
mkdir -p "$prefix/games" "$prefix/lib/games/zorvants" "$assets"
cp "$root/packaging/zorvants.sh" "$launcher"
chmod 755 "$launcher"
cat >"$prefix/lib/games/zorvants/zorvants" <<'STANDIN'
#!/bin/sh
{
    echo "pid $$"
    echo "folder $(pwd)"
    for argument in "$@"; do
        printf 'argument [%s]\n' "$argument"
    done
} >"$ZORVANTS_TEST_REPORT"
exit "${ZORVANTS_TEST_STATUS:-0}"
STANDIN
chmod 755 "$prefix/lib/games/zorvants/zorvants"

failures=0
fail()
{
    echo "FAIL: $case_name: $*" >&2
    failures=$((failures + 1))
}

# Starts a launcher from the case's folder with a fresh home, with XDG_DATA_HOME unset, the given
# environment changes (NAME=value sets, -NAME removes) up to --, and the arguments after it;
# leaves status, stderr, report and launcher_pid behind. A command in wrapper runs the launcher.
wrapper=()
run()
{
    local program=$1
    shift
    local changes=()
    while [ "$1" != -- ]; do
        changes+=("$1")
        shift
    done
    shift
    report="$case_dir/report"
    status=0
    (
        cd "$case_dir"
        unset XDG_DATA_HOME
        export HOME="$home" ZORVANTS_TEST_REPORT="$report"
        for change in "${changes[@]}"; do
            if [ "${change#-}" != "$change" ]; then
                unset "${change#-}"
            else
                export "${change?}"
            fi
        done
        exec "${wrapper[@]}" "$program" "$@"
    ) </dev/null 2>"$case_dir/stderr" &
    launcher_pid=$!
    wait "$launcher_pid" || status=$?
    stderr=$(cat "$case_dir/stderr")
}

new_case()
{
    case_name=$1
    case_dir="$scratch/cases/$case_name"
    home="$case_dir/home"
    mkdir -p "$home"
}

# What is called assets in a folder: its kind, name and link target, and its content.
describe_assets()
{
    (
        cd "$1"
        find assets -printf '%y %p %l\n' | sort
        cat assets/* assets 2>/dev/null || true
    )
}

report_line()
{
    [ -f "$report" ] && grep "^$1 " "$report" | cut -d' ' -f2-
}

# The game ran in the expected folder, as the launcher's own process, with assets there the
# link to the installed ones.
expect_started_in()
{
    local folder=$1
    [ "$status" = 0 ] || fail "exit status $status, standard error: $stderr"
    [ -f "$report" ] || { fail "the program was not started"; return; }
    [ "$(report_line folder)" -ef "$folder" ] || fail "ran in '$(report_line folder)', not in '$folder'"
    [ "$(report_line pid)" = "$launcher_pid" ] || fail "the program is not the launcher's own process (no exec)"
    if [ ! -L "$folder/assets" ] || [ "$(readlink "$folder/assets")" != "$assets" ]; then
        fail "$folder/assets is not the link to the installed assets"
    fi
    [ -d "$folder/circuits" ] || fail "$folder/circuits, the folder of the player's own circuits, is not there"
}

# Where the player's folder goes: the table's second column is XDG_DATA_HOME (- for unset),
# the third the folder the game must run in.
while IFS='|' read -r name xdg expected; do
    new_case "$name"
    expected=${expected//HOME/$home}
    if [ "$xdg" = - ]; then
        run "$launcher" -XDG_DATA_HOME --
    else
        run "$launcher" "XDG_DATA_HOME=${xdg//HOME/$home}" --
    fi
    expect_started_in "$expected"
    [ -z "$stderr" ] || fail "unexpected standard error: $stderr"
    [ ! -e "$home/.local/share/zorvants" ] || [ "$expected" = "$home/.local/share/zorvants" ] ||
        fail "a folder was made in the default place as well"
done <<'TABLE'
xdg_unset|-|HOME/.local/share/zorvants
xdg_empty||HOME/.local/share/zorvants
xdg_relative|relative/data|HOME/.local/share/zorvants
xdg_absolute|HOME/my data/here|HOME/my data/here/zorvants
xdg_trailing_slash|HOME/data/|HOME/data/zorvants
TABLE
case_name=xdg_relative
[ ! -e "$scratch/cases/xdg_relative/relative" ] || fail "a folder was made under the relative path"

# The arguments reach the game exactly, spaces, empty ones and wildcards included, and the
# game's exit status is the launcher's.
new_case arguments_and_status
run "$launcher" ZORVANTS_TEST_STATUS=3 -- --windowed "two words" "" "*" "-x y"
expected_arguments=$'[--windowed]\n[two words]\n[]\n[*]\n[-x y]'
[ "$status" = 3 ] || fail "exit status $status, not the game's 3"
[ "$(report_line argument)" = "$expected_arguments" ] || fail "arguments arrived as: $(report_line argument)"

# A circuit's map named relative to the folder the player started in reaches the game, which runs
# in the data folder, as a full path; full paths, other options and other arguments stay as they
# are.
new_case circuit_paths
run "$launcher" -- --circuit "my maps/loop.tmx" --circuit=eight.tmx --circuit /abs/map.tmx \
    --circuit=/abs/other.tmx --circuit --windowed --circuit= "my maps/loop.tmx"
expected_arguments="[--circuit]
[$case_dir/my maps/loop.tmx]
[--circuit=$case_dir/eight.tmx]
[--circuit]
[/abs/map.tmx]
[--circuit=/abs/other.tmx]
[--circuit]
[--windowed]
[--circuit=]
[my maps/loop.tmx]"
[ "$(report_line argument)" = "$expected_arguments" ] || fail "arguments arrived as: $(report_line argument)"

# Started through a link elsewhere (as a player might put it in ~/bin), it still finds the game
# beside its own real place.
new_case through_a_link
mkdir -p "$case_dir/bin"
ln -s "$launcher" "$case_dir/bin/zorvants"
run "$case_dir/bin/zorvants" --
expect_started_in "$home/.local/share/zorvants"

# A second start finds its own link and says nothing.
new_case second_start
run "$launcher" --
run "$launcher" --
expect_started_in "$home/.local/share/zorvants"
[ -z "$stderr" ] || fail "the second start complained: $stderr"

# The player's circuits stay as they are at every start. Something else called circuits is the
# player's too: it stays, the launcher names it on standard error, and the game still starts.
new_case own_circuits_kept
data="$home/.local/share/zorvants"
mkdir -p "$data/circuits"
echo map >"$data/circuits/loop.tmx"
run "$launcher" --
expect_started_in "$data"
[ -z "$stderr" ] || fail "unexpected standard error: $stderr"
[ "$(ls "$data/circuits")" = loop.tmx ] && [ "$(cat "$data/circuits/loop.tmx")" = map ] ||
    fail "the player's circuits changed: $(ls -l "$data/circuits")"

new_case circuits_is_a_file
data="$home/.local/share/zorvants"
mkdir -p "$data"
echo mine >"$data/circuits"
run "$launcher" --
[ "$status" = 0 ] && [ "$(report_line folder)" = "$data" ] || fail "the game did not start in $data"
[ "$(cat "$data/circuits")" = mine ] || fail "the file called circuits changed"
[[ "$stderr" == "zorvants: cannot make the folder $data/circuits for your own circuits; the game starts without it" ]] ||
    fail "standard error does not name $data/circuits: $stderr"

# Whatever else is called assets in the player's folder stays exactly as it was; the launcher
# names it on standard error and the game still starts there.
while IFS='|' read -r name make; do
    new_case "$name"
    data="$home/.local/share/zorvants"
    mkdir -p "$data"
    (cd "$data" && eval "$make")
    before=$(describe_assets "$data")
    run "$launcher" --
    after=$(describe_assets "$data")
    [ "$before" = "$after" ] || fail "assets changed from [$before] to [$after]"
    [[ "$stderr" == *"$data/assets"* ]] || fail "standard error does not name $data/assets: $stderr"
    if [ "$status" != 0 ] || [ "$(report_line folder)" != "$data" ]; then
        fail "the game did not start in $data"
    fi
done <<'TABLE'
player_folder|mkdir assets && echo mine >assets/truck_1_0.png
player_file|echo mine >assets
link_elsewhere|mkdir other && ln -s "$PWD/other" assets
link_to_a_link_elsewhere|mkdir other && ln -s "$PWD/other" hop && ln -s hop assets
TABLE

# A link that leads nowhere, as an install that has gone or moved leaves it, is replaced by the
# link to the installed assets, in one step and under no other name left behind; the launcher
# says what it replaced, and the game starts with the installed assets. The table's last column
# is what the old link led to.
while IFS='|' read -r name make gone; do
    new_case "$name"
    data="$home/.local/share/zorvants"
    mkdir -p "$data"
    (cd "$data" && eval "$make")
    run "$launcher" --
    expect_started_in "$data"
    [[ "$stderr" == "zorvants: $data/assets led to $gone, which is gone; it leads to $assets now" ]] ||
        fail "standard error does not tell of the replaced link: $stderr"
    leftovers=$(cd "$data" && find . -name '.assets*')
    [ -z "$leftovers" ] || fail "left behind: $leftovers"
    run "$launcher" --
    expect_started_in "$data"
    [ -z "$stderr" ] || fail "the start after the repair complained: $stderr"
done <<'TABLE'
older_install|ln -s /opt/zorvants-0.9/share/games/zorvants/assets assets|/opt/zorvants-0.9/share/games/zorvants/assets
relative_link|ln -s ../old-zorvants/assets assets|../old-zorvants/assets
link_to_a_dangling_link|ln -s /nonexistent/assets hop && ln -s hop assets|hop
link_to_itself|ln -s assets assets|assets
TABLE

# Without the installed assets the game would end at once with nothing to see; the launcher
# says so instead, and starts nothing.
new_case installed_assets_missing
mv "$assets" "$assets.away"
run "$launcher" --
mv "$assets.away" "$assets"
[ "$status" != 0 ] || fail "exit status 0"
[ ! -f "$report" ] || fail "the game was started"
[[ "$stderr" == "zorvants: the game's assets are missing from $assets; reinstall the game" ]] ||
    fail "standard error does not say the assets are missing: $stderr"
if [ -e "$home/.local/share/zorvants/assets" ] || [ -L "$home/.local/share/zorvants/assets" ]; then
    fail "a link was made to assets that are not there"
fi

# No folder for the save, or one where the link cannot be made: the launcher says why and
# stops, and the game is not started. Root writes into any folder whatever its mode, so these
# run without the two capabilities that let it, as a player would.
if [ "$(id -u)" = 0 ]; then
    capabilities=-dac_override,-dac_read_search
    wrapper=(setpriv --bounding-set "$capabilities" --inh-caps "$capabilities")
fi
while IFS='|' read -r name change; do
    new_case "$name"
    echo file >"$case_dir/file"
    mkdir -p "$case_dir/blocked" "$case_dir/locked/zorvants" "$case_dir/stale/zorvants"
    echo file >"$case_dir/blocked/zorvants"
    ln -s /nonexistent/zorvants/assets "$case_dir/stale/zorvants/assets"
    chmod 555 "$case_dir/locked/zorvants" "$case_dir/stale/zorvants"
    run "$launcher" "${change//CASE/$case_dir}" --
    [ "$status" != 0 ] || fail "exit status 0"
    [ ! -f "$report" ] || fail "the game was started"
    [[ "$stderr" == zorvants:* ]] || fail "no message on standard error: $stderr"
done <<'TABLE'
data_home_is_a_file|XDG_DATA_HOME=CASE/file
data_folder_is_a_file|XDG_DATA_HOME=CASE/blocked
data_folder_read_only|XDG_DATA_HOME=CASE/locked
dangling_link_in_a_read_only_folder|XDG_DATA_HOME=CASE/stale
no_home_at_all|-HOME
TABLE

if [ "$failures" -gt 0 ]; then
    echo "launcher: $failures failures" >&2
    exit 1
fi
echo "launcher: every case passed"
