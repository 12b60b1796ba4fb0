#!/usr/bin/env bash
# Draws the toolkit's own pictures (wizard header band, splash pictures,
# device pictures) into res/pictures with the gallery program, and saves a
# screenshot of each control into build/gallery. Needs a build.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
run=()
[ -z "${DISPLAY:-}" ] && run=(xvfb-run -a -s "-screen 0 1280x1024x24")
"${run[@]}" "$top/build/bin/ui_gallery" --pictures "$top/res/pictures"
"${run[@]}" "$top/build/bin/ui_gallery" "$top/build/gallery"
