// SPDX-License-Identifier: MIT
// Latency and memory floor: a minimal curses program that shows each key it
// reads in one cell (control and function keys as '#') and ends on Ctrl+D.
// Built with FLOOR_ECHO_CELLS above 1 it shows the key in that many cells on
// as many lines, the shape of an update that rewrites one column of results.

#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <clocale>
#include <cstdlib>

namespace {

#ifndef FLOOR_ECHO_CELLS
#define FLOOR_ECHO_CELLS 1
#endif

constexpr int kEndKey = 4;
constexpr int kCells = FLOOR_ECHO_CELLS;
constexpr int kEscapeDelayMs = 25;

}  // namespace

int main() {
  std::setlocale(LC_ALL, "");
  SCREEN* screen = newterm(std::getenv("TERM"), stdout, stdin);
  if (screen == nullptr)
    return 1;
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  set_escdelay(kEscapeDelayMs);
  wrefresh(stdscr);
  for (;;) {
    wint_t key = 0;
    const int status = wget_wch(stdscr, &key);
    if (status == ERR || (status == OK && key == kEndKey))
      break;
    const bool printable = status == OK && key >= L' ';
    const wchar_t shown[2] = {printable ? static_cast<wchar_t>(key) : L'#', L'\0'};
    for (int cell = 0; cell < kCells; ++cell)
      mvwaddwstr(stdscr, cell, (cell * 7) % 60, shown);
    wrefresh(stdscr);
  }
  endwin();
  delscreen(screen);
  return 0;
}
