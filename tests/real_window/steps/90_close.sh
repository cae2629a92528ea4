# Closing: first "No" keeps the program, then the confirmed close ends it.

rwt_step close_refused rwt_close_program Escape
rwt_step close_confirmed_end rwt_close_program Return
