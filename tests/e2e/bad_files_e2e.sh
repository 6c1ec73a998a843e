#!/usr/bin/env bash
# Bad picture files through the real program: each row of the table spoils one of
# the eight pictures the game reads and says what the player must see. One batch
# of rows per run, on one X server, so that the batches can run side by side.
#   bad_files_e2e.sh BATCH PROGRAM DATA_DIR
source "$(dirname "$0")/lib.sh"

batch=$1
program=$2
data=$3

WIDTH=800
HEIGHT=600

# batch  picture     spoilt by          the player sees
#   start-fails: the menu, then at the start the failed-start message; the program ends when it is
#                closed, with status 1 and one line on standard error that names the file and why
#   plays:       a game that runs (ended early with Esc), then the menu
#   help-fails:  the help pictures' message at start-up, then the menu
#   help-ok:     the menu with no message
TABLE="
1 vos_ne.bmp  missing            start-fails
1 vos_ne.bmp  empty              start-fails
1 vos_ne.bmp  one-byte           start-fails
1 vos_ne.bmp  cut-in-file-header start-fails
1 vos_ne.bmp  cut-in-info-header start-fails
1 vos_ne.bmp  cut-in-pixels      start-fails
1 vos_ne.bmp  depth-1            plays
1 vos_ne.bmp  depth-4            plays
1 vos_ne.bmp  depth-8            plays
1 vos_ne.bmp  rle8               plays
1 vos_ne.bmp  rle4               plays
2 vos_ok.bmp  depth-16           plays
2 vos_ok.bmp  depth-32-alpha     plays
2 vos_ok.bmp  os2-header         plays
2 vos_ok.bmp  top-down           plays
2 vos_ok.bmp  png                start-fails
2 vos_ok.bmp  jpeg               start-fails
2 vos_ok.bmp  huge-size          start-fails
2 vos_ok.bmp  zero-width         start-fails
2 bum.bmp     missing            start-fails
2 bum.bmp     depth-7            start-fails
2 bum.bmp     bad-compression    start-fails
3 hair.jpg    missing            start-fails
3 hair.jpg    empty              start-fails
3 hair.jpg    one-byte           start-fails
3 hair.jpg    cut-in-header      start-fails
3 hair.jpg    cut-in-scans       plays
3 hair.jpg    progressive        plays
3 hair.jpg    cmyk               start-fails
3 hair.jpg    grey               plays
3 hair.jpg    bmp                start-fails
3 hair.jpg    huge-size          start-fails
3 hair.jpg    directory          start-fails
4 hair.jpg    link-loop          start-fails
4 panel.bmp   missing            start-fails
4 panel.bmp   link-loop          start-fails
4 panel.bmp   directory          start-fails
4 naboj.bmp   missing            start-fails
4 naboj.bmp   one-byte           start-fails
4 naboj.bmp   depth-1            plays
4 pravy.bmp   missing            help-fails
4 pravy.bmp   cut-in-pixels      help-fails
4 pravy.bmp   directory          help-fails
4 pravy.bmp   depth-8            help-ok
4 lavy.bmp    empty              help-fails
4 lavy.bmp    png                help-fails
4 lavy.bmp    rle8               help-ok
"

BLACK="0 0 0"
PLATE="153 153 153"

# Little-endian 32-bit value at a byte offset of a file, written in place.
put32() {
    printf "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($2 & 255)) $((($2 >> 8) & 255)) $((($2 >> 16) & 255)) \
        $((($2 >> 24) & 255)))" | dd of="$1" bs=1 seek="$3" conv=notrunc status=none
}

# Overwrites FILE with the picture spoilt as named; FILE holds a good copy before.
spoil() {
    local how=$1 file=$2 good
    good=$(mktemp -p "$E2E_TMP" --suffix=".${file##*.}")
    cp "$file" "$good"
    case $how in
    missing) rm "$file" ;;
    empty) : >"$file" ;;
    one-byte) head -c 1 "$good" >"$file" ;;
    cut-in-file-header) head -c 9 "$good" >"$file" ;;
    cut-in-info-header) head -c 30 "$good" >"$file" ;;
    cut-in-pixels) head -c $(($(stat -c %s "$good") / 2)) "$good" >"$file" ;;
    depth-1) convert "$good" -monochrome BMP3:"$file" ;;
    depth-4) convert "$good" -colors 16 -type Palette -compress None BMP3:"$file" ;;
    depth-8) convert "$good" -colors 200 -type Palette -compress None BMP3:"$file" ;;
    rle8) convert "$good" -colors 200 -type Palette -compress RLE BMP3:"$file" ;;
    rle4)
        # ImageMagick writes no RLE4: a 4 x 2 picture of four colours by hand, two
        # runs of two colours a row, each row ended, then the end of the picture.
        {
            printf 'BM'; printf '\x80\x00\x00\x00'; printf '\x00\x00\x00\x00'; printf '\x76\x00\x00\x00'
            printf '\x28\x00\x00\x00\x04\x00\x00\x00\x02\x00\x00\x00\x01\x00\x04\x00\x02\x00\x00\x00'
            printf '\x0a\x00\x00\x00\x13\x0b\x00\x00\x13\x0b\x00\x00\x04\x00\x00\x00\x00\x00\x00\x00'
            printf '\xff\xff\xff\x00\x00\x00\xff\x00\x00\xff\x00\x00\xff\x00\x00\x00'
            head -c 48 /dev/zero
            printf '\x04\x12\x00\x00\x04\x23\x00\x00\x00\x01'
        } >"$file"
        ;;
    depth-16) convert "$good" -define bmp:subtype=RGB565 "$file" ;;
    depth-32-alpha) convert "$good" -alpha set -define bmp:format=bmp4 "$file" ;;
    os2-header) convert "$good" BMP2:"$file" ;;
    top-down)
        # The same rows stored top first: a negative height, the rows reversed.
        convert "$good" -flip BMP3:"$file"
        put32 "$file" $((-$(identify -format %h "$good"))) 22
        ;;
    png) convert "$good" PNG:"$file" ;;
    jpeg) convert "$good" JPEG:"$file" ;;
    huge-size) # Claims 100000 x 100000 pixels in a header of the right size.
        if [ "${file##*.}" = jpg ]; then
            convert "$good" -resize 64x JPEG:"$file"
            # The start-of-frame marker holds the height, then the width, big-endian.
            local at
            at=$(od -An -tx1 -v "$file" | tr -d '\n' | sed 's/ //g' | grep -bo 'ffc0' | head -1 | cut -d: -f1)
            printf '\xff\xf0\xff\xf0' | dd of="$file" bs=1 seek=$((at / 2 + 5)) conv=notrunc status=none
        else
            put32 "$file" 100000 18
            put32 "$file" 100000 22
        fi
        ;;
    zero-width) put32 "$file" 0 18 ;;
    depth-7) printf '\x07\x00' | dd of="$file" bs=1 seek=28 conv=notrunc status=none ;;
    bad-compression) put32 "$file" 9 30 ;;
    cut-in-header) head -c 20 "$good" >"$file" ;;
    cut-in-scans) convert "$good" -resize 320x JPEG:- | head -c 3000 >"$file" ;;
    progressive) convert "$good" -resize 320x -interlace Plane JPEG:"$file" ;;
    cmyk) convert "$good" -resize 320x -colorspace CMYK JPEG:"$file" ;;
    # Its greys kept above the box frame's, so that the box can still be found.
    grey) convert "$good" -resize 320x -colorspace Gray +level 40%,100% JPEG:"$file" ;;
    bmp) convert "$good" -resize 64x BMP3:"$file" ;;
    directory) rm "$file" && mkdir "$file" ;;
    link-loop) rm "$file" && ln -s "loop-$file" "$file" && ln -s "$file" "loop-$file" ;;
    *) fail "no way to spoil a picture by $how" ;;
    esac
    rm -f "$good"
}

# What the line on standard error says of a file spoilt this way; the rest say
# in their own words that the file is no picture of a kind the game reads.
reason_of() {
    case $1.${2##*.} in
    huge-size.bmp) echo "pixels, more than the" ;;
    # libjpeg refuses the claim itself.
    huge-size.jpg) echo "Maximum supported image dimension" ;;
    esac
    case $1 in
    missing) echo "the file does not exist" ;;
    empty) echo "the file is empty" ;;
    directory) echo "not a regular file" ;;
    link-loop) echo "cannot reach the file" ;;
    png | jpeg) echo "not a BMP file" ;;
    bmp | cut-in-header) echo "no readable JPEG header" ;;
    esac
}

wait_menu() {
    wait_pixel $((WIDTH / 2)) 120 "$PLATE"
    # Keys go where the pointer is when no window manager hands out the focus.
    xdotool mousemove 50 50
}

quit_from_menu() {
    xdotool mousemove $((WIDTH / 2)) 550 click 1
}

# Runs one row: a fresh copy of the pictures with one spoilt, the program, and
# what the player sees until the program has ended.
run_row() {
    local file=$1 how=$2 expect=$3 i
    line=
    rm -rf "$E2E_TMP/data"
    mkdir "$E2E_TMP/data"
    cp "$data"/* "$E2E_TMP/data/"
    cd "$E2E_TMP/data"
    spoil "$how" "$file"
    start_app "$program"
    case $expect in
    start-fails)
        wait_menu
        xdotool mousemove $((WIDTH / 2)) 150 click 1
        wait_message_box $WIDTH $HEIGHT
        [ $((BOX_BOTTOM - BOX_TOP)) -le 130 ] || fail "the box has more than one line"
        xdotool key Return
        ;;
    plays)
        wait_menu
        xdotool mousemove $((WIDTH / 2)) 150 click 1
        # The menu goes, then the first tick paints the field over the black
        # window; a busy machine may take many seconds to load the pictures
        # first. Until the click has come, the help button's top edge is not
        # black either.
        wait_pixel_leaves $((WIDTH / 2)) 120 "$PLATE" 30
        wait_pixel_leaves $((WIDTH / 2)) 300 "$BLACK" 30
        [ "$(pixel $((WIDTH / 2)) 300)" != "$BLACK" ] || fail "no tick painted the field"
        xdotool key Escape
        wait_message_box $WIDTH $HEIGHT
        [ $((BOX_BOTTOM - BOX_TOP)) -gt 130 ] || fail "not the early end's box of two lines"
        xdotool key Return
        wait_menu
        quit_from_menu
        ;;
    help-fails)
        wait_message_box $WIDTH $HEIGHT
        [ "$(pixel_of "$E2E_TMP/box.png" $((WIDTH / 2)) 120)" != "$PLATE" ] || fail "the menu came before the message"
        xdotool mousemove $((WIDTH / 2)) $((HEIGHT / 2)) key Return
        wait_menu
        quit_from_menu
        ;;
    help-ok)
        wait_menu
        quit_from_menu
        ;;
    esac
    wait_exit
    if [ "$expect" = start-fails ]; then
        [ "$APP_STATUS" = 1 ] || fail "exit status $APP_STATUS, not 1, after a picture failed"
        [ "$(wc -l <"$E2E_TMP/err")" = 1 ] || fail "not one line on standard error"
        line=$(cat "$E2E_TMP/err")
        [[ $line == "The game cannot read the picture \"$file\": "* ]] || fail "the line does not name $file"
        [[ $line == *"$(reason_of "$how" "$file")"* ]] || fail "the line does not say '$(reason_of "$how" "$file")'"
    else
        [ "$APP_STATUS" = 0 ] || fail "exit status $APP_STATUS"
        [ -s "$E2E_TMP/err" ] && fail "the program wrote errors"
    fi
    cd "$E2E_TMP"
}

e2e_require_tools
start_xvfb $WIDTH $HEIGHT
rows=0
while read -r row_batch file how expect; do
    [ "$row_batch" = "$batch" ] || continue
    started=$SECONDS
    run_row "$file" "$how" "$expect"
    echo "ok: $file $how: $expect ($((SECONDS - started)) s)${line:+: $line}"
    rows=$((rows + 1))
done <<<"$TABLE"
[ "$rows" -gt 0 ] || fail "no rows in batch $batch"
echo "ok: batch $batch, $rows rows"
