#!/usr/bin/env bash
# Makes sure the system packages a command needs are there.
#   .ci/packages.sh SET...   with SET one of:
#     build   what configuring and building the programs and the data needs,
#             and the font that vortel-data print draws with, libqrencode
#             and libpaper
#     test    the test stack: GoogleTest, Python with jsonschema, tmux, man-db
#             (manual page check), dpkg-dev and file (the package test),
#             poppler-utils (reading the printed PDF back), qpdf (its outline
#             and page labels), zbar-tools (its QR codes read back),
#             cmark-gfm (the Markdown export rendered) and locales (the
#             sources of a locale whose paper is letter)
#     deb     what `make deb` needs besides the build: dpkg-dev and file
#     clang   clang++ and clang-tidy for the second compiler's build
#     fuzz    clang++ and libclang-rt-14-dev (libFuzzer, sanitizer runtimes) for
#             the fuzz targets (`make fuzz`, `make fuzz-check`)
#     web     Emscripten and terser, for the web site (`make web`)
#     browser headless Chromium and python3-websocket, for the web site's tests
# Missing packages are installed with apt-get where dpkg's database may be
# written (saying so in one line on stderr first); otherwise, or when the
# install fails, the script prints one line on stdout saying what to do and
# exits with status 1.  On success it prints nothing on stdout.
set -uo pipefail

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

[ $# -gt 0 ] || set -- build
for want in "$@"; do
  case "$want" in
    build)
      need_cmd cmake cmake
      need_cmd ninja ninja-build
      need_cmd g++ g++
      need_cmd pkg-config pkg-config
      need_cmd gzip gzip
      if command -v pkg-config >/dev/null 2>&1; then
        pkg-config --exists ncursesw || missing+=(libncurses-dev)
        pkg-config --exists cairo-pdf || missing+=(libcairo2-dev)
        pkg-config --exists pangocairo || missing+=(libpango1.0-dev)
        pkg-config --exists nettle || missing+=(nettle-dev)
        pkg-config --exists libqrencode || missing+=(libqrencode-dev)
      else
        need_file libncurses-dev /usr/include/ncursesw/curses.h
        need_file libcairo2-dev /usr/include/cairo/cairo-pdf.h
        need_file libpango1.0-dev /usr/include/pango-1.0/pango/pangocairo.h
        need_file nettle-dev /usr/include/nettle/sha2.h
        need_file libqrencode-dev /usr/include/qrencode.h
      fi
      need_file libpaper-dev /usr/include/paper.h
      need_file fonts-dejavu-core /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf
      need_file libtoml11-dev /usr/include/toml.hpp /usr/include/toml11/toml.hpp
      need_file nlohmann-json3-dev /usr/include/nlohmann/json.hpp
      ;;
    test)
      need_file libgtest-dev /usr/include/gtest/gtest.h
      need_cmd python3 python3
      need_cmd tmux tmux
      if command -v python3 >/dev/null 2>&1; then
        python3 -c 'import jsonschema' >/dev/null 2>&1 || missing+=(python3-jsonschema)
      else
        missing+=(python3-jsonschema)
      fi
      need_cmd man man-db
      need_cmd dpkg-shlibdeps dpkg-dev
      need_cmd file file
      need_cmd pdftotext poppler-utils
      need_cmd qpdf qpdf
      need_cmd zbarimg zbar-tools
      need_cmd cmark-gfm cmark-gfm
      need_file locales /usr/share/i18n/locales/en_US
      ;;
    deb)
      need_cmd dpkg-shlibdeps dpkg-dev
      need_cmd file file
      ;;
    clang)
      need_cmd clang++ clang
      need_cmd clang-tidy clang-tidy
      ;;
    fuzz)
      need_cmd clang++ clang
      # libFuzzer and the sanitizers' runtimes of Debian's clang 14
      need_file libclang-rt-14-dev /usr/lib/llvm-14/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a
      ;;
    web)
      need_cmd emcc emscripten
      need_cmd terser terser
      ;;
    browser)
      need_cmd chromium chromium
      need_file python3-websocket /usr/lib/python3/dist-packages/websocket/__init__.py
      ;;
    *)
      echo "packages.sh: unknown package set '$want' (build, test, deb, clang, fuzz, web, browser)"
      exit 1
      ;;
  esac
done

[ ${#missing[@]} -eq 0 ] && exit 0
# One name once, in a stable order.
mapfile -t missing < <(printf '%s\n' "${missing[@]}" | sort -u)

# Root, or whoever may write dpkg's database (some containers report another
# uid for a user that holds root's powers), installs with apt-get.
if command -v apt-get >/dev/null 2>&1 &&
   { [ "${EUID:-$(id -u)}" -eq 0 ] || [ -w /var/lib/dpkg ]; }; then
  echo "vortelgen: installing the missing Debian packages with apt-get: ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  if ! apt-get update -qq >/dev/null; then
    echo "apt-get update failed (see above); install by hand: apt-get install ${missing[*]}"
    exit 1
  fi
  if ! apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null; then
    echo "apt-get could not install ${missing[*]} (see above); install them by hand"
    exit 1
  fi
  exit 0
fi
echo "missing packages; install them with: sudo apt-get install ${missing[*]}"
exit 1
