#!/bin/bash
# Makes the Windows package from the Windows build, unpacks it into a fresh
# folder and runs package_test.exe on it (inside scripts/with-wine):
#   package_test.sh WINDOWS_BIN_FOLDER DEMO_DB
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
bin=${1:?usage: package_test.sh WINDOWS_BIN_FOLDER DEMO_DB}
demo=${2:?usage: package_test.sh WINDOWS_BIN_FOLDER DEMO_DB}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$ROOT/scripts/lib/make-package.sh" "$bin" "$work/AcctMgr-win32.zip" >/dev/null
mkdir "$work/unpacked"
(cd "$work/unpacked" && cmake -E tar xf ../AcctMgr-win32.zip)

ACCTMGR_PACKAGE_DIR=$(winepath -w "$work/unpacked/AcctMgr" 2>/dev/null)
ACCTMGR_DEMO_DB=$(winepath -w "$demo" 2>/dev/null)
export ACCTMGR_PACKAGE_DIR ACCTMGR_DEMO_DB
"$ROOT/scripts/wine-exec" "$bin/package_test.exe"
