#!/usr/bin/env bash
# The README's picture is what ./dev screenshot draws now: tools/screenshot.py
# photographs the built program, and not one pixel may differ from
# docs/screenshot.png. Another Qt, FreeType or font draws the same window's
# glyphs a little differently, so the pixels are compared where the system
# draws with what the picture's comment names (the machine ./dev screenshot
# ran on); elsewhere the test says what differs and compares the size alone.
# Run it in a private session with a display of the window's size and the
# accessibility bus:
#   tests/private_session.py --xvfb 400x500 --atspi -- tests/desktop/screenshot_test.sh PROGRAM SOURCE_DIR
set -euo pipefail
program=$1
picture=$2/docs/screenshot.png
drawn=$(mktemp --suffix=.png)
trap 'rm -f "$drawn"' EXIT
/usr/bin/python3 "$2/tools/screenshot.py" "$program" "$drawn"
size=$(identify -format '%wx%h' "$drawn")
[ "$size" = "$(identify -format '%wx%h' "$picture")" ] || {
    echo "./dev screenshot now draws $size, docs/screenshot.png is $(identify -format '%wx%h' "$picture")" >&2
    exit 1
}
recorded=$(identify -format '%c' "$picture")
here=$(identify -format '%c' "$drawn")
case "$recorded" in
"drawn with "*) ;;
*)
    echo "docs/screenshot.png does not say what drew it, as ./dev screenshot's do: run ./dev screenshot" >&2
    exit 1
    ;;
esac
if [ "$recorded" != "$here" ]; then
    echo "pixels not compared: docs/screenshot.png was $recorded; this system has ${here#drawn with }"
    exit 0
fi
differing=$(compare -metric AE "$picture" "$drawn" null: 2>&1) || true
if [ "$differing" != 0 ]; then
    echo "docs/screenshot.png differs from what ./dev screenshot draws now in $differing pixels; run ./dev screenshot" >&2
    exit 1
fi
echo "docs/screenshot.png is what ./dev screenshot draws, pixel for pixel ($recorded)"
