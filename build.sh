#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Set-up, build and run in one step on Debian 12.
#   ./build.sh run     install what is missing, build, start quantora
#   ./build.sh test    install what is missing, build, run every test (normal and sanitizer builds)
#   ./build.sh bench   release build, run the benchmarks
#   ./build.sh fuzz    run the fuzz targets for a bounded time (FUZZ_SECONDS, default 30 each)
set -euo pipefail
cd "$(dirname "$0")"

packages=(cmake ninja-build g++ pkg-config libncurses-dev libcups2-dev googletest libgtest-dev
  libgmock-dev libbenchmark-dev tmux cups-daemon cups-client cups-core-drivers locales
  clang-14 libclang-rt-14-dev dpkg-dev lintian desktop-file-utils man-db groff-base
  nlohmann-json3-dev hyperfine python3-periodictable time strace bash-completion
  xvfb xterm imagemagick x11-utils fonts-dejavu-core libisospec++-dev python3-isospec
  python3-cffi)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_missing() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
  fi
}

# The tests check the comma decimal separator under de_DE.UTF-8.
ensure_test_locale() {
  if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    as_root sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | as_root tee -a /etc/locale.gen >/dev/null
    as_root locale-gen >/dev/null
  fi
}

build() {
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1"
}

case "${1:-}" in
  run)
    install_missing
    build release
    exec build/release/src/quantora
    ;;
  test)
    install_missing
    ensure_test_locale
    build dev
    ctest --preset dev
    build asan
    ctest --preset asan
    ;;
  bench)
    install_missing
    build release
    bench/run.sh build/release
    ;;
  fuzz)
    install_missing
    build fuzz
    fuzz/run.sh build/fuzz "${FUZZ_SECONDS:-30}"
    ;;
  *)
    echo "usage: $0 run|test|bench|fuzz" >&2
    exit 2
    ;;
esac
