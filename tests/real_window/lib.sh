# Helpers of the real-window test: the program folder, starting and stopping
# the program, finding its windows, mouse and keyboard, the checks after each
# step. Sourced by run.sh; every function starts with rwt_.

RWT_STEP=0
RWT_PID=
RWT_FAILED=0

# Runs the script again (SCRIPT ARGS...) inside one private display of its
# own, unless it runs in one already; the screen size fixes where the windows
# are placed.
rwt_in_display() {
    [[ -n "${SOMNEXA_REAL_WINDOW_DISPLAY:-}" ]] && return 0
    exec xvfb-run -a -s "-screen 0 ${SCREEN_SIZE:-1280x1024}x24 -nolisten tcp" \
        env SOMNEXA_REAL_WINDOW_DISPLAY=1 "$@"
}

rwt_log() { printf '%s %s\n' "$(date +%H:%M:%S)" "$*" >&2; }

rwt_fail() {
    rwt_log "FAIL: $*"
    if [[ -n "$RWT_PID" ]] && ! rwt_alive; then
        rwt_log "the program is no longer running"
        rwt_backtrace
    fi
    RWT_FAILED=1
    rwt_shot "failed"
    exit 1
}

# A program folder of its own (the program keeps its databases beside itself)
# and a simulated ventilator with three nights.
rwt_setup() {
    RWT_BIN=$1
    RWT_OUT=$2
    RWT_DIR=$(mktemp -d "${TMPDIR:-/tmp}/somnexa-real-window.XXXXXX")
    rm -f "$RWT_OUT"/*.png "$RWT_OUT"/program.log
    local f
    for f in somnexa DBQorvel.mdb Patient.mdb face.rcc help.html Loading1.gif; do
        cp "$RWT_BIN/$f" "$RWT_DIR/" || rwt_fail "the program file $f is missing in $RWT_BIN"
    done
    # A portable program folder, and a home of its own: the data folder of
    # another run (its language, its patients) never leaks into this one.
    touch "$RWT_DIR/portable"
    mkdir -p "$RWT_DIR/home"
    "$RWT_BIN/somnexa-tool" sim make-flash --out "$RWT_DIR/flash.bin" --nights 3 --max-session-seconds 600 \
        >/dev/null || rwt_fail "no flash image"
    openbox >/dev/null 2>&1 &
    RWT_WM=$!
    sleep 0.5
}

# The program as a clinic installs it: cmake --install into a prefix of the
# run's own, started from its bin folder, so its data folder is the user's
# (no "portable" beside the executable).
rwt_setup_installed() {
    local build=$1
    RWT_OUT=$2
    RWT_DIR=$(mktemp -d "${TMPDIR:-/tmp}/somnexa-installed.XXXXXX")
    rm -f "$RWT_OUT"/*.png "$RWT_OUT"/program.log
    "${CMAKE:-cmake}" --install "$build" --prefix "$RWT_DIR/prefix" >/dev/null || rwt_fail "cmake --install failed"
    RWT_EXE="$RWT_DIR/prefix/bin/somnexa"
    [[ -x "$RWT_EXE" && ! -e "$RWT_DIR/prefix/bin/portable" ]] || rwt_fail "no installed program in $RWT_DIR/prefix"
    mkdir -p "$RWT_DIR/home"
    "$RWT_DIR/prefix/bin/somnexa-tool" sim make-flash --out "$RWT_DIR/flash.bin" --nights 3 \
        --max-session-seconds 600 >/dev/null || rwt_fail "no flash image"
    openbox >/dev/null 2>&1 &
    RWT_WM=$!
    sleep 0.5
}

rwt_cleanup() {
    [[ -n "$RWT_PID" ]] && kill "$RWT_PID" 2>/dev/null
    [[ -n "${RWT_WM:-}" ]] && kill "$RWT_WM" 2>/dev/null
    rm -rf "$RWT_DIR"
}

rwt_finish() {
    [[ -n "$RWT_PID" ]] && rwt_fail "the program is still running at the end"
    rwt_log "all steps passed; screenshots in $RWT_OUT"
}

# Starts the program and waits for its main window (RWT_GDB=1: under gdb,
# whose backtrace of a crash lands in program.log).
rwt_start() {
    # A runtime folder of its own: the one-instance lock of a program running
    # elsewhere on the machine must not stop this one.
    mkdir -p -m 700 "$RWT_DIR/run"
    (cd "$RWT_DIR" && ulimit -c unlimited 2>/dev/null; exec env -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$RWT_DIR/run" \
        HOME="$RWT_DIR/home" XDG_DATA_HOME="$RWT_DIR/home/data" XDG_CONFIG_HOME="$RWT_DIR/home/config" \
        ${RWT_GDB:+gdb -batch -ex run -ex "bt 40" --args} "${RWT_EXE:-./somnexa}" --simulate flash.bin \
        --latency-us "${RWT_LATENCY_US:-20}" >>"$RWT_OUT/program.log" 2>&1) &
    RWT_PID=$!
    local i w
    for ((i = 0; i < 300; ++i)); do
        rwt_alive || rwt_fail "the program ended while starting"
        w=$(rwt_main_window)
        [[ -n "$w" ]] && break
        sleep 0.1
    done
    [[ $i -lt 300 ]] || rwt_fail "the main window did not appear"
    sleep 0.8
}

# The main window: the program's window as wide as the screen allows (the
# loading picture and the dialogs are smaller; the title changes with the
# language).
rwt_main_window() {
    local w
    for w in $(xdotool search --onlyvisible --class somnexa 2>/dev/null); do
        [[ $(xwininfo -id "$w" | awk '/Width:/ {print $NF}') -ge 1024 ]] && { echo "$w"; return 0; }
    done
    return 0
}

# Waits for a window of the program other than the main window to have the
# keyboard (a message box, a dialog) and prints its id.
rwt_wait_dialog() {
    local seconds=${1:-10} i w main
    main=$(rwt_main_window)
    for ((i = 0; i < seconds * 10; ++i)); do
        w=$(xdotool getactivewindow 2>/dev/null || true)
        if [[ -n "$w" && "$w" != "$main" ]] && xdotool getwindowname "$w" 2>/dev/null | grep -q .; then
            echo "$w"
            return 0
        fi
        rwt_alive || return 1
        sleep 0.1
    done
    return 1
}

# Answers the box (or dialog) that has the keyboard with KEY (Return: its
# default button) and prints its title to the log.
rwt_answer_box() {
    local key=${1:-Return} w
    w=$(rwt_wait_dialog 15) || rwt_fail "no message box appeared"
    rwt_log "  box: $(xdotool getwindowname "$w")"
    rwt_shot_box
    xdotool key --clearmodifiers "$key"
    sleep 0.3
}

RWT_BOX=0
rwt_shot_box() {
    RWT_BOX=$((RWT_BOX + 1))
    import -window root "$RWT_OUT/$(printf '%02d' "$RWT_STEP")_box$RWT_BOX.png" 2>/dev/null || true
}

rwt_alive() { [[ -n "$RWT_PID" ]] && kill -0 "$RWT_PID" 2>/dev/null; }

# Waits until the program has ended by itself (after a confirmed close).
rwt_wait_exit() {
    local i
    for ((i = 0; i < 100; ++i)); do
        rwt_alive || { wait "$RWT_PID" 2>/dev/null || true; RWT_PID=; return 0; }
        sleep 0.1
    done
    rwt_fail "the program did not end"
}

# The id of the visible window whose title contains TITLE (newest first).
rwt_find_window() {
    xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1
}

rwt_wait_window() {
    local title=$1 seconds=${2:-10} i w
    for ((i = 0; i < seconds * 10; ++i)); do
        w=$(rwt_find_window "$title")
        if [[ -n "$w" ]]; then echo "$w"; return 0; fi
        rwt_alive || return 1
        sleep 0.1
    done
    return 1
}

rwt_wait_gone() {
    local title=$1 seconds=${2:-10} i
    for ((i = 0; i < seconds * 10; ++i)); do
        [[ -z "$(rwt_find_window "$title")" ]] && return 0
        sleep 0.1
    done
    return 1
}

# The screen position of a window's inside (without the frame).
rwt_origin() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} END {print x, y}'
}

# Mouse actions at a point inside window W (x y relative to its inside).
rwt_move() {
    local o
    read -r -a o <<<"$(rwt_origin "$1")"
    xdotool mousemove $((o[0] + $2)) $((o[1] + $3))
}
rwt_click() { rwt_move "$@"; sleep 0.05; xdotool click 1; sleep 0.2; }
rwt_double_click() { rwt_move "$@"; sleep 0.1; xdotool click --repeat 2 --delay 80 1; sleep 0.4; }

# Moves the mouse across window W from (x1,y1) to (x2,y2) in steps of a few
# pixels, as a hand does: every widget on the way gets its Enter and Leave.
rwt_sweep() {
    local w=$1 x1=$2 y1=$3 x2=$4 y2=$5 steps=${6:-40} i o
    read -r -a o <<<"$(rwt_origin "$w")"
    local moves=()
    for ((i = 0; i <= steps; ++i)); do
        moves+=(mousemove $((o[0] + x1 + (x2 - x1) * i / steps)) $((o[1] + y1 + (y2 - y1) * i / steps)) sleep 0.003)
    done
    xdotool "${moves[@]}"   # one call: a steady hand, not one process per pixel
    sleep 0.2
}

rwt_key() { xdotool key --clearmodifiers "$@"; sleep 0.2; }
rwt_type() { xdotool type --delay 25 "$1"; sleep 0.2; }

# The stack of a crashed program, from its core file, when gdb is at hand.
rwt_backtrace() {
    local core
    core=$(ls "$RWT_DIR"/core* 2>/dev/null | head -1)
    [[ -n "$core" ]] && command -v gdb >/dev/null || return 0
    gdb -batch -ex "bt 40" "${RWT_EXE:-$RWT_DIR/somnexa}" "$core" 2>/dev/null | grep '^#' | cut -c1-300 >&2
}

rwt_shot() {
    local name=$1
    import -window root "$RWT_OUT/$(printf '%02d' "$RWT_STEP")_${name}.png" 2>/dev/null || true
}

# Runs one step: a name and the command doing it. The program must be alive
# afterwards (unless the step ended it on purpose: RWT_PID empty). While
# RWT_DEFINE_ONLY is set, step files only define their actions for another
# run (the installed program's smoke run).
rwt_step() {
    [[ -n "${RWT_DEFINE_ONLY:-}" ]] && return 0
    local name=$1
    shift
    RWT_STEP=$((RWT_STEP + 1))
    rwt_log "step $RWT_STEP: $name"
    "$@"
    if [[ -n "$RWT_PID" ]] && ! rwt_alive; then
        wait "$RWT_PID" 2>/dev/null
        local code=$?
        RWT_PID=
        tail -20 "$RWT_OUT/program.log" >&2 || true
        rwt_backtrace
        rwt_fail "the program ended during \"$name\" (exit code $code)"
    fi
    rwt_shot "$name"
}
