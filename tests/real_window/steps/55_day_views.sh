# The data views seen first after a start: the program started again, the
# downloaded patient reopened from the home page's history, the analysis
# window opened and the realtime view shown before any other data view. Its
# first picture must hold charts; then a breath read out on the flow chart,
# PageDown, and the scale buttons at a chart's corner that go again.
# 80_language.sh runs the same view steps in Chinese.

# Page buttons of the analysis toolbar: the realtime view's x in each language.
declare -A RWT_REALTIME_PAGE_X=([en]=401 [zh]=356)
RWT_DV_TOOLBAR_Y=130
# Points inside the realtime view (main window): the pressure chart's
# legend band, and a moment on the flow chart.
RWT_DV_LEGEND="900 235"
RWT_DV_FLOW="760 520"
# The chart area looked at for the charts' lines.
RWT_DV_CHARTS="1000x420+270+250"

# The pixels of colour (r,g,b) in the area of the last screenshot taken into file.
rwt_count_colour() {
    convert "$1" -crop "$2" +repage -fill black +opaque "rgb($3)" -fill white -opaque "rgb($3)" \
        -format "%[fx:round(mean*w*h)]" info: 2>/dev/null
}

rwt_dv_shot() {
    local file="$RWT_OUT/$(printf '%02d' "$RWT_STEP")_$1.png"
    import -window root "$file" 2>/dev/null
    echo "$file"
}

rwt_dv_restart() {
    rwt_header_button $RWT_BTN_CLOSE
    rwt_answer_box Return
    rwt_wait_exit
    rwt_start
}

# Row ROW (1 the first) of the Open Patient page, the patient with the
# downloaded nights, opened with a double click.
rwt_dv_reopen_patient() {
    local w row=${1:-1}
    rwt_menu 1
    w=$(rwt_main_window)
    rwt_double_click "$w" 209 $((259 + 25 * (row - 1)))
    sleep 0.8
}

# The analysis window, then its realtime page: the view's first picture.
rwt_dv_first_realtime() {
    local w file lines
    rwt_menu 4
    sleep 2
    w=$(rwt_main_window)
    rwt_click "$w" "${RWT_REALTIME_PAGE_X[$RWT_LANGUAGE]}" "$RWT_DV_TOOLBAR_Y"
    sleep 1.5
    file=$(rwt_dv_shot first_picture)
    # The pressure line (0,70,180) and the flow line (0,140,60) of the charts.
    lines=$(( $(rwt_count_colour "$file" "$RWT_DV_CHARTS" "0,70,180") + $(rwt_count_colour "$file" "$RWT_DV_CHARTS" "0,140,60") ))
    rwt_log "chart line pixels: $lines"
    [[ $lines -gt 500 ]] || rwt_fail "the realtime view's first picture has no charts ($lines line pixels)"
}

# The read-out of a breath: a window beside the mouse, with the time, the
# two charts and the six breath values (eleven lines).
rwt_dv_readout() {
    local w o x y id geometry height
    w=$(rwt_main_window)
    read -r x y <<<"$RWT_DV_FLOW"
    rwt_sweep "$w" $((x - 60)) "$y" "$x" "$y" 12
    sleep 0.4
    read -r -a o <<<"$(rwt_origin "$w")"
    height=0
    for id in $(xdotool search --onlyvisible --class somnexa 2>/dev/null); do
        [[ "$id" == "$w" ]] && continue
        geometry=$(xwininfo -id "$id")
        local left top width h
        left=$(awk '/Absolute upper-left X:/ {print $NF}' <<<"$geometry")
        top=$(awk '/Absolute upper-left Y:/ {print $NF}' <<<"$geometry")
        width=$(awk '/Width:/ {print $NF}' <<<"$geometry")
        h=$(awk '/Height:/ {print $NF}' <<<"$geometry")
        # The read-out sits 15 pixels right of and below the mouse.
        if (( left == o[0] + x + 15 && top == o[1] + y + 15 )); then height=$h; rwt_log "read-out ${width}x${h}"; fi
    done
    [[ $height -gt 150 ]] || rwt_fail "no read-out with the breath values beside the mouse (height $height)"
}

# PageDown moves the window on (the axis shows other times) and takes the
# read-out away.
rwt_dv_page_down() {
    local w before after
    w=$(rwt_main_window)
    rwt_click "$w" 800 850             # below the charts: the view takes the keys
    before=$(rwt_dv_shot before_page_down)
    rwt_key Next
    sleep 0.8
    after=$(rwt_dv_shot after_page_down)
    [[ $(compare -metric AE -extract "1000x32+270+178" "$before" "$after" null: 2>&1 | cut -d' ' -f1) -gt 50 ]] ||
        rwt_fail "PageDown did not move the time axis"
    rm -f "$before"
}

# The scale buttons: at the top-right corner of the chart whose legend band
# the mouse is in, and gone again (not only see-through) when it leaves.
rwt_dv_scale_buttons() {
    local w o x y id found=0 left top width
    w=$(rwt_main_window)
    read -r x y <<<"$RWT_DV_LEGEND"
    rwt_sweep "$w" 700 "$y" "$x" "$y" 20
    sleep 1.2
    rwt_dv_shot scale_buttons_shown >/dev/null
    for id in $(xdotool search --onlyvisible --class somnexa 2>/dev/null); do
        [[ "$id" == "$w" ]] && continue
        width=$(xwininfo -id "$id" | awk '/Width:/ {print $NF}')
        left=$(xwininfo -id "$id" | awk '/Absolute upper-left X:/ {print $NF}')
        top=$(xwininfo -id "$id" | awk '/Absolute upper-left Y:/ {print $NF}')
        if [[ $width -eq 152 ]]; then
            found=1
            rwt_log "scale buttons at $left,$top"
            (( left > 600 && top > 150 )) || rwt_fail "the scale buttons are at $left,$top, not at the chart's corner"
        fi
    done
    [[ $found -eq 1 ]] || rwt_fail "no scale buttons over the legend band"
    # The mouse down into the chart: they fade out and go.
    rwt_sweep "$w" "$x" "$y" "$x" $((y + 120)) 20
    sleep 1.5
    for id in $(xdotool search --onlyvisible --class somnexa 2>/dev/null); do
        width=$(xwininfo -id "$id" | awk '/Width:/ {print $NF}')
        [[ $width -eq 152 ]] && rwt_fail "the scale buttons stay after fading out"
    done
    return 0
}

rwt_step day_views_restart rwt_dv_restart
rwt_step day_views_patient rwt_dv_reopen_patient
rwt_step day_views_first_realtime rwt_dv_first_realtime
rwt_step day_views_readout rwt_dv_readout
rwt_step day_views_page_down rwt_dv_page_down
rwt_step day_views_scale_buttons rwt_dv_scale_buttons
rwt_step day_views_home rwt_open_page 0
