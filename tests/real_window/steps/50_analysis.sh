# The analysis window on the downloaded nights: its day list, toolbar and
# pages under a moving mouse, the views' keys, then back home.

rwt_open_analysis() {
    rwt_menu 4
    sleep 2                            # the day list and the newest day's table
}

# The mouse across the whole window in rows: day list, toolbar, pages and
# the charts of whatever page is shown get their Enter, Leave and hover.
rwt_hover_analysis() {
    local w y
    w=$(rwt_main_window)
    for y in 130 250 550 850; do rwt_sweep "$w" 5 "$y" 1270 "$y" 90; done
    rwt_sweep "$w" 640 120 640 1000 80
}

# The page buttons of the analysis toolbar (English captions; y of the row).
RWT_ANALYSIS_PAGES=(290 401 512 623 736 842)
RWT_ANALYSIS_TOOLBAR_Y=130

# Page n (1-6) shown, then the mouse over it: charts, read-out, scale buttons.
rwt_analysis_page() {
    local w y
    w=$(rwt_main_window)
    rwt_click "$w" "${RWT_ANALYSIS_PAGES[$(($1 - 1))]}" "$RWT_ANALYSIS_TOOLBAR_Y"
    sleep 0.6
    for y in 250 500 800; do rwt_sweep "$w" 250 "$y" 1270 "$y" 70; done
    rwt_sweep "$w" 300 180 300 950 60
}

# A click into the page, then the keys the views answer (paging, first and
# last session, span) and the wheel.
rwt_analysis_keys() {
    local w
    w=$(rwt_main_window)
    rwt_click "$w" 900 500
    rwt_key Right
    rwt_key Left
    rwt_key End
    rwt_key Home
    rwt_key plus
    rwt_key minus
    xdotool click 5 click 4
    sleep 0.3
}

rwt_step analysis_open rwt_open_analysis
rwt_step analysis_hover rwt_hover_analysis
for page in 2 3 4 5 6 1; do rwt_step "analysis_page_$page" rwt_analysis_page "$page"; done
rwt_step analysis_log_page rwt_analysis_page 3
rwt_step analysis_keys rwt_analysis_keys
rwt_step analysis_home rwt_open_page 0
