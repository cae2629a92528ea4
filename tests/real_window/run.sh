#!/usr/bin/env bash
# Drives the real somnexa in a virtual X display with a window manager and a
# simulated ventilator, as a clinic user would with mouse and keyboard. After
# every step the program must still be running; a screenshot of the screen is
# kept for each step.
#
#   run.sh BIN_DIR OUT_DIR
#
# BIN_DIR holds somnexa, somnexa-tool and the program files; the screenshots
# and the program's output go to OUT_DIR. The steps are the files of steps/,
# run in the order of their names; a window that wants its own steps adds a
# file there (see steps/README).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
rwt_in_display "$0" "$@"
bin=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
rwt_setup "$bin" "$out"
trap rwt_cleanup EXIT

# RWT_ONLY="00 10 40": only the step files starting so (the ones a later
# file needs included), to look at one window quickly.
for file in "$here"/steps/[0-9]*.sh; do
    if [[ -n "${RWT_ONLY:-}" && " $RWT_ONLY " != *" $(basename "$file" | cut -c1-2) "* ]]; then continue; fi
    source "$file"
done
rwt_finish
