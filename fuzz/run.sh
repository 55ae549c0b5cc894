#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs each fuzz target in BUILD_DIR/fuzz for SECONDS seconds with a fresh
# corpus in a temporary directory, seeded from fuzz/seeds/NAME where there is
# one; exits non-zero when any target fails.
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 BUILD_DIR SECONDS" >&2
  exit 2
fi
fuzz_dir="$1/fuzz"
seconds="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
status=0
found=0
for target in "$fuzz_dir"/fuzz_*; do
  [ -x "$target" ] && [ -f "$target" ] || continue
  found=1
  name="$(basename "$target")"
  mkdir -p "$work/$name/corpus" "$work/$name/artifacts"
  # A target with seeds in fuzz/seeds/NAME starts from them (fuzz_adduct: a few ions).
  seeds="$(dirname "$0")/seeds/$name"
  if [ -d "$seeds" ]; then
    cp "$seeds"/* "$work/$name/corpus/"
  fi
  echo "== $name for ${seconds}s"
  # A target with a dictionary in fuzz/dictionaries/NAME.dict gets it too.
  dictionary=()
  if [ -f "$(dirname "$0")/dictionaries/$name.dict" ]; then
    dictionary=(-dict="$(dirname "$0")/dictionaries/$name.dict")
  fi
  if "$target" -max_total_time="$seconds" -print_final_stats=1 "${dictionary[@]}" \
      -artifact_prefix="$work/$name/artifacts/" "$work/$name/corpus" >"$work/$name/log" 2>&1; then
    grep -E "^(Done|stat::number_of_executed_units|stat::new_units_added)" "$work/$name/log" || true
  else
    status=1
    echo "$name failed:" >&2
    tail -n 40 "$work/$name/log" >&2
    for artifact in "$work/$name/artifacts"/*; do
      [ -e "$artifact" ] && echo "crash input (hex): $(od -An -tx1 "$artifact" | tr -d ' \n')" >&2
    done
  fi
done
if [ "$found" -eq 0 ]; then
  echo "no fuzz targets in $fuzz_dir" >&2
  exit 1
fi
exit "$status"
