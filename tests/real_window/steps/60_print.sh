# The analysis report from the analysis window's print item: the loading
# window, then the print preview over the window; a look at it, and it closes.

RWT_PREVIEW_TITLE="Print preview"
[[ $RWT_LANGUAGE == zh ]] && RWT_PREVIEW_TITLE="打印预览"
# The print item, right of the page buttons (English captions; y of the row).
RWT_PRINT_X=1075
: "${RWT_ANALYSIS_TOOLBAR_Y:=130}"

rwt_print_report() {
    rwt_menu 4
    sleep 2
    rwt_click "$(rwt_main_window)" "$RWT_PRINT_X" "$RWT_ANALYSIS_TOOLBAR_Y"
    rwt_wait_window "$RWT_PREVIEW_TITLE" 20 >/dev/null || rwt_fail "the print preview did not open"
    sleep 1
}

rwt_close_preview() {
    local w
    w=$(rwt_wait_window "$RWT_PREVIEW_TITLE" 5) || rwt_fail "no print preview"
    xdotool windowactivate --sync "$w" key --clearmodifiers Escape
    rwt_wait_gone "$RWT_PREVIEW_TITLE" 5 || rwt_fail "the print preview did not close"
}

rwt_step print_preview rwt_print_report
rwt_step print_close rwt_close_preview
rwt_step print_home rwt_open_page 0
