# shellcheck shell=bash
# A demo install of the host product in the current Wine prefix: its folder
# C:\AcctBook holding the account set data.zep, and the product's uninstall
# entry whose "Run App Path" points into that folder, which is how the tool
# finds the account set at start. Needs WINEPREFIX set and wine usable.
# The entry goes where the 32-bit host product's installer writes it: in a
# 64-bit prefix that is the registry's 32-bit view (reg.exe /reg:32), where
# both builds of the tool read it.

HOST_UNINSTALL_KEY='HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\{5E1B7C20-9A4D-4F3E-8C61-2D7A90B3E415}_is1'
DEMO_HOST_FOLDER='C:\AcctBook'

# The account set's file on the Linux side.
demo_account_set() { echo "$WINEPREFIX/drive_c/AcctBook/data.zep"; }

_demo_reg() {
    if [ "${WINEARCH:-}" = win64 ]; then wine reg "$@" /reg:32; else wine reg "$@"; fi
}

# demo_install DEMO_DB [fresh]
# Copies DEMO_DB in when the install has no account set yet, or always with
# "fresh": what the user did to it on earlier runs stays otherwise.
demo_install() {
    local demo=$1 mode=${2:-keep} target
    target=$(demo_account_set)
    mkdir -p "$(dirname "$target")"
    if [ "$mode" = fresh ] || [ ! -f "$target" ]; then
        cp "$demo" "$target"
    fi
    _demo_reg add "$HOST_UNINSTALL_KEY" /v 'Run App Path' /d "$DEMO_HOST_FOLDER\\AcctBook.exe" /f >/dev/null 2>&1
}

demo_uninstall_entry_remove() {
    _demo_reg delete "$HOST_UNINSTALL_KEY" /f >/dev/null 2>&1 || true
}
