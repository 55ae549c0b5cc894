#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package from an existing build tree, checks its control fields,
# its contents and lintian's verdict, then unpacks it into a temporary root and runs
# the unpacked binary in a private tmux server until the main form shows.
#   check_deb.sh BUILD_DIR VERSION SOURCE_DIR
set -euo pipefail

build_dir=$1
version=$2
source_dir=$3

readonly maintainer='The Quantora developers <maintainers@quantora.example>'
# The packages of the shared libraries the binary links (from dpkg-shlibdeps),
# and libcups2, which it loads on the first print.
readonly required_depends=(libc6 libcups2 libncursesw6 libtinfo6 libstdc++6 libisospec++2)
readonly start_timeout_s=10
readonly exit_timeout_s=10

work=$(mktemp -d)
# The tmux server's socket lives in the work folder and goes with it.
socket="$work/tmux.socket"
cleanup() {
  tmux -S "$socket" kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

need() {
  command -v "$1" >/dev/null || fail "$1 is missing (Debian package $2)"
}

build_package() {
  need dpkg-shlibdeps dpkg-dev
  if ! cpack --config "$build_dir/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log" >&2
    fail "cpack -G DEB failed"
  fi
  deb="$work/out/quantora_${version}_$(dpkg --print-architecture).deb"
  [[ -f $deb ]] || fail "cpack did not write $(basename "$deb"); it wrote: $(ls "$work/out")"
}

expect_field() {
  local name=$1 expected=$2 actual
  actual=$(dpkg-deb --field "$deb" "$name")
  [[ $actual == "$expected" ]] || fail "$name is '$actual', expected '$expected'"
}

check_control() {
  dpkg-deb --info "$deb"
  expect_field Package quantora
  expect_field Version "$version"
  expect_field Maintainer "$maintainer"
  expect_field Section science
  expect_field Priority optional
  expect_field Architecture "$(dpkg --print-architecture)"

  local description
  description=$(dpkg-deb --field "$deb" Description)
  [[ $(head -n 1 <<<"$description") == 'molar-mass calculator for the terminal' ]] ||
    fail "unexpected synopsis: $(head -n 1 <<<"$description")"
  (($(wc -l <<<"$description") > 2)) || fail "the extended description is missing"

  # Package names of Depends, version constraints and alternatives stripped.
  local depends
  depends=$(dpkg-deb --field "$deb" Depends | tr ',|' '\n' | awk '{print $1}')
  for package in "${required_depends[@]}"; do
    grep -qxF "$package" <<<"$depends" || fail "Depends lacks $package: $(dpkg-deb --field "$deb" Depends)"
  done
}

check_contents() {
  local listing
  listing=$(dpkg-deb --contents "$deb")
  local expected=(
    './usr/bin/quantora'
    './usr/share/man/man1/quantora.1.gz'
    './usr/share/doc/quantora/README.md'
    './usr/share/doc/quantora/copyright'
    './usr/share/doc/quantora/changelog.gz'
    './usr/share/applications/quantora.desktop'
    './usr/share/bash-completion/completions/quantora'
    './usr/share/doc/quantora/docs/screenshot.png'
  )
  for path in "${expected[@]}"; do
    awk '{print $6}' <<<"$listing" | grep -qxF "$path" || fail "the package lacks $path"
  done
  awk '$6 == "./usr/bin/quantora" {print $1}' <<<"$listing" | grep -qx -- '-rwxr-xr-x' ||
    fail "usr/bin/quantora is not mode 0755"
  local foreign
  foreign=$(awk '$2 != "root/root" {print $6}' <<<"$listing")
  [[ -z $foreign ]] || fail "not owned by root: $foreign"
  foreign=$(awk '{print $6}' <<<"$listing" | grep -v -e '^\./$' -e '^\./usr/' || true)
  [[ -z $foreign ]] || fail "installed outside /usr: $foreign"
  # lintian judges the package as it is, with nothing overridden.
  ! awk '{print $6}' <<<"$listing" | grep -q '^\./usr/share/lintian/' || fail "the package overrides lintian"
}

check_lintian() {
  if ! command -v lintian >/dev/null; then
    echo "lintian is not installed (Debian package lintian); its check is left out"
    return
  fi
  lintian --fail-on error,warning --tag-display-limit 0 "$deb" || fail "lintian reports errors or warnings"
}

check_unpacked_files() {
  dpkg-deb -x "$deb" "$work/root"
  zcat "$work/root/usr/share/man/man1/quantora.1.gz" | cmp -s - "$source_dir/docs/quantora.1" ||
    fail "the packaged manual page differs from docs/quantora.1"
  local doc="$work/root/usr/share/doc/quantora"
  head -n 1 "$doc/copyright" | grep -qxF 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "the copyright file is not in the machine-readable format"
  cmp -s "$doc/copyright" "$source_dir/packaging/copyright" || fail "the packaged copyright file differs"
  local entry
  entry=$(zcat "$doc/changelog.gz" | head -n 1)
  [[ $entry == "quantora ($version) "* ]] || fail "the changelog's latest entry is not $version: $entry"
  cmp -s "$work/root/usr/share/bash-completion/completions/quantora" \
    "$source_dir/packaging/quantora.bash-completion" || fail "the packaged bash completion differs"
  cmp -s "$doc/docs/screenshot.png" "$source_dir/docs/screenshot.png" || fail "the packaged screenshot differs"
  check_links "$source_dir"
  check_links "$doc"
  local exec
  exec=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$work/root/usr/share/applications/quantora.desktop")
  [[ -x "$work/root/usr/bin/$exec" ]] || fail "the desktop entry starts '$exec', which the package lacks"
  # The packaged binary gives an isotope pattern, through the system's IsoSpec.
  "$work/root/usr/bin/quantora" --tsv --pattern CH4 >"$work/pattern.tsv" 2>&1 ||
    fail "the packaged quantora gives no isotope pattern: $(cat "$work/pattern.tsv")"
}

# Every relative link and picture ("[text](path)", "![text](path)") of the
# README and the Markdown files of docs/ under DIR names a file there.
check_links() {
  local dir=$1 file target
  [[ -f $dir/README.md ]] || fail "$dir has no README.md"
  for file in "$dir"/README.md "$dir"/docs/*.md; do
    while IFS= read -r target; do
      target=${target%%#*}
      [[ -z $target || $target == *://* || $target == mailto:* ]] && continue
      [[ -e $(dirname "$file")/$target ]] || fail "$file links to $target, which is not there"
    done < <(grep -oE '\]\([^)]+\)' "$file" | sed -E 's/^\]\(([^ )]+).*/\1/')
  done
}

tmux_() {
  tmux -S "$socket" "$@"
}

# Polls CONDITION (a shell function) every 50 ms until it holds or TIMEOUT_S has passed.
wait_until() {
  local timeout_s=$1 condition=$2
  local deadline=$(($(date +%s%N) + timeout_s * 1000000000))
  until "$condition"; do
    (($(date +%s%N) < deadline)) || return 1
    sleep 0.05
  done
}

# A wrapper shell records the exit status: tmux may mark a pane dead before it has
# reaped the process, and then shows no status.
program_ended() {
  [[ -f $status_file ]]
}

title_shown() {
  ! program_ended && tmux_ capture-pane -p -t quantora | head -n 1 | grep -qF 'Molar Mass'
}

show_screen() {
  echo "--- screen ---" >&2
  tmux_ capture-pane -p -t quantora >&2 || true
}

run_unpacked_binary() {
  need tmux tmux
  unset TMUX
  status_file="$work/exit-status"
  # The pane stays after the program ends, so that its last screen can be shown.
  printf 'set-option -wg remain-on-exit on\n' >"$work/tmux.conf"
  # shellcheck disable=SC2016 # expanded by the wrapper shell, not here
  tmux_ -f "$work/tmux.conf" new-session -d -s quantora -x 80 -y 25 \
    sh -c 'env TERM=xterm-256color "$1"; echo $? >"$2.new" && mv "$2.new" "$2"' \
    sh "$work/root/usr/bin/quantora" "$status_file"
  local size
  size=$(tmux_ display-message -p -t quantora '#{pane_width}x#{pane_height}')
  [[ $size == 80x25 ]] || fail "the tmux pane is $size, not 80x25"

  if ! wait_until "$start_timeout_s" title_shown; then
    show_screen
    program_ended && fail "quantora ended with status $(cat "$status_file") before showing its form"
    fail "no title 'Molar Mass' on the first line within ${start_timeout_s} s"
  fi

  tmux_ send-keys -t quantora M-x
  if ! wait_until "$exit_timeout_s" program_ended; then
    show_screen
    fail "quantora did not end within ${exit_timeout_s} s of Alt+X"
  fi
  [[ $(cat "$status_file") == 0 ]] || fail "quantora ended with status $(cat "$status_file") after Alt+X"
}

build_package
check_control
check_contents
check_lintian
check_unpacked_files
run_unpacked_binary
echo "PASS: $(basename "$deb")"
