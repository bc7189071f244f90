#!/usr/bin/env bash
# Installs what is missing of a set, Debian packages first, then the front
# end's npm packages from the lock file. Quick when nothing is missing, and
# then it needs no root.
#   run:  what building and running the program need (`make run`)
#   test: that, and what the tests, fuzzers and benchmarks need (`make test`)
set -euo pipefail
cd "$(dirname "$0")/.."

run_packages=(
  cmake ninja-build pkg-config g++ make
  libgtk-3-dev libwebkit2gtk-4.1-dev
  libcurl4-openssl-dev nlohmann-json3-dev libicu-dev libbrotli-dev libpcre2-dev libssl-dev libpng-dev
)
test_packages=(
  libgtest-dev libbenchmark-dev
  xvfb xauth dbus dbus-x11 x11-utils xdotool imagemagick openbox faketime
  # the tests compile the Windows resources and validate the desktop files
  binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev desktop-file-utils appstream
  # the fuzzers (libFuzzer) and the benchmarks' scripts
  clang libclang-rt-14-dev python3
  # the Windows side, built with MinGW-w64, its tests run under Wine
  g++-mingw-w64-x86-64-posix wine64
)

case "${1:-}" in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: $0 run|test" >&2; exit 2 ;;
esac
# Debian's npm conflicts with node builds that bring their own npm.
command -v npm >/dev/null 2>&1 || packages+=(nodejs npm)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "installing: ${missing[*]}"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# npm ci only when the lock file changed since the last install.
if [ -f frontend/package-lock.json ]; then
  stamp=frontend/node_modules/.tavlora-lock
  if ! cmp -s frontend/package-lock.json "$stamp" 2>/dev/null; then
    (cd frontend && npm ci --no-audit --no-fund)
    cp frontend/package-lock.json "$stamp"
  fi
fi
