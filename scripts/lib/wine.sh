# Wine for this project: a prefix of its own for each Windows build, and a
# session of Xvfb plus one persistent wineserver for each prefix. Sourced by
# scripts/with-wine and scripts/wine-env; needs ROOT (the checkout) set.
# The 32-bit build runs in a win32 prefix, the 64-bit one in a win64 prefix
# of its own (a win32 prefix cannot be reused). Commands run as `wine`,
# `winepath`, `wineboot` through scripts/lib/wine-bin, which start the loader
# of the build chosen with wine_use: Debian's `wine` picks the 32-bit loader
# whenever it is installed, even where it cannot start.

source "$ROOT/scripts/lib/wine-builds.sh"

: "${ACCTMGR_BUILD:=$ROOT/build}"
export ACCTMGR_WINEPREFIX="${ACCTMGR_WINEPREFIX:-$ACCTMGR_BUILD/wine-prefix}"
export ACCTMGR_WINEPREFIX64="${ACCTMGR_WINEPREFIX64:-$ACCTMGR_BUILD/wine64-prefix}"
export WINEDEBUG=-all
# Wine takes its ANSI code page from the locale: the same one everywhere.
export LANG=C.UTF-8
unset LC_ALL
# No Mono/Gecko install prompts, no desktop menu entries of the user's.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
case ":$PATH:" in
    *":$ROOT/scripts/lib/wine-bin:"*) ;;
    *) export PATH="$ROOT/scripts/lib/wine-bin:$PATH" ;;
esac

# wine_use 32|64: what `wine` runs from now on, and in which prefix.
wine_use() {
    if [ "$1" = 32 ]; then
        export WINEPREFIX=$ACCTMGR_WINEPREFIX WINEARCH=win32
        unset WINELOADER
    else
        export WINEPREFIX=$ACCTMGR_WINEPREFIX64 WINEARCH=win64 WINELOADER=$WINE64_LOADER
    fi
}

# Bumped whenever the prefix's set-up changes, so old prefixes are remade.
WINE_PREFIX_REVISION=1

_wine_xvfb_pid=
_wine_session_builds=()

# UTF-16 hex of a REG_MULTI_SZ value for a .reg file.
_reg_multi_sz() {
    { for s in "$@"; do printf '%s\0' "$s"; done; printf '\0'; } \
        | iconv -f UTF-8 -t UTF-16LE | od -An -v -tx1 | tr -s ' \n' ',' | sed 's/^,//; s/,$//'
}

_wine_prefix_settings() {
    local link
    link=$(_reg_multi_sz "wqy-microhei.ttc,WenQuanYi Micro Hei")
    cat <<REG
Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]
"Managed"="N"
"Decorated"="N"

[HKEY_CURRENT_USER\\Software\\Wine\\WineDbg]
"ShowCrashDialog"=dword:00000000

[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]
"宋体"="WenQuanYi Micro Hei"
"SimSun"="WenQuanYi Micro Hei"

[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes]
"宋体"="WenQuanYi Micro Hei"

[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontLink\\SystemLink]
"Tahoma"=hex(7):$link
"Tahoma Bold"=hex(7):$link
"System"=hex(7):$link
"MS Shell Dlg"=hex(7):$link
"MS Shell Dlg 2"=hex(7):$link

REG
}

# Creates the prefix once (20-30 s) and reuses it afterwards.
wine_prefix_ensure() {
    local stamp="$WINEPREFIX/.acctmgr-prefix"
    if [ "$(cat "$stamp" 2>/dev/null)" = "$WINE_PREFIX_REVISION" ]; then
        return
    fi
    echo "wine: creating the prefix $WINEPREFIX (once)"
    rm -rf "$WINEPREFIX"
    mkdir -p "$(dirname "$WINEPREFIX")"
    wineboot -i >/dev/null 2>&1
    local reg="$WINEPREFIX/acctmgr-settings.reg"
    { printf '\xff\xfe'; _wine_prefix_settings | sed 's/$/\r/' | iconv -f UTF-8 -t UTF-16LE; } > "$reg"
    wine regedit /S "$reg" >/dev/null 2>&1
    # Debian's Wine does not load its own fonts (Tahoma, Marlett) from /usr/share.
    cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
    wineserver -w
    echo "$WINE_PREFIX_REVISION" > "$stamp"
}

_wine_start_xvfb() {
    local fdfile
    fdfile=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fdfile" >/dev/null 2>&1 &
    _wine_xvfb_pid=$!
    local i
    for i in $(seq 1 200); do
        if [ -s "$fdfile" ]; then break; fi
        kill -0 "$_wine_xvfb_pid" 2>/dev/null || break
        sleep 0.05
    done
    if [ ! -s "$fdfile" ]; then
        rm -f "$fdfile"
        echo "wine: Xvfb did not start" >&2
        return 1
    fi
    export DISPLAY=":$(tr -d '\n' < "$fdfile")"
    rm -f "$fdfile"
}

# Creates the prefix of every build that runs here, side by side (each
# takes 20-30 s the first time).
_wine_prefixes_ensure() {
    local bits pids=() status=0 pid
    for bits in "$@"; do
        (wine_use "$bits" && wine_prefix_ensure) &
        pids+=($!)
    done
    for pid in "${pids[@]}"; do wait "$pid" || status=1; done
    return $status
}

# wine_session_start [32|64...]: Xvfb on a free display, the prefixes of the
# builds named (every one that runs here by default), one persistent
# wineserver for each; `wine` then runs the first of them.
wine_session_start() {
    wine_builds_find
    # shellcheck disable=SC2206
    _wine_session_builds=(${@:-$ACCTMGR_WINE_BUILDS})
    _wine_start_xvfb
    _wine_prefixes_ensure "${_wine_session_builds[@]}"
    local bits
    for bits in "${_wine_session_builds[@]}"; do
        wine_use "$bits"
        # The server puts itself in the background once it listens, so the
        # first test finds it; its output must not hold the caller's pipes open.
        wineserver -p </dev/null >/dev/null 2>&1
        # Start the prefix's services now rather than in the first test.
        wine cmd /c exit >/dev/null 2>&1 </dev/null || true
    done
    wine_use "${_wine_session_builds[0]}"
}

# Stops everything the session started, also after a failure.
wine_session_stop() {
    local bits
    for bits in "${_wine_session_builds[@]}"; do
        wine_use "$bits"
        wineserver -k >/dev/null 2>&1 || true
        # Until it has gone: a session started right after would otherwise find
        # the old server still exiting and fail to start its own.
        wineserver -w >/dev/null 2>&1 || true
    done
    if [ -n "$_wine_xvfb_pid" ]; then
        kill "$_wine_xvfb_pid" 2>/dev/null || true
        wait "$_wine_xvfb_pid" 2>/dev/null || true
        _wine_xvfb_pid=
_wine_session_builds=()
    fi
}
