# Switching to Chinese in the options window, closing with the confirmation
# and starting again: the same windows in the other language.

rwt_choose_language() {
    rwt_menu 0
    rwt_open_options
    local w
    w=$(rwt_wait_window "$RWT_OPTIONS_TITLE" 5) || rwt_fail "no options window"
    rwt_click "$w" 450 68              # the language list
    sleep 0.3
    rwt_shot_box                       # the open list
    rwt_key Up
    rwt_key Return
    rwt_options_save
    rwt_answer_box Return              # applies from the next start
    rwt_answer_box Return              # saved
    rwt_close_options
}

rwt_close_program() {
    rwt_header_button $RWT_BTN_CLOSE
    rwt_answer_box "${1:-Return}"
    if [[ "${1:-Return}" == Return ]]; then rwt_wait_exit; fi
}

rwt_restart_in_chinese() {
    RWT_LANGUAGE=zh
    RWT_OPTIONS_TITLE="系统设置"
    RWT_PROGRESS_TITLE="正在下载"
    rwt_start
}

rwt_step language_chosen rwt_choose_language
rwt_step close_confirmed rwt_close_program Return
rwt_step restart_chinese rwt_restart_in_chinese
rwt_step zh_hover_menu rwt_hover_menu
# The patient and download pages come with the new patient and the reading.
rwt_step zh_page_open_patient rwt_open_page 1
rwt_step zh_page_home rwt_open_page 0
rwt_step zh_options_open rwt_open_options
rwt_step zh_options_hover rwt_hover_navigator
rwt_step zh_options_chart_page rwt_options_page 2
rwt_step zh_options_close rwt_close_options
rwt_step zh_new_patient rwt_new_patient "王芳"
rwt_step zh_read_device rwt_read_device
rwt_step zh_download rwt_download
# The data views after this start, in Chinese (actions in 55_day_views.sh),
# on the English patient (second in the list), whose nights were downloaded.
rwt_step zh_day_views_patient rwt_dv_reopen_patient 2
rwt_step zh_day_views_first_realtime rwt_dv_first_realtime
rwt_step zh_day_views_readout rwt_dv_readout
rwt_step zh_day_views_page_down rwt_dv_page_down
rwt_step zh_day_views_scale_buttons rwt_dv_scale_buttons
rwt_step zh_day_views_home rwt_open_page 0
# The log view's printout and the calendar's print by right click, in
# Chinese, on the same patient (actions in 57_view_print.sh and
# 56_calendar_print.sh).
rwt_step zh_view_print rwt_view_print
rwt_step zh_view_print_home rwt_open_page 0
rwt_step zh_calendar_print rwt_calendar_print
rwt_step zh_calendar_home rwt_open_page 0
