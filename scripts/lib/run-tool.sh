# shellcheck shell=bash
# The run command's three ways of starting the tool (see scripts/run), after
# scripts/lib/wine.sh, screen.sh and demo-install.sh are sourced. Needs EXE,
# DEMO, DEMO_MODE, SHOT and RUN_LOCK set, and the run lock held on fd 9 by
# run_on_display and run_headless. No child may inherit fd 9 (9>&-): a Wine
# process that outlived the command would hold the lock and make every later
# run look like a second start.

# On a real display the desktop's window manager handles Wine's windows
# (task bar, focus); our own Xvfb has none, and unmanaged windows close fast.
_run_window_manager() {
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d "$1" /f >/dev/null 2>&1
}

_run_stop_server() {
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w >/dev/null 2>&1 || true
}

# Where a second start finds the running tool.
_run_record_display() { echo "$DISPLAY" >"$RUN_LOCK"; }

# The window on the user's display; the command ends when the tool does.
run_on_display() {
    trap _run_stop_server EXIT
    trap 'exit 130' INT TERM
    wine_prefix_ensure 9>&-
    _run_window_manager Y 9>&-
    demo_install "$DEMO" "$DEMO_MODE" 9>&-
    _run_record_display
    echo "run: 数据工坊 opens on display $DISPLAY with the demo account set"
    echo "run:   $DEMO_HOST_FOLDER\\data.zep (on this machine $(demo_account_set))."
    echo "run: close its window (or 文件 > 退出) to end this command."
    # Waited for in the background: a Wine program ignores Ctrl+C, while a
    # shell's wait gives way to it, and the exit trap then stops the tool.
    wine "$EXE" </dev/null 9>&- &
    local status=0
    wait $! || status=$?
    echo "run: the tool ended (exit status $status)."
    return "$status"
}

_run_close_tool() {
    local wid=$1 app=$2 _ WINDOW X Y WIDTH HEIGHT SCREEN
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    # The close button sits in the window's top right corner.
    xdotool mousemove $((X + WIDTH - 18)) $((Y + 12)) click 1
    for _ in $(seq 1 200); do
        kill -0 "$app" 2>/dev/null || break
        sleep 0.05
    done
    if kill -0 "$app" 2>/dev/null; then
        echo "run: the tool did not end on its close button; stopping it" >&2
        return
    fi
    wait "$app" 2>/dev/null || true
}

# No display: an Xvfb of our own, a picture of the window, then everything
# started here is stopped.
run_headless() {
    trap wine_session_stop EXIT
    trap 'exit 130' INT TERM
    wine_session_start "$(wine_main_build)" 9>&-
    screen_light_desktop 9>&-
    _run_window_manager N 9>&-
    demo_install "$DEMO" "$DEMO_MODE" 9>&-
    _run_record_display
    mkdir -p "$(dirname "$SHOT")"
    wine "$EXE" </dev/null >/dev/null 2>&1 9>&- &
    local app=$! wid
    wid=$(screen_wait_window 60) || wid=
    if [ -z "$wid" ]; then
        /usr/bin/import -window root "$SHOT"
        echo "run: the window 数据工坊 did not appear within 60 s; the whole screen is in $SHOT" >&2
        return 1
    fi
    screen_shot_program "$SHOT"
    _run_close_tool "$wid" "$app"
    cat <<EOF
run: DISPLAY is not set, so the tool ran on a virtual screen (Xvfb) of its own,
run: on the demo account set $DEMO_HOST_FOLDER\\data.zep (on this machine $(demo_account_set)).
run: Its window is saved in
run:   $SHOT
run: Look at it with any picture viewer: on a desktop "xdg-open $SHOT",
run: from another machine "scp $(hostname):$SHOT ." first.
run: To work with the tool itself, run scripts/run where a display is set
run: (a desktop session, or "ssh -X").
EOF
}

# A tool started by another run command is running: start a second copy on
# its display, which hands over to the first and ends, as the program does.
run_second_start() {
    local display status=0 windows
    display=$(cat "$RUN_LOCK" 2>/dev/null || true)
    if [ -z "$display" ]; then
        echo "run: another scripts/run is still starting the tool; try again in a moment" >&2
        return 1
    fi
    export DISPLAY=$display
    echo "run: 数据工坊 already runs (started by another scripts/run, on display $display)."
    echo "run: starting a second copy: it brings the running window to the front and ends."
    timeout 30 wine "$EXE" </dev/null >/dev/null 2>&1 || status=$?
    windows=$(screen_titled_windows | wc -l)
    echo "run: the second copy ended (exit status $status) without opening a window;"
    echo "run: windows titled 数据工坊 on the display: $windows. One copy runs at a time."
    return "$status"
}
