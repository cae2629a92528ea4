# Reading the simulated ventilator and downloading every session into the
# selected patient's folder.

RWT_PROGRESS_TITLE="Downloading"

rwt_read_device() {
    rwt_menu 3
    rwt_at RWT_DL_DEVICE
    # The session index is read behind a progress window; the list fills.
    sleep 2
}

rwt_download() {
    rwt_at RWT_DL_SHORT                # short sessions too
    rwt_at RWT_DL_SELECT_ALL
    rwt_at RWT_DL_DOWNLOAD
    sleep 1
    rwt_shot progress
    # The progress window stays until the transfer has ended.
    rwt_wait_gone "$RWT_PROGRESS_TITLE" 90 || rwt_fail "the download did not end"
    rwt_answer_box Return              # the result of the download
}

rwt_step read_device rwt_read_device
rwt_step download rwt_download
