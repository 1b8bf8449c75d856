# shellcheck shell=bash
# The program's windows on an X display: finding them (xdotool) and taking
# pictures of them (ImageMagick's import, which shows Wine's popup menus
# where xwd shows them black). Sourced by scripts/run and the screenshots;
# every wait here is bounded.

_screen_sudo() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

# Installs ImageMagick and xdotool when missing.
screen_tools_ensure() {
    local p missing=()
    for p in imagemagick xdotool; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return
    echo "installing ${missing[*]}"
    _screen_sudo env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# A light, quiet desktop: the window's cut corners and shadow show against
# it rather than against Xvfb's black. ImageMagick's display sets it and
# returns (with status 1 even when it worked).
screen_light_desktop() {
    timeout 10 /usr/bin/display -window root -size 64x64 xc:'#dfe3e8' >/dev/null 2>&1 || true
}

# Waits up to SECONDS for a visible window titled 数据工坊 and prints its id.
# Message boxes carry the same title: if the main window stays hidden behind
# one (an account set that failed to open), the box is what comes back.
screen_wait_window() {
    local ids
    ids=$(timeout "$1" xdotool search --sync --onlyvisible --name '^数据工坊$' 2>/dev/null) || return 1
    echo "${ids%%$'\n'*}"
}

# The program's visible top-level windows (its main window, popup menus,
# message boxes), one id a line.
screen_program_windows() {
    xdotool search --onlyvisible --class '^acctmgr\.exe$' 2>/dev/null || true
}

# The visible windows titled 数据工坊, one id a line.
screen_titled_windows() {
    xdotool search --onlyvisible --name '^数据工坊$' 2>/dev/null || true
}

# screen_wait_count COUNT [titled]
# Waits (about 5 s at most) until the program shows COUNT visible windows
# (menus count), or with "titled" COUNT windows titled 数据工坊 (the main
# window and message boxes; menus have no title).
screen_wait_count() {
    local want=$1 titled=${2:-} i have
    for i in $(seq 1 100); do
        if [ -n "$titled" ]; then
            have=$(screen_titled_windows | wc -l)
        else
            have=$(screen_program_windows | wc -l)
        fi
        [ "$have" -eq "$want" ] && return 0
        sleep 0.05
    done
    echo "screen: the program did not come to $want visible windows${titled:+ titled 数据工坊}" >&2
    return 1
}

# The rectangle around the given windows, as ImageMagick's WxH+X+Y.
screen_bounds() {
    local left=1000000 top=1000000 right=0 bottom=0 w WINDOW X Y WIDTH HEIGHT SCREEN
    for w in "$@"; do
        eval "$(xdotool getwindowgeometry --shell "$w")"
        [ "$X" -lt "$left" ] && left=$X
        [ "$Y" -lt "$top" ] && top=$Y
        [ $((X + WIDTH)) -gt "$right" ] && right=$((X + WIDTH))
        [ $((Y + HEIGHT)) -gt "$bottom" ] && bottom=$((Y + HEIGHT))
    done
    echo "$((right - left))x$((bottom - top))+$left+$top"
}

screen_hash() { /usr/bin/import -window root -crop "$1" rgb:- | md5sum; }

# Waits until the picture of GEOMETRY stops changing (bounded: each round
# is one grab, about 0.1 s).
screen_settle() {
    local last='' now i
    for i in $(seq 1 50); do
        now=$(screen_hash "$1")
        [ "$now" = "$last" ] && return
        last=$now
    done
}

# Waits (bounded, about 10 s) until the picture of GEOMETRY differs from
# the one whose hash is HASH: a key's effect has shown.
screen_wait_change() {
    local _
    for _ in $(seq 1 100); do
        [ "$(screen_hash "$1")" != "$2" ] && return 0
    done
    echo "screen: the picture did not change" >&2
    return 1
}

# Saves the program's visible windows, cropped to them together, in FILE.
screen_shot_program() {
    local geometry
    # shellcheck disable=SC2046
    geometry=$(screen_bounds $(screen_program_windows))
    screen_settle "$geometry"
    /usr/bin/import -window root -crop "$geometry" +repage "$1"
}
