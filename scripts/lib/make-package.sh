#!/bin/bash
# Packs the Windows build's program into a zip for a Windows PC:
#   make-package.sh WINDOWS_BIN_FOLDER ZIP
# The zip holds one folder, AcctMgr\, laid out as the program's work folder
# must be: AcctMgr.exe with its skin2\ folder beside it (the program reads
# its pictures from <its own folder>\skin2\...), the command-line front end
# acctmgr-cli.exe, and ReadMe.txt. The read-me is docs/windows-readme.txt in
# UTF-8 with a byte-order mark and CR LF line ends, which every Notepad
# reads as UTF-8 (without the mark, older ones take Chinese Windows' code
# page 936). The programs go in without their debugging information.
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
bin=${1:?usage: make-package.sh WINDOWS_BIN_FOLDER ZIP}
zip=$(realpath -m "${2:?usage: make-package.sh WINDOWS_BIN_FOLDER ZIP}")
readme=$HERE/../../docs/windows-readme.txt

for f in AcctMgr.exe acctmgr-cli.exe skin2; do
    [ -e "$bin/$f" ] || { echo "package: $bin/$f is missing (build first)" >&2; exit 2; }
done

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir "$stage/AcctMgr"
cp "$bin/AcctMgr.exe" "$bin/acctmgr-cli.exe" "$stage/AcctMgr/"
# The product is 32-bit; the tests pack the 64-bit build the same way.
strip=i686-w64-mingw32-strip
if [[ $(x86_64-w64-mingw32-objdump -f "$bin/AcctMgr.exe" 2>/dev/null) == *"file format pei-x86-64"* ]]; then
    strip=x86_64-w64-mingw32-strip
fi
"$strip" "$stage/AcctMgr/AcctMgr.exe" "$stage/AcctMgr/acctmgr-cli.exe"
cp -r "$bin/skin2" "$stage/AcctMgr/"
{ printf '\xef\xbb\xbf'; sed 's/\r$//; s/$/\r/' "$readme"; } >"$stage/AcctMgr/ReadMe.txt"

# Files only (a folder named here would be added again with all it holds),
# in one sorted order.
(cd "$stage" && find AcctMgr -type f | LC_ALL=C sort) >"$stage/list"
mkdir -p "$(dirname "$zip")"
rm -f "$zip"
if ! (cd "$stage" && cmake -E tar cf "$zip" --format=zip --files-from=list); then
    rm -f "$zip"
    exit 1
fi
echo "$zip"
