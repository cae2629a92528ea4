#!/usr/bin/env bash
# The installed program in a virtual X display, as a clinic runs it after
# installing the package: the first start fills the user's data folder, a
# patient is entered and opened from the list, the simulated ventilator is
# read on the download page, and the program is closed through its close
# button and the confirmation. A short run, for every CI build.
#
#   smoke.sh BUILD_DIR OUT_DIR
#
# The actions are those of the full run's step files (see run.sh).
set -euo pipefail
# A desktop's usual umask: the program must keep its data private under it.
umask 022

here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
rwt_in_display "$0" "$@"
build=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
RWT_DEFINE_ONLY=1
for file in "$here"/steps/[0-9]*.sh; do source "$file"; done
unset RWT_DEFINE_ONLY

rwt_setup_installed "$build" "$out"
trap rwt_cleanup EXIT

# The first start made the user's data folder from the shipped databases.
rwt_data_folder_filled() {
    local master
    master=$(find "$RWT_DIR/home/data" -name DBQorvel.mdb 2>/dev/null | head -1)
    [[ -n "$master" ]] || rwt_fail "no master database in the user's data folder"
    [[ -n "$(find "$RWT_DIR/home/data" -name Patient.mdb | head -1)" ]] || rwt_fail "no patient template"
    rwt_log "  data folder: $(dirname "$master")"
}

# The data folder and everything in it is the user's alone: folders 0700,
# files 0600, whatever the session's umask.
rwt_data_folder_private() {
    local master data open
    master=$(find "$RWT_DIR/home/data" -name DBQorvel.mdb 2>/dev/null | head -1)
    [[ -n "$master" ]] || rwt_fail "no master database in the user's data folder"
    data=$(dirname "$master")
    [[ -d "$data/Patients" && -n "$(ls -A "$data/Patients")" ]] || rwt_fail "no patient folder in $data/Patients"
    open=$(find "$data" \( -type d ! -perm 700 -o -type f ! -perm 600 \) -printf '%m %p\n')
    [[ -z "$open" ]] || rwt_fail "readable by other users: $open"
    rwt_log "  data folder private: $(find "$data" | wc -l) entries"
}

# The patient list opens the selected row with Enter.
rwt_open_listed_patient() {
    rwt_click "$(rwt_main_window)" 230 259
    rwt_key Return
    sleep 0.5
}

rwt_step start rwt_start
rwt_step data_folder rwt_data_folder_filled
rwt_step new_patient rwt_new_patient "Anna Schmidt"
rwt_step data_private rwt_data_folder_private
rwt_step patient_list rwt_open_page 1
rwt_step open_patient rwt_open_listed_patient
rwt_step read_device rwt_read_device
rwt_step close_confirmed rwt_close_program Return
rwt_finish
