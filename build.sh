#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Set-up, build and run in one step on Debian 12.
#   ./build.sh run     install what building and running need, build, start quantora
#   ./build.sh test    install that and the test tools, build, run every test (normal and sanitizer builds)
#   ./build.sh bench   install that and the benchmarks' peers, release build, run the benchmarks
#   ./build.sh fuzz    install that and clang, run the fuzz targets for a bounded time (FUZZ_SECONDS, default 30 each)
set -euo pipefail
cd "$(dirname "$0")"

# The compiler, the build tools and the libraries the program links.
build_packages=(cmake ninja-build g++ pkg-config libncurses-dev libcups2-dev nlohmann-json3-dev
  libisospec++-dev)
# GoogleTest; Google Benchmark, since CI also builds the release preset with its benchmarks;
# tmux for the end-to-end tests; a private CUPS scheduler; the locale tool; the package,
# manual page, desktop entry and completion checks; strace for the idle check, pgrep for the
# print's child; Xvfb, xterm and ImageMagick for the screenshot; python3-isospec as the
# patterns' reference.
test_packages=(googletest libgtest-dev libgmock-dev libbenchmark-dev tmux cups-daemon cups-client
  cups-core-drivers locales dpkg-dev lintian desktop-file-utils man-db groff-base bash-completion
  strace procps xvfb xterm imagemagick x11-utils fonts-dejavu-core python3-isospec python3-cffi)
# Google Benchmark, hyperfine and time, the print benchmark's scheduler, and the peers the
# figures are compared with: python3-periodictable, python3-isospec, python3-sympy, OpenMS, and
# npm packages, which npm installs into a folder of the benchmark's own.
bench_packages=(libbenchmark-dev hyperfine time cups-daemon cups-client cups-core-drivers
  python3-periodictable python3-isospec python3-cffi python3-sympy libopenms-dev nodejs npm)
# libFuzzer comes with clang's runtime.
fuzz_packages=(clang-14 libclang-rt-14-dev)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Installed, or provided by an installed package (the nodejs of some
# repositories provides npm and conflicts with Debian's).
present() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed' ||
    dpkg-query -W -f='${Status}\t${Provides}\n' 2>/dev/null |
    awk -F'\t' -v name="$1" '$1 == "install ok installed" {
        n = split($2, provided, /, */)
        for (i = 1; i <= n; i++) { split(provided[i], word, " "); if (word[1] == name) found = 1 }
      }
      END { exit !found }'
}

install_missing() {
  local missing=()
  for p in "$@"; do
    present "$p" || missing+=("$p")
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
    echo "Generating the de_DE.UTF-8 locale"
    as_root sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | as_root tee -a /etc/locale.gen >/dev/null
    as_root locale-gen >/dev/null
  fi
}

build() {
  local preset=$1
  shift
  cmake --preset "$preset" "$@" >/dev/null
  cmake --build --preset "$preset"
}

case "${1:-}" in
  run)
    install_missing "${build_packages[@]}"
    build release -DQUANTORA_TESTS=OFF -DQUANTORA_BENCH=OFF
    exec build/release/src/quantora
    ;;
  test)
    install_missing "${build_packages[@]}" "${test_packages[@]}"
    ensure_test_locale
    build dev
    ctest --preset dev
    build asan
    ctest --preset asan
    ;;
  bench)
    install_missing "${build_packages[@]}" "${bench_packages[@]}"
    build release -DQUANTORA_TESTS=OFF -DQUANTORA_BENCH=ON
    bench/run.sh build/release
    ;;
  fuzz)
    install_missing "${build_packages[@]}" "${fuzz_packages[@]}"
    build fuzz
    fuzz/run.sh build/fuzz "${FUZZ_SECONDS:-30}"
    ;;
  *)
    echo "usage: $0 run|test|bench|fuzz" >&2
    exit 2
    ;;
esac
