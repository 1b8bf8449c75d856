# shellcheck shell=bash
# The screenshots' steps, inside a Wine session (see scripts/screenshots):
# the main window with a query's result, each command menu open, and the
# message of "收缩数据库". Every wait is bounded.
set -euo pipefail
source "$ACCTMGR_SHOT_LIB/screen.sh"
source "$ACCTMGR_SHOT_LIB/demo-install.sh"
OUT=$ACCTMGR_SHOT_OUT

screen_light_desktop
# A fresh copy of the demo account set, removed from the registry at the end.
demo_install "$ACCTMGR_SHOT_DEMO" fresh
trap demo_uninstall_entry_remove EXIT

wine "$ACCTMGR_SHOT_EXE" </dev/null >/dev/null 2>&1 &
app=$!
wid=$(screen_wait_window 60) || { echo "screenshots: no window 数据工坊 within 60 s" >&2; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$wid")"  # X Y WIDTH HEIGHT
window=$(screen_bounds "$wid")
screen_settle "$window"

# press KEY...: presses the keys and waits until their effect has shown
# on the program's windows.
press() {
    local where before
    # shellcheck disable=SC2046
    where=$(screen_bounds $(screen_program_windows))
    before=$(screen_hash "$where")
    xdotool key "$@"
    screen_wait_change "$where" "$before"
}

# A query typed into the script editor and run with F9.
xdotool mousemove $((X + 100)) $((Y + 120)) click 1
xdotool type --delay 5 "select BillNo, BillDate, CustomerName, GetAmount from SaleBills where BillDate >= '2024-06-01' order by BillDate limit 12;"
screen_settle "$window"
press F9
screen_shot_program "$OUT/main-window.png"

# open_menu X: clicks the menu button at X in the window; waits for its menu.
open_menu() {
    xdotool mousemove $((X + $1)) $((Y + 42)) click 1
    screen_wait_count 2
}
close_menu() {
    xdotool key Escape
    screen_wait_count 1
}

open_menu 40  # 文件(&F), with 打开SQL文件 highlighted (the separator is skipped)
press Down Down
screen_shot_program "$OUT/menu-file.png"
close_menu

open_menu 100  # 操作(&O), with its second item highlighted
press Down Down
screen_shot_program "$OUT/menu-operate.png"
close_menu

# 收缩数据库, the first item of 操作(&O), and its message.
open_menu 100
xdotool key Down Return
screen_wait_count 2 titled
screen_shot_program "$OUT/message-box.png"
xdotool key Return
screen_wait_count 1 titled

# 退出: the close button in the top right corner.
xdotool mousemove $((X + WIDTH - 18)) $((Y + 12)) click 1
for _ in $(seq 1 200); do kill -0 "$app" 2>/dev/null || break; sleep 0.05; done
kill "$app" 2>/dev/null || true
for f in main-window menu-file menu-operate message-box; do echo "screenshots: $OUT/$f.png"; done
