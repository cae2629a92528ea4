# Where the main window's controls are, inside the main window (1280x1024).
# The menu captions are shorter in Chinese, so the menu has a row per
# language; the home tiles and window buttons are the same in both.

RWT_LANGUAGE=en
RWT_MENU_Y=86
declare -A RWT_MENU_X=(
    [en]="229 346 483 610 742"   # Home, Open Patient, Patient Info, Download, Data Analysis
    [zh]="225 318 426 534 642"
)
rwt_menu_x() { local xs=(${RWT_MENU_X[$RWT_LANGUAGE]}); echo "${xs[$1]}"; }

# Home tiles: Open Patient, Patient Info, Download, Data Analysis, Settings.
RWT_TILES=("285 333" "680 333" "285 542" "685 542" "285 749")

# Window buttons of the header (help, maximise, close), by their distance
# from the right edge: the window may be narrower than the screen.
RWT_BTN_HELP=139
RWT_BTN_MAX=64
RWT_BTN_CLOSE=25
rwt_header_button() {
    local w width
    w=$(rwt_main_window)
    width=$(xwininfo -id "$w" | awk '/Width:/ {print $NF}')
    rwt_click "$w" $((width - $1)) 22
}

rwt_menu() { rwt_click "$(rwt_main_window)" "$(rwt_menu_x "$1")" "$RWT_MENU_Y"; sleep 0.3; }
rwt_tile() { local p=(${RWT_TILES[$1]}); rwt_click "$(rwt_main_window)" "${p[0]}" "${p[1]}"; sleep 0.3; }

# The Patient Info page.
RWT_PI_NEW="773 924"
RWT_PI_MODIFY="899 924"
RWT_PI_SAVE="1025 924"
RWT_PI_NAME="826 243"
RWT_PI_BIRTH_YEAR="167 286"
RWT_PI_SEX="345 329"

# The download page.
RWT_DL_DEVICE="105 282"
RWT_DL_SELECT_ALL="344 815"
RWT_DL_SHORT="324 849"
RWT_DL_OVERWRITE="603 849"
RWT_DL_DOWNLOAD="1034 930"

# Clicks a named point of the main window: rwt_at RWT_PI_NEW
rwt_at() { local p=(${!1}); rwt_click "$(rwt_main_window)" "${p[0]}" "${p[1]}"; }
