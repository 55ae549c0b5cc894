#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The include check of the build (cmake/CheckLayers.cmake) on small source
# trees: each case adds one file with one include to a tree of empty layers and
# states whether the check must accept it; the project's own tree must pass.
#   check_layers_test.sh CMAKE CHECK_SCRIPT SOURCE_DIR
set -euo pipefail

cmake=$1
check=$2
source_dir=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# file | include line | verdict (ok, or a text the refusal must contain)
cases=(
  'terminal/glyphs.cpp|#include "toolkit/cell_grid.h"|ok'
  'terminal/glyphs.cpp|#include "chem/format.h"|terminal may not include "chem/format.h"'
  'terminal/glyphs.cpp|#include "mainform/display_form.h"|terminal may not include'
  'terminal/glyphs.cpp|#include <curses.h>|ok'
  'chem/format.cpp|#include "toolkit/form.h"|chem may not include "toolkit/form.h" (it may include text)'
  'chem/format.cpp|#include "text/escaped.h"|ok'
  'text/escaped.cpp|#include "chem/format.h"|text may not include "chem/format.h" (it may include nothing else)'
  'chem/format.cpp|#include "chem/picture.h"|ok'
  'chem/format.cpp|#include "picture.h"|ok'
  'chem/format.cpp|#include <string>|ok'
  'toolkit/painter.cpp|#include "terminal/color_map.h"|toolkit may not include'
  'toolkit/painter.cpp|#include <curses.h>|toolkit may not include <curses.h> (only terminal may)'
  'toolkit/painter.cpp|#include <ncursesw/curses.h>|only terminal may'
  'report/report.cpp|#include "chem/composition.h"|ok'
  'report/report.cpp|#include "printer/printer.h"|ok'
  'report/report.cpp|#include "mainform/display_form.h"|report may not include'
  'report/report.cpp|#include <cups/cups.h>|only printer may'
  'printer/cups_printer.cpp|#include <cups/cups.h>|ok'
  'printer/cups_printer.cpp|#include "report/report.h"|printer may not include'
  'mainform/display_form.cpp|#include "printer/printer.h"|ok'
  'mainform/display_form.cpp|#include "printer/cups_printer.h"|mainform may not include "printer/cups_printer.h"'
  'mainform/display_form.cpp|#include "terminal/curses_backend.h"|mainform may not include'
  'mainform/display_form.cpp|#include "about/about_form.h"|ok'
  'about/about_form.cpp|#include "mainform/display_form.h"|about may not include'
  'cli/cli.cpp|#include "report/report.h"|ok'
  'cli/cli.cpp|#include "toolkit/form.h"|cli may not include "toolkit/form.h"'
  'cli/cli.cpp|#include "../toolkit/form.h"|climbs out of its folder'
  'spectra/pattern.cpp|#include <IsoSpec++/isoSpec++.h>|ok'
  'spectra/pattern.cpp|#include "chem/nuclides.h"|ok'
  'spectra/pattern.cpp|#include "cli/options.h"|spectra may not include "cli/options.h" (it may include chem, text)'
  'spectra/pattern.cpp|#include "report/report.h"|spectra may not include'
  'cli/cli.cpp|#include "spectra/pattern.h"|ok'
  'cli/cli.cpp|#include <IsoSpec++/isoSpec++.h>|cli may not include <IsoSpec++/isoSpec++.h> (only spectra may)'
  'chem/format.cpp|#include "spectra/pattern.h"|chem may not include'
  'mainform/display_form.cpp|#include "spectra/pattern.h"|mainform may not include'
  'main.cpp|#include "terminal/curses_backend.h"|ok'
  'plugins/plugin.cpp|#include "chem/format.h"|the folder plugins has no rule'
)

failures=0
for entry in "${cases[@]}"; do
  IFS='|' read -r file include verdict <<<"$entry"
  tree="$work/tree"
  rm -rf "$tree"
  for layer in chem toolkit terminal printer report spectra mainform about cli; do
    mkdir -p "$tree/$layer"
    echo '#pragma once' >"$tree/$layer/empty.h"
  done
  mkdir -p "$tree/$(dirname "$file")"
  printf '%s\nint f();\n' "$include" >"$tree/$file"
  if output=$("$cmake" -DSOURCE_DIR="$tree" -P "$check" 2>&1); then
    actual=ok
  else
    actual=refused
  fi
  if [[ $verdict == ok ]]; then
    if [[ $actual != ok ]]; then
      echo "FAIL: $file with '$include' was refused:" >&2
      echo "$output" >&2
      failures=$((failures + 1))
    fi
  elif [[ $actual == ok ]]; then
    echo "FAIL: $file with '$include' was accepted" >&2
    failures=$((failures + 1))
  elif [[ $output != *"$verdict"* ]]; then
    echo "FAIL: $file with '$include': the refusal lacks '$verdict':" >&2
    echo "$output" >&2
    failures=$((failures + 1))
  fi
done

stamp="$work/stamp"
if ! output=$("$cmake" -DSOURCE_DIR="$source_dir" -DSTAMP="$stamp" -P "$check" 2>&1); then
  echo "FAIL: the project's own tree was refused:" >&2
  echo "$output" >&2
  failures=$((failures + 1))
elif [[ ! -f $stamp ]]; then
  echo "FAIL: the check passed without writing its stamp" >&2
  failures=$((failures + 1))
fi

((failures == 0)) || exit 1
echo "PASS: ${#cases[@]} cases and the project's tree"
