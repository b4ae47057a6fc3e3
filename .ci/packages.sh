#!/usr/bin/env bash
# Makes sure the system packages a command needs are there.
#   .ci/packages.sh build     what configuring and building needs
#   .ci/packages.sh test      the same, and tmux for the end-to-end tests
#   .ci/packages.sh web       the build, and Emscripten for the web site
#   .ci/packages.sh test-web  the test set, the web site's, and Chromium with
#                             python3-websocket for the web site's tests
# As root, missing packages are installed with apt-get; otherwise the script
# prints one line on stdout saying what to install, and exits with status 1.
# On success it prints nothing on stdout.
set -euo pipefail

want="${1:-build}"
missing=()

need_cmd() {  # command package
  command -v "$1" >/dev/null 2>&1 || missing+=("$2")
}
need_file() {  # package path...
  local pkg="$1"; shift
  local f
  for f in "$@"; do
    [ -e "$f" ] && return 0
  done
  missing+=("$pkg")
}

need_cmd cmake cmake
need_cmd ninja ninja-build
need_cmd g++ g++
need_cmd pkg-config pkg-config
need_cmd python3 python3
if command -v pkg-config >/dev/null 2>&1; then
  pkg-config --exists ncursesw || missing+=(libncurses-dev)
else
  need_file libncurses-dev /usr/include/ncursesw/curses.h
fi
need_file libgtest-dev /usr/include/gtest/gtest.h
need_file libtomlplusplus-dev /usr/include/toml++/toml.hpp /usr/include/toml++/toml.h
need_file nlohmann-json3-dev /usr/include/nlohmann/json.hpp
if [ "$want" = test ] || [ "$want" = test-web ]; then
  need_cmd tmux tmux
  python3 -c 'import jsonschema' >/dev/null 2>&1 || missing+=(python3-jsonschema)
fi
if [ "$want" = web ] || [ "$want" = test-web ]; then
  need_cmd emcc emscripten
fi
if [ "$want" = test-web ]; then
  need_cmd chromium chromium
  need_file python3-websocket /usr/lib/python3/dist-packages/websocket/__init__.py
fi

[ ${#missing[@]} -eq 0 ] && exit 0

# Root, or whoever may write dpkg's database (some containers report another
# uid for a user that holds root's powers), installs with apt-get.
if command -v apt-get >/dev/null 2>&1 &&
   { [ "${EUID:-$(id -u)}" -eq 0 ] || [ -w /var/lib/dpkg ]; }; then
  echo "installing: ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq >/dev/null
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  exit 0
fi
echo "missing packages; install them with: sudo apt-get install ${missing[*]}"
exit 1
