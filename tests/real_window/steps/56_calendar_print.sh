# The calendar page of the analysis window: a right click on a day that is
# neither today's number nor the selected day, "Print Report" from the pop-up
# menu, and the report saved as PDF from the preview must be of that day.

# The calendar's page button (the fifth page button, by language; y of the
# toolbar row) and the month picture's top-left corner inside the main window.
declare -A RWT_CALENDAR_ITEM=([en]="736 130" [zh]="620 130")
RWT_CALENDAR_PICTURE="${RWT_CALENDAR_PICTURE:-392 198}"
# The preview's "Save as PDF" button, the last of its toolbar.
RWT_PREVIEW_SAVE="${RWT_PREVIEW_SAVE:-761 22}"
# The simulated nights are 2026-01-07..09; the newest is selected, today is
# another day: the oldest night is right-clicked.
RWT_CALENDAR_DAY="${RWT_CALENDAR_DAY:-2026-01-07}"

# The centre of the calendar cell of a day of the shown month, inside the main window.
rwt_calendar_cell() {
    local year=$1 month=$2 day=$3 first cell pic
    first=$(date -d "$year-$month-01" +%w)   # 0 Sunday: cell 1
    cell=$((first + day))
    read -r -a pic <<<"$RWT_CALENDAR_PICTURE"
    echo $((pic[0] + 4 + ((cell - 1) % 7 + 1) * 90 + 45)) $((pic[1] + ((cell - 1) / 7 + 1) * 50 + 25))
}

rwt_calendar_print() {
    local w p day year month cell pdf preview title save
    rwt_menu 4
    sleep 2
    w=$(rwt_main_window)
    read -r -a p <<<"${RWT_CALENDAR_ITEM[$RWT_LANGUAGE]}"
    rwt_click "$w" "${p[0]}" "${p[1]}"
    sleep 1
    rwt_shot calendar_page
    day=$RWT_CALENDAR_DAY
    year=${day:0:4}
    month=${day:5:2}
    read -r -a cell <<<"$(rwt_calendar_cell "$year" "$((10#$month))" "$((10#${day:8:2}))")"
    rwt_move "$w" "${cell[0]}" "${cell[1]}"
    xdotool click 3
    sleep 0.5
    rwt_shot calendar_menu
    rwt_key Down Down Return         # the menu's second item, "Print Report"
    title="Print preview"
    [[ $RWT_LANGUAGE == zh ]] && title="打印预览"
    preview=$(rwt_wait_window "$title" 20) || rwt_fail "the print preview did not open"
    sleep 1
    rwt_shot calendar_preview
    pdf="$RWT_DIR/calendar_$RWT_LANGUAGE.pdf"
    rm -f "$pdf"
    read -r -a p <<<"$RWT_PREVIEW_SAVE"
    rwt_click "$preview" "${p[0]}" "${p[1]}"
    save="Save as PDF"
    [[ $RWT_LANGUAGE == zh ]] && save="另存为PDF"
    rwt_wait_window "^$save" 5 >/dev/null || rwt_fail "no file chooser for the PDF"
    sleep 0.5
    rwt_key ctrl+a
    rwt_type "$pdf"
    rwt_key Return
    local i=0
    while [[ ! -s "$pdf" && $i -lt 50 ]]; do sleep 0.1; i=$((i + 1)); done
    [[ -s "$pdf" ]] || rwt_fail "the report was not saved as $pdf"
    # The report's period and its day row are the right-clicked day.
    pdftotext "$pdf" - | grep -q -- "$day" || rwt_fail "the printed report is not of $day"
    xdotool windowactivate --sync "$preview" key --clearmodifiers Escape
    rwt_wait_gone "$title" 5 || rwt_fail "the print preview did not close"
}

rwt_step calendar_print rwt_calendar_print
rwt_step calendar_home rwt_open_page 0
