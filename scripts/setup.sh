#!/usr/bin/env bash
# Installs what Quillaven needs on Debian 12, builds it, then either starts
# the program ("run") or runs the whole test suite ("test").
set -euo pipefail
mode=${1:-run}
shift || true
top=$(cd "$(dirname "$0")/.." && pwd)

packages=(g++ cmake ninja-build ccache pkg-config libsqlite3-dev libwxgtk3.2-dev libgtest-dev
          libcurl4-openssl-dev libzip-dev libsecret-1-dev libcairo2-dev libxlsxwriter-dev
          xvfb xauth xdg-utils)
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

build="$top/build"
gen=()
command -v ninja >/dev/null && gen=(-G Ninja)
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$top" -B "$build" "${gen[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" -j"$(nproc)"

case "$mode" in
  run)
    exec "$build/bin/quillaven" "$@"
    ;;
  test)
    cd "$build"
    # Tests that open windows need a display; give them one.
    if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
      exec xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j"$(nproc)" "$@"
    fi
    exec ctest --output-on-failure -j"$(nproc)" "$@"
    ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
