#!/usr/bin/env bash
# The game's processor time while it waits: starts the program under its own
# virtual display in a fresh home, confirms the player name, waits for the
# title and reads the program's CPU time (the whole process and its main
# thread alone) and the main thread's wake-ups from /proc.
#
#   bench/idle_cpu.sh [program] [seconds] [settle] [scene]
#
# program  the game (default build/release/bin/Vosk), with its data beside it
# seconds  how long to measure (default 8)
# settle   seconds to wait after the title appears (and after the click that
#          starts a game) before measuring (default 0.5);
#          the first slideshow step comes 10 s after the title, then one every
#          2 to 8 s, each faded in over 1 s
# scene    "title" (default): the title between slideshow steps, with the title
#          music playing on SDL's dummy output, then without a sound device
#          (SDL's ALSA driver on a device that does not exist; the "SoundDriver
#          can't use." box is dismissed first); with music, the main
#          thread's wake-ups in the busiest second of the first two slideshow
#          fades (a pass of the game loop makes one or more, a paint too);
#          and the pace of the view's fades in blended passes a second, at
#          the title and in play, from bench/transition_fps_bench
#          (VLM_FADE_BENCH=path, else the newest one built beside the program
#          or in build/*/bench);
#          or "play": a click on the title starts a new game
#          first, and the game is measured while it plays (or waits in it);
#          or "card": as "play", then the prologue's lines are clicked away
#          until the message panel goes, and the game waits on the first
#          day's card (give a settle of 3 s or more: the day fades in over
#          1.5 s before the card)
# VLM_SOUND=dummy or VLM_SOUND=none measures the title with that sound only.
# VLM_WM=openbox (or another window manager) runs one on the display.
# VLM_STDERR=FILE keeps the program's error output (of the last run) there.
# Prints the share of one core that the program used.
set -euo pipefail
program=$(realpath "${1:-build/release/bin/Vosk}")
seconds=${2:-8}
settle=${3:-0.5}
scene=${4:-title}
sound=${VLM_SOUND:-}

work=$(mktemp -d)
stop_game() {
    local pid
    for pid in ${game:-} ${wm:-} ${xvfb:-}; do
        kill "$pid" 2>/dev/null || true
        # A program that does not end on the request is ended by force.
        for _ in $(seq 50); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    game= wm= xvfb=
    rm -rf "${work:?}"/*
}
cleanup() {
    stop_game || true
    rm -rf "$work"
}
trap cleanup EXIT

# The windows of the game that are shown, one per line.
windows() { xdotool search --onlyvisible --pid "$game" --name '' 2>/dev/null || true; }

# Starts the game in a fresh home on a fresh display, with SDL audio driver
# $1, and confirms the player name. Returns once the name dialog is gone.
start_game() {
    local driver=$1
    export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
    export XDG_RUNTIME_DIR=$work/run SDL_AUDIODRIVER=$driver
    mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
    if [[ $driver == alsa ]]; then
        # An ALSA configuration without any device.
        : >"$work/asound.conf"
        export ALSA_CONFIG_PATH=$work/asound.conf AUDIODEV=none
    else
        unset ALSA_CONFIG_PATH AUDIODEV
    fi

    exec 3<> <(:)
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 2>/dev/null &
    xvfb=$!
    local display
    read -r -t 10 display <&3
    export DISPLAY=:$display
    if [[ -n ${VLM_WM:-} ]]; then
        "$VLM_WM" >/dev/null 2>&1 &
        wm=$!
        sleep 0.5
    fi

    "$program" >/dev/null 2>"${VLM_STDERR:-/dev/null}" &
    game=$!

    # The name dialog comes first: type a name and press its OK button (at
    # 122, 290, 77 x 58 in the dialog).
    local dialog= w
    for _ in $(seq 100); do
        for w in $(windows); do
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
    for _ in $(seq 100); do
        windows | grep -qx "$dialog" || break
        sleep 0.1
    done
}

# The main window is the program's window named as the game; sets cx, cy to
# its centre.
find_main() {
    local w
    for w in $(xdotool search --onlyvisible --pid "$game" --name '^Velmora$' 2>/dev/null); do
        eval "$(xdotool getwindowgeometry --shell "$w")"
        cx=$((X + WIDTH / 2)) cy=$((Y + HEIGHT / 2))
    done
    return 0
}

# Without a sound device the title music asks for one and a message box
# says it cannot be had: press its OK button by the keyboard. The box is the
# program's one window smaller than the main window and the screen (wxGTK
# also shows 1 x 1 windows of its own).
dismiss_sound_message() {
    local box= w
    for _ in $(seq 100); do
        for w in $(windows); do
            eval "$(xdotool getwindowgeometry --shell "$w")"
            ((WIDTH > 1 && WIDTH < 600)) && box=$w && break 2
        done
        sleep 0.1
    done
    [[ -n $box ]] || { echo "no sound message" >&2; exit 1; }
    sleep 0.3
    xdotool windowfocus --sync "$box"
    sleep 0.2
    xdotool key Return
    for _ in $(seq 100); do
        windows | grep -qx "$box" || return 0
        sleep 0.1
    done
    echo "the sound message stays" >&2
    exit 1
}

# CPU time in ns of the main thread, and of all the program's threads.
cpu_main() { awk '{ print $1 }' "/proc/$game/task/$game/schedstat"; }
cpu_all() { cat /proc/"$game"/task/*/schedstat | awk '{ n += $1 } END { printf "%d\n", n }'; }
now() { date +%s.%N; }
wakes() {
    awk '/^(non)?voluntary_ctxt_switches/ { n += $2 } END { print n }' \
        "/proc/$game/task/$game/status"
}

# Measures the game for $seconds and prints the CPU shares, labelled $1.
# Threads that end meanwhile are not counted.
measure() {
    local all main begin end
    all=$(cpu_all) main=$(cpu_main) begin=$(now)
    sleep "$seconds"
    all=$(($(cpu_all) - all)) main=$(($(cpu_main) - main)) end=$(now)
    awk -v a="$all" -v m="$main" -v b="$begin" -v e="$end" -v what="$1" \
        'BEGIN { printf "CPU (%s): main thread %.2f %%, process %.2f %% of one core over %.1f s\n",
                 what, 100 * m / 1e9 / (e - b), 100 * a / 1e9 / (e - b), e - b }'
}

# The most of the given times (seconds, one a line) that fall in one second.
busiest_second() {
    awk '{ t[NR] = $1 }
         END {
             best = 0
             for (i = 1; i <= NR; ++i) {
                 j = i
                 while (j < NR && t[j + 1] - t[i] < 1.0) ++j
                 if (j - i + 1 > best) best = j - i + 1
             }
             print best
         }'
}

# From now until $1 seconds after $2: the main thread's wake-ups (sampled
# every 0.1 s) in the busiest second of that time.
fade_wakes() {
    local until=$1 since=$2 samples=()
    while awk -v t="$(now)" -v s="$since" -v u="$until" 'BEGIN { exit !(t - s < u) }'; do
        samples+=("$(now) $(wakes)")
        sleep 0.1
    done
    # One line per wake-up, at the time of the sample that saw it.
    echo "Fades (title, music): main thread $(printf '%s\n' "${samples[@]}" | awk '
        NR > 1 { for (i = last; i < $2; ++i) print $1 } { last = $2 }' | busiest_second
        ) wake-ups in the busiest second"
}

# The blended passes a second of the view's fades, counted inside the game's
# own idle loop by the fade benchmark (built with -DVLM_BENCH=ON).
fade_passes() {
    local bench=${VLM_FADE_BENCH:-}
    if [[ -z $bench ]]; then
        bench=$(ls -t "$(dirname "$program")"/../bench/transition_fps_bench \
            build/*/bench/transition_fps_bench 2>/dev/null | head -1 || true)
    fi
    if [[ -z $bench || ! -x $bench ]]; then
        echo "Fades: no transition_fps_bench built, passes not counted"
        return
    fi
    exec 3<> <(:)
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 2>/dev/null &
    xvfb=$!
    local display
    read -r -t 10 display <&3
    DISPLAY=:$display ASAN_OPTIONS=detect_leaks=0 "$bench" 2>/dev/null |
        awk '/blended passes/ { mode = $0; sub(/^[^(]*\(/, "", mode); sub(/\).*/, "", mode)
                                 sub(/^.*blended passes \(/, ""); sub(/ per second.*/, "")
                                 if (!(mode in rate)) order[++n] = mode
                                 rate[mode] = rate[mode] (rate[mode] == "" ? "" : ", ") $0 }
             END { for (i = 1; i <= n; ++i)
                       print "Fades (view, " order[i] "): " rate[order[i]] " blended passes a second" }'
    stop_game
}

title() {
    local driver=$1 label=$2 shown
    start_game "$driver"
    shown=$(now)
    [[ $driver == alsa ]] && dismiss_sound_message
    sleep "$settle"
    [[ -n ${VLM_SHOT:-} ]] && import -window root "$VLM_SHOT"
    measure "title, $label"
    # The first step fades in 10 s after the title, the second 2 s later.
    [[ $driver == dummy ]] && fade_wakes 14 "$shown"
    stop_game
}

if [[ $scene == title ]]; then
    [[ $sound == none ]] || title dummy "music on the dummy output"
    [[ $sound == dummy ]] || title alsa "no sound device"
    fade_passes
    exit 0
fi

start_game dummy
sleep "$settle"
find_main
xdotool mousemove "$cx" "$cy" click 1
sleep "$settle"
if [[ $scene == card ]]; then
    # The message panel is the program's window 425 wide; each click reads on
    # (a line fully shown goes on, one still revealing is shown at once).
    for _ in $(seq 60); do
        panel=
        for w in $(windows); do
            eval "$(xdotool getwindowgeometry --shell "$w")"
            [[ $WIDTH -eq 425 ]] && panel=$w && px=$((X + 300)) && py=$((Y + 60)) && break
        done
        [[ -n $panel ]] || break
        xdotool mousemove "$px" "$py" click 1
        sleep 0.7
    done
    [[ -z $panel ]] || { echo "the message panel stays" >&2; exit 1; }
    sleep "$settle"
fi
[[ -n ${VLM_SHOT:-} ]] && import -window root "$VLM_SHOT"
measure "$scene"
