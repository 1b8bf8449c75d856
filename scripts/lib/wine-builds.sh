# shellcheck shell=bash
# Which Windows builds Wine can run on this machine: the 32-bit one
# (build/windows, the product) and the 64-bit one (build/windows64), or the
# 64-bit one only. Some kernels refuse every 32-bit program ("Exec format
# error"), and nothing about the CPU or the kernel tells in advance, so the
# 32-bit Wine loader is started once and its outcome decides.
# ACCTMGR_WINE64_ONLY=1 takes the 64-bit-only way on any machine.

WINE32_LOADER=/usr/lib/wine/wine
WINE64_LOADER=/usr/lib/wine/wine64

# Sets and exports ACCTMGR_WINE_BUILDS ("32 64" or "64", the first being the
# one the tool runs as) and says in one line which way it goes. A script
# started by one that found out already (the variable is set) asks nothing.
wine_builds_find() {
    [ -z "${ACCTMGR_WINE_BUILDS:-}" ] || return 0
    local out
    if [ -n "${ACCTMGR_WINE64_ONLY:-}" ] && [ "$ACCTMGR_WINE64_ONLY" != 0 ]; then
        ACCTMGR_WINE_BUILDS=64
        echo "wine: ACCTMGR_WINE64_ONLY is set: Wine runs the 64-bit build only (build/windows64)"
    elif out=$("$WINE32_LOADER" --version 2>&1 </dev/null); then
        ACCTMGR_WINE_BUILDS="32 64"
        echo "wine: 32-bit programs run here: Wine runs the 32-bit build (build/windows) and the 64-bit one (build/windows64)"
    else
        ACCTMGR_WINE_BUILDS=64
        echo "wine: 32-bit programs cannot start here ($WINE32_LOADER --version: $(tail -n 1 <<<"$out" | sed 's/^.*: //')): Wine runs the 64-bit build only (build/windows64)"
    fi
    export ACCTMGR_WINE_BUILDS
}

# The build the tool itself runs as here: 32 wherever it can.
wine_main_build() { echo "${ACCTMGR_WINE_BUILDS%% *}"; }

# The Windows build folder of 32 or 64 below the build root.
wine_build_dir() { if [ "$2" = 32 ]; then echo "$1/windows"; else echo "$1/windows64"; fi; }
