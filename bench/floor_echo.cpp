// Latency and memory floor: a minimal curses program that shows each key it
// reads in one cell (control and function keys as '#') and ends on
// Ctrl+D.

#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <clocale>
#include <cstdlib>

namespace {

constexpr int kEndKey = 4;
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
    mvwaddwstr(stdscr, 0, 0, shown);
    wrefresh(stdscr);
  }
  endwin();
  delscreen(screen);
  return 0;
}
