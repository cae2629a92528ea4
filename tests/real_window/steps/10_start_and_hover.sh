# Start, the header and menu under the mouse, every page of the menu.

rwt_start_program() { rwt_start; }

rwt_hover_menu() {
    local w
    w=$(rwt_main_window)
    rwt_sweep "$w" 150 "$RWT_MENU_Y" 850 "$RWT_MENU_Y" 140
    rwt_sweep "$w" 850 20 1270 20 80           # the window buttons
    rwt_sweep "$w" 100 250 900 850 120         # across the home tiles
    rwt_sweep "$w" 900 250 100 850 120
}

rwt_open_page() { rwt_menu "$1"; }

rwt_main_width() { xwininfo -id "$(rwt_main_window)" | awk '/Width:/ {print $NF}'; }

# The maximise button and a double-click on the header each restore the
# maximised window and maximise it again.
rwt_maximise() {
    local full
    full=$(rwt_main_width)
    "$@"
    sleep 0.5
    [[ $(rwt_main_width) -lt $full ]] || rwt_fail "the window was not restored"
    rwt_shot restored
    "$@"
    sleep 0.5
    [[ $(rwt_main_width) -eq $full ]] || rwt_fail "the window was not maximised again"
}
rwt_max_button() { rwt_header_button $RWT_BTN_MAX; }
rwt_header_double_click() { rwt_double_click "$(rwt_main_window)" 700 30; }

rwt_help() {
    rwt_header_button $RWT_BTN_HELP
    rwt_wait_dialog 10 >/dev/null || rwt_fail "no help window"
    sleep 0.5
    rwt_shot_box
    rwt_key Escape
}

rwt_step start rwt_start_program
rwt_step hover_menu rwt_hover_menu
rwt_step maximise_button rwt_maximise rwt_max_button
rwt_step header_double_click rwt_maximise rwt_header_double_click
rwt_step help rwt_help
rwt_step page_open_patient rwt_open_page 1
rwt_step page_patient_info rwt_open_page 2
rwt_step page_download rwt_open_page 3
rwt_step page_home rwt_open_page 0
