#!/usr/bin/env bash
# Installs what Quillaven needs on Debian 12, builds it, then either starts
# the program ("run") or runs the whole test suite ("test").
set -euo pipefail
mode=${1:-run}
shift || true
top=$(cd "$(dirname "$0")/.." && pwd)

packages=(g++ cmake ninja-build ccache pkg-config libsqlite3-dev libwxgtk3.2-dev libgtest-dev
          libcurl4-openssl-dev libzip-dev libsecret-1-dev libcairo2-dev libxlsxwriter-dev
          libpango1.0-dev libgtk-3-dev fonts-dejavu-core poppler-utils python3-openpyxl python3-odf
          xvfb xauth xdg-utils x11-utils x11-apps x11-xserver-utils openbox xdotool gpsbabel sqlite3 locales
          wx3.2-i18n clang-format xfwm4 dbus libxml2-dev libxml2-utils libexpat1-dev
          icewm fluxbox metacity strace)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

# The locales the program and its tests meet: German, so that the dialogs
# GTK draws itself (print, file choosers) speak German when the program
# does, and the English ones whose currency a first logbook takes.
wanted_locales=(de_DE en_US en_GB)
missing_locales=()
for l in "${wanted_locales[@]}"; do
  locale -a 2>/dev/null | grep -qiE "^${l}\.utf-?8$" || missing_locales+=("$l")
done
if [ ${#missing_locales[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  for l in "${missing_locales[@]}"; do
    $sudo sed -i "s/^# *\(${l}\.UTF-8 UTF-8\)/\1/" /etc/locale.gen
    grep -q "^${l}\.UTF-8 UTF-8" /etc/locale.gen || echo "${l}.UTF-8 UTF-8" | $sudo tee -a /etc/locale.gen >/dev/null
  done
  $sudo locale-gen >/dev/null
fi

# QV_SANITIZE (e.g. address,undefined) builds into a folder of its own with
# those sanitizers; a finding ends the program that made it, and its test
# fails. The toolkit and GTK keep memory to the process's end, so leaks are
# not looked for; the fault library is preloaded before the sanitizer's.
build="$top/build"
sanitize=()
if [ -n "${QV_SANITIZE:-}" ]; then
  build="$top/build-sanitize"
  sanitize=(-DQV_SANITIZE="$QV_SANITIZE")
  export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:verify_asan_link_order=0}"
  export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
fi
gen=()
command -v ninja >/dev/null && gen=(-G Ninja)
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$top" -B "$build" "${gen[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${sanitize[@]}"
fi
cmake --build "$build" -j"$(nproc)"

# The program on the user's desktop: a menu entry (the built program, its
# icon and window class) and our own file type for logbook files (*.mdb
# holding an SQLite database), opened by the program.
install_desktop_entry() {
  command -v xdg-mime >/dev/null || return 0
  local tmp
  tmp=$(mktemp -d)
  cat > "$tmp/quillaven-logbook.xml" <<MIME
<?xml version="1.0" encoding="UTF-8"?>
<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">
  <mime-type type="application/x-quillaven-logbook">
    <comment>Quillaven logbook</comment>
    <comment xml:lang="de">Vantelbo-Flugbuch</comment>
    <glob pattern="*.mdb" weight="60"/>
    <magic priority="60"><match type="string" offset="0" value="SQLite format 3"/></magic>
  </mime-type>
</mime-info>
MIME
  cat > "$tmp/quillaven.desktop" <<DESKTOP
[Desktop Entry]
Type=Application
Name=Quillaven
Name[de]=Vantelbo
Comment=Pilot's logbook
Comment[de]=Flugbuch für Piloten
Exec="$build/bin/quillaven" %f
Icon=$top/res/pictures/128.png
StartupWMClass=BQXQuillavenClass
MimeType=application/x-quillaven-logbook;
Categories=Office;
Terminal=false
DESKTOP
  xdg-mime install --mode user --novendor "$tmp/quillaven-logbook.xml" || true
  xdg-desktop-menu install --mode user --novendor "$tmp/quillaven.desktop" || true
  xdg-mime default quillaven.desktop application/x-quillaven-logbook || true
  rm -rf "$tmp"
}

case "$mode" in
  run)
    install_desktop_entry
    exec "$build/bin/quillaven" "$@"
    ;;
  test)
    cd "$build"
    # Tests that open windows need a display; give them one. The end-to-end
    # tests start a display and window manager of their own each, and window
    # tests that click or type through the X server run on a display of
    # their own, so no other test's window can come between. The display
    # does not reset when its last client leaves, so that no test connecting
    # meanwhile is turned away.
    if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
      exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset -ardelay 30000" ctest --output-on-failure -j"$(nproc)" "$@"
    fi
    exec ctest --output-on-failure -j"$(nproc)" "$@"
    ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
