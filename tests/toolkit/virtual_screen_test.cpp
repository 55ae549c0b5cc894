// SPDX-License-Identifier: MIT
#include "toolkit/virtual_screen.h"

#include <gtest/gtest.h>

namespace tk {
namespace {

// Takes the next event off the queue and expects it to be a key. An empty queue records a failure
// and yields Key::Unknown so the test can go on; an event of another type makes std::get throw.
KeyEvent NextKey(VirtualScreen& screen) {
  auto event = screen.NextEvent(0);
  EXPECT_TRUE(event.has_value());
  return event ? std::get<KeyEvent>(*event) : KeyEvent{Key::Unknown, 0, 0};
}

// ch is 0 for keys that have a name of their own; only Key::Char carries a character.
struct TypeCase {
  const char* text;
  Key key;
  char32_t ch;
};

// Carriage return and newline both give Enter, and 0x08 and 0x7f both give Backspace. The two
// UTF-8 bytes c3 a9 must combine into the single character 0xE9.
constexpr TypeCase kTypeCases[] = {
    {"\t", Key::Tab, 0},           {"\r", Key::Enter, 0},       {"\n", Key::Enter, 0},
    {"\x1b", Key::Escape, 0},      {"\x08", Key::Backspace, 0}, {"\x7f", Key::Backspace, 0},
    {"a", Key::Char, U'a'},        {" ", Key::Char, U' '},      {"\x01", Key::Char, 1},
    {"\xc3\xa9", Key::Char, 0xE9},
};

TEST(VirtualScreen, TypeMapsCharactersToKeys) {
  for (const TypeCase& c : kTypeCases) {
    SCOPED_TRACE(static_cast<int>(c.ch));
    VirtualScreen screen;
    screen.Type(c.text);
    const KeyEvent key = NextKey(screen);
    EXPECT_EQ(key.key, c.key);
    EXPECT_EQ(key.ch, c.ch);
    // One table entry must queue exactly one event, so a multi-byte character split into its bytes
    // would fail here.
    EXPECT_FALSE(screen.NextEvent(0).has_value());
  }
}

TEST(VirtualScreen, AltAndClickQueueTheirEvents) {
  VirtualScreen screen;
  screen.Alt('x');
  screen.Click(3, 4);
  const KeyEvent alt = NextKey(screen);
  EXPECT_EQ(alt.ch, U'x');
  EXPECT_EQ(alt.shift, kAltMask);
  // Events come out in the order they were queued, so the Alt key has to be taken first, then the
  // press, then the release.
  const auto press = std::get<MouseEvent>(*screen.NextEvent(0));
  const auto release = std::get<MouseEvent>(*screen.NextEvent(0));
  EXPECT_TRUE(press.pressed);
  EXPECT_FALSE(release.pressed);
  EXPECT_EQ(press.line, 3);
  EXPECT_EQ(press.column, 4);
}

TEST(VirtualScreen, ResizeChangesSizeAndQueuesEvent) {
  VirtualScreen screen(25, 80);
  screen.Resize(30, 90);
  EXPECT_EQ(screen.Size().lines, 30);
  EXPECT_EQ(screen.Size().columns, 90);
  const auto resize = std::get<ResizeEvent>(*screen.NextEvent(0));
  EXPECT_EQ(resize.lines, 30);
  EXPECT_EQ(resize.columns, 90);
}

TEST(VirtualScreen, PresentCutsLargerFramesAndBlanksTheRest) {
  VirtualScreen screen(3, 5);
  // The frame is one line taller and one column narrower than the 3 by 5 screen, so its fourth
  // line is cut and the fifth screen column is filled with blanks.
  CellGrid frame(4, 4, Cell{U'x', 1, 2, 0});
  screen.Present(frame, CursorState{1, 2, true});
  EXPECT_EQ(screen.Line(0), "xxxx ");
  EXPECT_EQ(screen.Line(2), "xxxx ");
  EXPECT_EQ(screen.Frame().Lines(), 3);
  EXPECT_EQ(screen.CellAt(0, 0).bg, 2);
  EXPECT_EQ(screen.Cursor().column, 2);
  EXPECT_EQ(screen.PresentCount(), 1);
  EXPECT_EQ(screen.Dump(), "xxxx \nxxxx \nxxxx \n");
}

TEST(VirtualScreen, IdleHookRunsOnceWhenDryAndMayQueueMore) {
  VirtualScreen screen;
  int calls = 0;
  screen.SetIdleHook([&] {
    ++calls;
    // Only the first call queues a key; doing so every time would keep the queue from running dry.
    if (calls == 1)
      screen.Type("a");
  });
  // The hook runs during this call, yet the key it queues is not returned until the next one.
  EXPECT_FALSE(screen.NextEvent(0).has_value());
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(screen.Drained());
  EXPECT_EQ(NextKey(screen).ch, U'a');
  EXPECT_FALSE(screen.NextEvent(0).has_value());
  EXPECT_EQ(calls, 2);
  // The second dry call ran the hook without gaining any input, and that is what makes the screen
  // count as drained.
  EXPECT_TRUE(screen.Drained());
}

TEST(VirtualScreen, IdleHookDoesNotRecurse) {
  VirtualScreen screen;
  int calls = 0;
  screen.SetIdleHook([&] {
    ++calls;
    // Asking for an event inside the hook finds the queue empty and must return nothing without
    // calling the hook again, or the two would call each other endlessly.
    EXPECT_FALSE(screen.NextEvent(0).has_value());
  });
  screen.NextEvent(0);
  EXPECT_EQ(calls, 1);
}

TEST(VirtualScreen, DrainedWithoutHookWhenQueueEmpty) {
  VirtualScreen screen;
  // With no hook set, an empty queue is enough, even before the first NextEvent call.
  EXPECT_TRUE(screen.Drained());
  screen.Press(Key::Enter);
  EXPECT_FALSE(screen.Drained());
  screen.NextEvent(0);
  EXPECT_TRUE(screen.Drained());
}

TEST(VirtualScreen, BellIsCounted) {
  VirtualScreen screen;
  screen.Bell();
  screen.Bell();
  EXPECT_EQ(screen.BellCount(), 2);
}

}  // namespace
}  // namespace tk
