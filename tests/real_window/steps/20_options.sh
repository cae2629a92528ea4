# The options window: the mouse over every navigator item, in every
# direction and along the edges, then each page.

RWT_OPTIONS_TITLE="System settings"
[[ $RWT_LANGUAGE == zh ]] && RWT_OPTIONS_TITLE="系统设置"

rwt_open_options() {
    rwt_tile 4
    rwt_wait_window "$RWT_OPTIONS_TITLE" 10 >/dev/null || rwt_fail "the options window did not open"
}

rwt_hover_navigator() {
    local w
    w=$(rwt_wait_window "$RWT_OPTIONS_TITLE" 5) || rwt_fail "no options window"
    local x y
    for x in 20 180; do rwt_sweep "$w" "$x" 30 "$x" 200 85; done      # down through every item
    for y in 70 120; do
        rwt_sweep "$w" 300 "$y" 2 "$y" 75                               # from the page into an item
        rwt_sweep "$w" 2 "$y" 300 "$y" 75
    done
    for y in 50 90 100 140; do rwt_sweep "$w" 0 "$y" 210 "$y" 70; done  # along the item edges
}

rwt_options_page() {
    local w
    w=$(rwt_wait_window "$RWT_OPTIONS_TITLE" 5) || rwt_fail "no options window"
    rwt_click "$w" 100 $((70 + 50 * ($1 - 1)))
    rwt_sweep "$w" 100 30 100 200 40   # the marks over a chosen item
}

rwt_options_save() {
    local w
    w=$(rwt_wait_window "$RWT_OPTIONS_TITLE" 5) || rwt_fail "no options window"
    rwt_click "$w" 563 454
}

rwt_close_options() {
    local w
    w=$(rwt_wait_window "$RWT_OPTIONS_TITLE" 5) || rwt_fail "no options window"
    rwt_click "$w" 686 454             # "Cancel"
    rwt_wait_gone "$RWT_OPTIONS_TITLE" 5 || rwt_fail "the options window did not close"
}

rwt_step options_open rwt_open_options
rwt_step options_hover rwt_hover_navigator
rwt_step options_chart_page rwt_options_page 2
rwt_step options_system_page rwt_options_page 1
rwt_step options_close rwt_close_options
