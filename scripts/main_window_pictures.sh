#!/usr/bin/env bash
# Makes the main window's pictures in res/pictures from the Adwaita icon theme
# (Debian package adwaita-icon-theme, CC BY-SA 3.0 or LGPL 3): the toolbar's
# normal, hot and disabled pictures (130-174), the folder icons, the filter
# menu-button icons and the program icons 128 and 129.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out="$top/res/pictures"
theme=/usr/share/icons/Adwaita
legacy="$theme/24x24/legacy"

# normal id, source icon: hot = normal + 1 (brighter), disabled = normal + 2 (grey)
toolbar=(
  130 document-new 133 document-open 136 window-close 139 document-print 142 document-print-preview
  145 document-save-as 148 x-office-spreadsheet 151 x-office-spreadsheet
  154 media-flash 157 media-flash 160 document-send 163 network-transmit-receive
  166 preferences-system 172 help-browser
)
find_icon() {
  local name=$1 size=$2
  for file in "$name.png" "$name-symbolic.symbolic.png"; do
    for dir in legacy mimetypes devices status apps; do
      [ -f "$theme/${size}x${size}/$dir/$file" ] && { echo "$theme/${size}x${size}/$dir/$file"; return; }
    done
  done
  echo "$legacy/image-missing.png"
}
for ((i = 0; i < ${#toolbar[@]}; i += 2)); do
  id=${toolbar[i]}; src=$(find_icon "${toolbar[i + 1]}" 24)
  cp "$src" "$out/$id.png"
  python3 "$top/scripts/png_tone.py" hot "$src" "$out/$((id + 1)).png"
  python3 "$top/scripts/png_tone.py" disabled "$src" "$out/$((id + 2)).png"
done
# folder and menu-button icons (drawn at 24 x 24 and 16 x 16)
icons=(
  231 accessories-text-editor 322 x-office-document 234 accessories-calculator 230 airplane-mode
  129 airplane-mode 232 applications-engineering 241 system-users 270 x-office-calendar
  327 document-properties 328 edit-delete 330 document-save 128 accessories-text-editor
)
for ((i = 0; i < ${#icons[@]}; i += 2)); do
  id=${icons[i]}; name=${icons[i + 1]}
  src=$(find_icon "$name" 48)
  cp "$src" "$out/$id.png"
done
