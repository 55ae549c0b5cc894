// SPDX-License-Identifier: MIT
// Start-up floor: initialises the terminal as the program does, draws one full
// coloured screen, then waits for a single key and exits. Waiting for the key
// lets the runner apply the same completion test to it as to the program: the
// frame is complete when the process sits waiting for input with its output read.

#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kColorPairs = 8;

void DrawColouredScreen() {
  const int lines = getmaxy(stdscr);
  const int columns = getmaxx(stdscr);
  for (int line = 0; line < lines; ++line) {
    for (int column = 0; column < columns; ++column) {
      const auto pair = static_cast<short>(1 + (line + column / 20) % kColorPairs);
      wattr_set(stdscr, A_NORMAL, pair, nullptr);
      const chtype ch = static_cast<chtype>('A' + (line * 7 + column) % 26);
      mvwaddch(stdscr, line, column, ch);
    }
  }
}

}  // namespace

int main() {
  std::setlocale(LC_ALL, "");
  SCREEN* screen = newterm(std::getenv("TERM"), stdout, stdin);
  if (screen == nullptr)
    return 1;
  raw();
  noecho();
  keypad(stdscr, TRUE);
  if (has_colors() && start_color() == OK) {
    use_default_colors();
    for (short pair = 1; pair <= kColorPairs; ++pair)
      init_pair(pair, static_cast<short>(pair % 8), static_cast<short>((pair + 3) % 8));
  }
  DrawColouredScreen();
  wrefresh(stdscr);
  wgetch(stdscr);
  endwin();
  delscreen(screen);
  return 0;
}
