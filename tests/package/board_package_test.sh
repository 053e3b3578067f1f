#!/usr/bin/env bash
# The board's Debian package as one who runs a board gets it. cpack builds the packages from the
# build folder into a scratch folder; the board's control fields, maintainer scripts and file
# list are checked; it is unpacked into a scratch root (nothing is installed on the system), where
# its program, manual page and systemd unit are checked, the unit with systemd's own verifier.
# The postinst is run with stand-ins for the system's tools, which record what it asks of them:
# it must make the unit's user, once.
#   tests/package/board_package_test.sh BUILD_FOLDER VERSION
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)

if [ $# -ne 2 ]; then
    echo "usage: $0 BUILD_FOLDER VERSION" >&2
    exit 2
fi
. "$root/tests/package/package_checks.sh" "$1" "$2" zorvants-board-package
deb="$scratch/out/zorvants-board_${version}_amd64.deb"
[ -f "$deb" ] || stop "no $(basename "$deb") among: $(ls "$scratch/out")"

# Control fields. The board needs its HTTP, database and hashing libraries, as dpkg-shlibdeps
# finds them, and adduser for its postinst; none of the game's display, sound or input libraries.
field()
{
    dpkg-deb -f "$deb" "$1"
}
[ "$(field Package)" = zorvants-board ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
[ "$(field Architecture)" = amd64 ] || fail "Architecture is '$(field Architecture)'"
[ "$(field Section)" = games ] || fail "Section is '$(field Section)'"
[ "$(field Priority)" = optional ] || fail "Priority is '$(field Priority)'"
field Description | head -n 1 | grep -q '^board of times' || fail "the summary is '$(field Description | head -n 1)'"
depends=$(field Depends)
dependency_names=$(echo "$depends" | sed 's/[,|]/\n/g' | sed 's/^ *//; s/[ :].*//')
for package in adduser libc6 libstdc++6 libpq5 libsqlite3-0 libssl3; do
    grep -qx "$package" <<<"$dependency_names" || fail "Depends lacks $package: $depends"
done
! grep -qiE 'raylib|sdl|^libgl1|^libegl1|pugixml' <<<"$dependency_names" ||
    fail "Depends names a library of the game's window or maps' files: $depends"

# The maintainer scripts: the project's own, executable, and shell that parses.
dpkg-deb --ctrl-tarfile "$deb" | tar -tvf - >"$scratch/control-list"
mkdir "$scratch/control"
dpkg-deb -e "$deb" "$scratch/control"
for script in postinst prerm postrm; do
    grep -qE "^-rwxr-xr-x .* \./$script\$" "$scratch/control-list" || fail "the control archive has no executable $script"
    cmp "$root/packaging/zorvants-board.$script" "$scratch/control/$script" || fail "the packaged $script differs"
    sh -n "$scratch/control/$script" || fail "$script is not shell that parses"
done

# The file list: exactly these files, with these modes, every entry owned by root.
cat <<EOF | sort >"$scratch/expected"
-rwxr-xr-x ./usr/bin/zorvants-board
-rw-r--r-- ./usr/lib/systemd/system/zorvants-board.service
-rw-r--r-- ./usr/share/man/man1/zorvants-board.1.gz
-rw-r--r-- ./usr/share/doc/zorvants-board/copyright
-rw-r--r-- ./usr/share/doc/zorvants-board/changelog.gz
EOF
dpkg-deb -c "$deb" >"$scratch/contents"
awk '$1 !~ /^d/ { print $1, $6 }' "$scratch/contents" | sort >"$scratch/files"
diff -u "$scratch/expected" "$scratch/files" >&2 || fail "the package's files differ from the expected ones (- expected, + packaged)"
awk '$2 != "root/root" { print }' "$scratch/contents" >"$scratch/not-root"
[ ! -s "$scratch/not-root" ] || fail "entries not owned by root: $(cat "$scratch/not-root")"
awk '$1 ~ /^d/ && $1 != "drwxr-xr-x" { print }' "$scratch/contents" >"$scratch/odd-folders"
[ ! -s "$scratch/odd-folders" ] || fail "folders with other modes: $(cat "$scratch/odd-folders")"
[ "$failures" = 0 ] || stop "the package's file list is wrong"

tree="$scratch/root"
dpkg-deb -x "$deb" "$tree"

# The program: stripped, its version the project's, and none of the game's window, sound or
# input libraries loaded.
program="$tree/usr/bin/zorvants-board"
[ "$("$program" --version)" = "zorvants-board $version" ] ||
    fail "zorvants-board --version says '$("$program" --version 2>&1)', not zorvants-board $version"
readelf -d "$program" >"$scratch/dynamic" || fail "readelf cannot read the program"
grep -q 'NEEDED.*libpq' "$scratch/dynamic" || fail "the program does not name its shared libraries"
! grep -qiE 'NEEDED.*(raylib|SDL2|libGL|libEGL|libX11|libasound|libpulse)' "$scratch/dynamic" ||
    fail "the board needs a display, sound or input library: $(grep NEEDED "$scratch/dynamic")"
! readelf -S "$program" | grep -qE '\.symtab|\.debug_|\.comment' || fail "the program is not stripped"

# The manual page and the changelog as Debian ships them, and the page as man reads it.
for page in man/man1/zorvants-board.1 doc/zorvants-board/changelog; do
    source="$root/packaging/$(basename "$page")"
    gzip -9nc "$source" | cmp - "$tree/usr/share/$page.gz" || fail "$page.gz is not $source as gzip -9n makes it"
done
cmp "$root/packaging/copyright" "$tree/usr/share/doc/zorvants-board/copyright" || fail "the packaged copyright differs"
manual="$tree/usr/share/man/man1/zorvants-board.1.gz"
warnings=$(zcat "$manual" | groff -man -Tutf8 -ww -z 2>&1)
[ -z "$warnings" ] || fail "groff warns about the manual page: $warnings"
lexgrog "$manual" | grep -q ': "zorvants-board - ' || fail "the manual page has no NAME line for zorvants-board"
zcat "$manual" | head -n 1 | grep -q "^\.TH ZORVANTS-BOARD 1 .*\"zorvants $version\"" ||
    fail "the manual page is not of section 1 and version $version: $(zcat "$manual" | head -n 1)"
# Every option the program's help lists is in the manual.
help=$("$program" --help) || fail "zorvants-board --help failed"
options=$(grep -oE '^ +--[a-z-]+' <<<"$help" | sed 's/^ *//' || true)
[ -n "$options" ] || fail "zorvants-board --help lists no options: $help"
zcat "$manual" | sed 's/\\-/-/g' >"$scratch/manual.roff"
for option in $options; do
    grep -qe "$option" "$scratch/manual.roff" || fail "the manual page lacks $option, which --help lists"
done

# The unit, as systemd reads it: no error and no warning from its verifier, which also looks for
# the program it starts (the unpacked one here).
unit="$tree/usr/lib/systemd/system/zorvants-board.service"
sed "s|^ExecStart=/usr/bin/zorvants-board|ExecStart=$program|" "$unit" >"$scratch/zorvants-board.service"
if ! systemd-analyze verify --man=no "$scratch/zorvants-board.service" >"$scratch/verify.log" 2>&1 ||
    [ -s "$scratch/verify.log" ]; then
    fail "systemd-analyze verify finds fault with the unit: $(cat "$scratch/verify.log")"
fi
# The unit and the rest of the package agree: it starts the packaged program as the user the
# postinst makes, with its database in the state folder systemd makes for it.
setting()
{
    sed -n "s/^$1=//p" "$unit"
}
exec_start=$(setting ExecStart)
[ "${exec_start%% *}" = /usr/bin/zorvants-board ] || fail "the unit starts '${exec_start%% *}'"
state="/var/lib/$(setting StateDirectory)"
[ "$(setting WorkingDirectory)" = "$state" ] || fail "the unit works in $(setting WorkingDirectory), not its state folder $state"
grep -qE -- "--database $state/board\.sqlite( |\$)" <<<"$exec_start" || fail "the unit's database is not in $state: $exec_start"
grep -qE -- "--listen 127\.0\.0\.1:8030( |\$)" <<<"$exec_start" || fail "the unit does not listen on 127.0.0.1:8030: $exec_start"
for hardening in NoNewPrivileges=yes ProtectSystem=strict ProtectHome=yes PrivateTmp=yes Restart=on-failure; do
    grep -qx "$hardening" "$unit" || fail "the unit lacks $hardening"
done
user=$(setting User)
[ -n "$user" ] && [ "$user" != root ] || fail "the unit runs as '${user:-root}'"

# The postinst on configure, with stand-ins that record the calls: on a system without the
# user, it makes the unit's user as a system user whose home is the state folder, and enables
# the service; on one where the user is there already, it makes none.
stubs="$scratch/stubs"
mkdir "$stubs"
for tool in adduser deb-systemd-helper deb-systemd-invoke systemctl; do
    printf '#!/bin/sh\necho "%s $*" >>"%s/calls"\n' "$tool" "$scratch" >"$stubs/$tool"
done
printf '#!/bin/sh\n[ "$1" = passwd ] && [ -n "$KNOWN_USER" ] && [ "$2" = "$KNOWN_USER" ] && echo "$2:x:100:100::/:/usr/sbin/nologin"\n' \
    >"$stubs/getent"
chmod +x "$stubs"/*
postinst="$scratch/control/postinst"
env -i PATH="$stubs:/usr/bin:/bin" sh "$postinst" configure "" >"$scratch/postinst.log" 2>&1 || fail "the postinst failed: $(cat "$scratch/postinst.log")"
made=$(grep -c '^adduser ' "$scratch/calls" 2>/dev/null || true)
[ "$made" = 1 ] || fail "the postinst made $made users: $(cat "$scratch/calls" 2>/dev/null)"
adduser_call=$(grep '^adduser ' "$scratch/calls" || true)
for argument in --system "--home $state" " $user\$"; do
    grep -qE -- "$argument" <<<"$adduser_call" || fail "the postinst's adduser lacks '$argument': $adduser_call"
done
grep -qE '^deb-systemd-helper (enable|update-state) zorvants-board\.service' "$scratch/calls" ||
    fail "the postinst does not enable the service: $(cat "$scratch/calls")"
rm -f "$scratch/calls"
env -i PATH="$stubs:/usr/bin:/bin" KNOWN_USER="$user" sh "$postinst" configure "$version" >"$scratch/postinst.log" 2>&1 || fail "the postinst failed on an upgrade: $(cat "$scratch/postinst.log")"
! grep -q '^adduser ' "$scratch/calls" 2>/dev/null || fail "the postinst made the user again: $(cat "$scratch/calls")"

if [ "$failures" -gt 0 ]; then
    echo "board package: $failures failures" >&2
    exit 1
fi
echo "board package: $(basename "$deb") builds, holds what it should, and its unit and postinst agree on its user and state"
