# The log view's printout: the analysis window's log page, the view's own
# Print button, the print preview, and the printout saved as PDF through the
# preview's "Save as PDF". Its text must name every chart the view shows
# (the large leaks included), and every page must carry the time axis.
# 80_language.sh runs the same in Chinese.

# The log page's button of the analysis toolbar, by language (y as the
# realtime page's), and the view's Print button, the last of its toolbar.
declare -A RWT_LOG_PAGE_X=([en]=512 [zh]=460)
declare -A RWT_VIEW_PRINT=([en]="1180 171" [zh]="1073 171")
# The preview's "Save as PDF" button (as the report preview's, 56_calendar_print.sh).
: "${RWT_PREVIEW_SAVE:=761 22}"
# The chart names of the log view as its legends print them, by language.
declare -A RWT_LOG_CHARTS=(
    [en]="Pressure|Flow|Leak|Apnea|Hypopnea|Snore|Flow limitation|RERA|Large leak"
    [zh]="压力|流量|漏气量|呼吸暂停|低通气|鼾声|气流受限|呼吸努力相关觉醒|大漏气"
)

# Saves the preview that is open as PDF file FILE through its "Save as PDF".
rwt_preview_save_pdf() {
    local preview=$1 pdf=$2 p save i=0
    read -r -a p <<<"$RWT_PREVIEW_SAVE"
    rm -f "$pdf"
    rwt_click "$preview" "${p[0]}" "${p[1]}"
    save="Save as PDF"
    [[ $RWT_LANGUAGE == zh ]] && save="另存为PDF"
    rwt_wait_window "^$save" 5 >/dev/null || rwt_fail "no file chooser for the PDF"
    sleep 0.5
    rwt_key ctrl+a
    rwt_type "$pdf"
    rwt_key Return
    while [[ ! -s "$pdf" && $i -lt 50 ]]; do sleep 0.1; i=$((i + 1)); done
    [[ -s "$pdf" ]] || rwt_fail "the printout was not saved as $pdf"
}

rwt_view_print() {
    local w p preview title pdf pages page labels text name names missing=""
    rwt_menu 4
    sleep 2
    w=$(rwt_main_window)
    rwt_click "$w" "${RWT_LOG_PAGE_X[$RWT_LANGUAGE]}" "$RWT_DV_TOOLBAR_Y"
    sleep 1.5
    rwt_shot log_view
    read -r -a p <<<"${RWT_VIEW_PRINT[$RWT_LANGUAGE]}"
    rwt_click "$w" "${p[0]}" "${p[1]}"
    title="Print preview"
    [[ $RWT_LANGUAGE == zh ]] && title="打印预览"
    preview=$(rwt_wait_window "$title" 20) || rwt_fail "the log view's print preview did not open"
    sleep 1
    rwt_shot log_view_preview
    pdf="$RWT_DIR/log_view_$RWT_LANGUAGE.pdf"
    rwt_preview_save_pdf "$preview" "$pdf"
    cp "$pdf" "$RWT_OUT/" 2>/dev/null || true
    text=$(pdftotext -enc UTF-8 "$pdf" -)
    IFS='|' read -r -a names <<<"${RWT_LOG_CHARTS[$RWT_LANGUAGE]}"
    for name in "${names[@]}"; do
        grep -qF -- "$name" <<<"$text" || missing+=" '$name'"
    done
    [[ -z "$missing" ]] || rwt_fail "the log view's printout lacks the charts$missing"
    # Every page has the time axis over its charts: its labels are times
    # without a date (the start and the report time carry theirs).
    pages=$(pdfinfo "$pdf" | awk '/^Pages:/ {print $2}')
    rwt_log "log view printout: $pages pages"
    for ((page = 1; page <= pages; ++page)); do
        labels=$(pdftotext -enc UTF-8 -f "$page" -l "$page" "$pdf" - |
            sed -E 's/[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}//g' |
            grep -oE '[0-2][0-9]:[0-5][0-9]:[0-5][0-9]' | wc -l)
        [[ $labels -ge 3 ]] || rwt_fail "page $page of the log view's printout has no time axis ($labels labels)"
    done
    xdotool windowactivate --sync "$preview" key --clearmodifiers Escape
    rwt_wait_gone "$title" 5 || rwt_fail "the print preview did not close"
}

# The realtime view shown, another day picked in the day list: the view
# shows that day, as its printout's start time tells.
RWT_DAY_ROW_X=42
RWT_SECOND_DAY_ROW_Y=178   # the second row of the day list: the night before the newest
RWT_SECOND_DAY=2026-01-08

rwt_view_follows_day() {
    local w p preview title pdf start
    rwt_menu 4
    sleep 2
    w=$(rwt_main_window)
    rwt_click "$w" "${RWT_REALTIME_PAGE_X[$RWT_LANGUAGE]}" "$RWT_DV_TOOLBAR_Y"
    sleep 1.5
    rwt_click "$w" "$RWT_DAY_ROW_X" "$RWT_SECOND_DAY_ROW_Y"
    sleep 1.5
    rwt_shot day_picked
    read -r -a p <<<"${RWT_VIEW_PRINT[$RWT_LANGUAGE]}"
    rwt_click "$w" "${p[0]}" "${p[1]}"
    title="Print preview"
    [[ $RWT_LANGUAGE == zh ]] && title="打印预览"
    preview=$(rwt_wait_window "$title" 20) || rwt_fail "the realtime view's print preview did not open"
    sleep 1
    pdf="$RWT_DIR/realtime_view_$RWT_LANGUAGE.pdf"
    rwt_preview_save_pdf "$preview" "$pdf"
    start=$(pdftotext -layout -enc UTF-8 "$pdf" - | grep -E 'Start time:|开始时间:' | head -1 |
        grep -oE '[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}')
    rwt_log "realtime view after the pick starts at $start"
    [[ $start == "$RWT_SECOND_DAY "* ]] || rwt_fail "the realtime view shows $start, not the picked day $RWT_SECOND_DAY"
    xdotool windowactivate --sync "$preview" key --clearmodifiers Escape
    rwt_wait_gone "$title" 5 || rwt_fail "the print preview did not close"
}

rwt_step view_print rwt_view_print
rwt_step view_print_home rwt_open_page 0
rwt_step view_follows_day rwt_view_follows_day
rwt_step view_follows_day_home rwt_open_page 0
