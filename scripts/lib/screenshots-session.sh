# The screenshots' steps, inside a Wine session (see scripts/screenshots).
set -euo pipefail
KEY='HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\{5E1B7C20-9A4D-4F3E-8C61-2D7A90B3E415}_is1'
# A demo install of the host product in the prefix: a fresh copy of the demo
# account set in C:\AcctBook, and its uninstall entry pointing there.
mkdir -p "$WINEPREFIX/drive_c/AcctBook"
cp "$ACCTMGR_SHOT_DEMO" "$WINEPREFIX/drive_c/AcctBook/data.zep"
wine reg add "$KEY" /v 'Run App Path' /d 'C:\AcctBook\AcctBook.exe' /f >/dev/null 2>&1

wine "$ACCTMGR_SHOT_EXE" </dev/null >/dev/null 2>&1 &
app=$!
wid=$(timeout 60 xdotool search --sync --onlyvisible --name '数据工坊' | head -1)
eval "$(xdotool getwindowgeometry --shell "$wid")"  # X Y WIDTH HEIGHT

# Waits until the window's picture stops changing (bounded).
settle() {
    local last= now i
    for i in $(seq 1 50); do
        now=$(/usr/bin/import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" rgb:- | md5sum)
        [ "$now" = "$last" ] && return
        last=$now
    done
}
shot() { settle; /usr/bin/import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$ACCTMGR_SHOT_OUT/$1"; }

# A query typed into the script editor and run with F9.
xdotool mousemove $((X + 100)) $((Y + 120)) click 1
xdotool type --delay 5 "select BillNo, BillDate, CustomerName, GetAmount from SaleBills where BillDate >= '2024-06-01' order by BillDate limit 12;"
xdotool key F9
shot main-window.png

# 退出: the close button.
xdotool mousemove $((X + WIDTH - 18)) $((Y + 12)) click 1
for _ in $(seq 1 300); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
kill "$app" 2>/dev/null || true
wine reg delete "$KEY" /f >/dev/null 2>&1 || true
echo "screenshots: $ACCTMGR_SHOT_OUT/main-window.png"
