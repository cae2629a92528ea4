# The compliance page of the analysis window, then the export dialog: the
# daily summary of the selected day as CSV into a folder of its own, chosen
# in the folder chooser; the file must be there afterwards.

RWT_COMPLIANCE_ITEM="956 130"         # toolbar items of the analysis window (English)
RWT_EXPORT_ITEM="1187 130"
RWT_EXPORT_TITLE="Export"
# Inside the export dialog.
RWT_EX_CSV="302 28"
RWT_EX_CHOOSE="437 104"
RWT_EX_EXPORT="311 213"
RWT_EX_CLOSE="437 213"

rwt_compliance_page() {
    rwt_menu 4
    sleep 2
    rwt_at RWT_COMPLIANCE_ITEM
    sleep 1
}

rwt_in_dialog() { local p=(${!2}); rwt_click "$1" "${p[0]}" "${p[1]}"; }

rwt_export_csv() {
    local w folder="$RWT_DIR/export"
    mkdir -p "$folder"
    rwt_at RWT_EXPORT_ITEM
    w=$(rwt_wait_window "^$RWT_EXPORT_TITLE" 5) || rwt_fail "no export dialog"
    rwt_in_dialog "$w" RWT_EX_CSV
    rwt_in_dialog "$w" RWT_EX_CHOOSE
    rwt_wait_window "^Choose the export folder" 5 >/dev/null || rwt_fail "no folder chooser"
    sleep 0.5
    rwt_shot_box                       # the folder chooser
    rwt_type "$folder"
    rwt_key Return
    sleep 0.5
    rwt_in_dialog "$w" RWT_EX_EXPORT
    # The dialog itself has the keyboard meanwhile: wait for the message box.
    rwt_wait_window "^Information" 15 >/dev/null || rwt_fail "no message after the export"
    rwt_shot_box                       # what was written
    rwt_key Return
    compgen -G "$folder/*.csv" >/dev/null || rwt_fail "no CSV file in $folder"
    compgen -G "$folder/*.part" >/dev/null && rwt_fail "a part file was left in $folder"
    rwt_shot exported
    rwt_in_dialog "$w" RWT_EX_CLOSE
    rwt_wait_gone "^$RWT_EXPORT_TITLE" 5 || rwt_fail "the export dialog did not close"
}

rwt_step compliance_page rwt_compliance_page
rwt_step export_csv rwt_export_csv
rwt_step export_home rwt_open_page 0
