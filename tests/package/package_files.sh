#!/bin/bash
# The product's package, natively and so on every machine (also where its
# 32-bit programs cannot run): the zip that make-package.sh makes from the
# 32-bit build holds exactly the program, the command-line front end, the
# read-me and the build's own skin pictures, and its programs are 32-bit PE
# files that import only the system's DLLs.
#   package_files.sh WINDOWS_BIN_FOLDER
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
bin=${1:?usage: package_files.sh WINDOWS_BIN_FOLDER}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$ROOT/scripts/lib/make-package.sh" "$bin" "$work/AcctMgr-win32.zip" >/dev/null
mkdir "$work/unpacked"
(cd "$work/unpacked" && cmake -E tar xf ../AcctMgr-win32.zip)
package=$work/unpacked/AcctMgr

status=0
{ printf '%s\n' AcctMgr.exe ReadMe.txt acctmgr-cli.exe
  (cd "$bin" && find skin2 -type f); } | LC_ALL=C sort >"$work/expected"
(cd "$package" && find . -type f | sed 's|^\./||' | LC_ALL=C sort) >"$work/packed"
if ! diff -u "$work/expected" "$work/packed"; then
    echo "FAIL: the package's files are not the program, the front end, the read-me and skin2"
    status=1
fi
while read -r picture; do
    cmp -s "$bin/$picture" "$package/$picture" || { echo "FAIL: $picture differs from the build's"; status=1; }
done < <(cd "$bin" && find skin2 -type f)
"$ROOT/tests/scripts/check-pe" "$package" i386 || status=1
[ $status -eq 0 ] && echo "ok: the package holds the 32-bit build's program, front end, read-me and $(grep -c '^skin2/' "$work/expected") skin pictures"
exit $status
