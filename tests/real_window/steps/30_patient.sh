# A new patient typed in on the Patient Info page: name, a birthday typed
# into the date field, the sex list opened and chosen.

rwt_new_patient() {
    rwt_menu 2
    rwt_at RWT_PI_NEW
    rwt_at RWT_PI_NAME
    rwt_type "$1"
    rwt_at RWT_PI_BIRTH_YEAR
    rwt_type "1975"
    rwt_at RWT_PI_SEX
    sleep 0.3
    rwt_shot_box                       # the open list
    rwt_key Down
    rwt_key Return
    rwt_at RWT_PI_SAVE
    rwt_answer_box Return              # saved
}

rwt_step new_patient rwt_new_patient "Anna Schmidt"
rwt_step patient_list rwt_open_page 1
