#!/usr/bin/env bash
# The game's processor time at the title screen: starts the program under its
# own virtual display in a fresh home, confirms the player name, waits for the
# title and reads the program's CPU time from /proc over a stretch of time.
#
#   bench/idle_cpu.sh [program] [seconds] [settle] [scene]
#
# program  the game (default build/release/bin/Vosk), with its data beside it
# seconds  how long to measure (default 10)
# settle   seconds to wait after the title appears (and after the click that
#          starts a game) before measuring (default 0.5);
#          the first slideshow step comes 10 s after the title, then one every
#          2 to 8 s, each faded in over 1 s
# scene    "title" (default), or "play": a click on the title starts a new game
#          first, and the game is measured while it plays (or waits in it)
# Prints the share of one core that the program used.
set -euo pipefail
program=$(realpath "${1:-build/release/bin/Vosk}")
seconds=${2:-10}
settle=${3:-0.5}
scene=${4:-title}

work=$(mktemp -d)
cleanup() {
    [[ -n ${game:-} ]] && kill "$game" 2>/dev/null && wait "$game" 2>/dev/null
    [[ -n ${xvfb:-} ]] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
export XDG_RUNTIME_DIR=$work/run SDL_AUDIODRIVER=dummy
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

exec 3<> <(:)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 2>/dev/null &
xvfb=$!
read -r -t 10 display <&3
export DISPLAY=:$display

"$program" >/dev/null 2>&1 &
game=$!

# The name dialog comes first: type a name and press its OK button (at 122,
# 290, 77 x 58 in the dialog).
dialog=
for _ in $(seq 100); do
    for w in $(xdotool search --onlyvisible --pid "$game" --name '' 2>/dev/null); do
        eval "$(xdotool getwindowgeometry --shell "$w")"
        [[ $WIDTH -eq 410 ]] && dialog=$w && break 2
    done
    sleep 0.1
done
[[ -n $dialog ]] || { echo "no name dialog" >&2; exit 1; }
sleep 0.3
xdotool type --delay 20 Anna
xdotool key Tab
xdotool type --delay 20 Smith
xdotool mousemove $((X + 160)) $((Y + 318)) click 1
# Then the main window with the title.
for _ in $(seq 100); do
    xdotool search --onlyvisible --pid "$game" --name '' 2>/dev/null | grep -qx "$dialog" || break
    sleep 0.1
done
sleep "$settle"
if [[ $scene == play ]]; then
    # The main window is the largest of the program's windows.
    area=0
    for w in $(xdotool search --onlyvisible --pid "$game" --name ''); do
        eval "$(xdotool getwindowgeometry --shell "$w")"
        ((WIDTH * HEIGHT > area)) && area=$((WIDTH * HEIGHT)) && cx=$((X + WIDTH / 2)) &&
            cy=$((Y + HEIGHT / 2))
    done
    xdotool mousemove "$cx" "$cy" click 1
    sleep "$settle"
fi
[[ -n ${VLM_SHOT:-} ]] && import -window root "$VLM_SHOT"

ticks() { awk '{print $14 + $15}' "/proc/$game/stat"; }
hz=$(getconf CLK_TCK)
start=$(ticks)
begin=$(date +%s.%N)
sleep "$seconds"
used=$(( $(ticks) - start ))
end=$(date +%s.%N)
awk -v u="$used" -v hz="$hz" -v b="$begin" -v e="$end" \
    -v scene="$scene" 'BEGIN { printf "CPU (%s): %.2f %% of one core over %.1f s\n", scene, 100 * u / hz / (e - b), e - b }'
