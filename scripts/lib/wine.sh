# Wine for this project: its own prefix and a session of Xvfb plus one
# persistent wineserver. Sourced by scripts/with-wine; needs ROOT (the
# checkout) set.

: "${ACCTMGR_BUILD:=$ROOT/build}"
export WINEPREFIX="${ACCTMGR_WINEPREFIX:-$ACCTMGR_BUILD/wine-prefix}"
export WINEARCH=win32
export WINEDEBUG=-all
# Wine takes its ANSI code page from the locale: the same one everywhere.
export LANG=C.UTF-8
unset LC_ALL
# No Mono/Gecko install prompts, no desktop menu entries of the user's.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

# Bumped whenever the prefix's set-up changes, so old prefixes are remade.
WINE_PREFIX_REVISION=1

_wine_xvfb_pid=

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

# Xvfb on a free display, the prefix, one persistent wineserver.
wine_session_start() {
    _wine_start_xvfb
    wine_prefix_ensure
    # The server puts itself in the background once it listens, so the first
    # test finds it; its output must not hold the caller's pipes open.
    wineserver -p </dev/null >/dev/null 2>&1
    # Start the prefix's services now rather than in the first test.
    wine cmd /c exit >/dev/null 2>&1 </dev/null || true
}

# Stops everything the session started, also after a failure.
wine_session_stop() {
    wineserver -k >/dev/null 2>&1 || true
    # Until it has gone: a session started right after would otherwise find
    # the old server still exiting and fail to start its own.
    wineserver -w >/dev/null 2>&1 || true
    if [ -n "$_wine_xvfb_pid" ]; then
        kill "$_wine_xvfb_pid" 2>/dev/null || true
        wait "$_wine_xvfb_pid" 2>/dev/null || true
        _wine_xvfb_pid=
    fi
}
