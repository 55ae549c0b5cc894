// SPDX-License-Identifier: MIT
#include "demo_form.h"

namespace tk::testing {
namespace {

// Builds the form the toolkit tests share. Place sets the geometry and tab index of a control just
// added and hands back the same reference, so the constructor can bind each member in its
// initializer list. The body then sets the captions and colours and attaches logging handlers to
// all six controls.
template <class T>
T& Place(T& control, std::int16_t top, std::int16_t left, std::int16_t height, std::int16_t width,
         std::int16_t tabIndex) {
  control.top = top;
  control.left = left;
  control.height = height;
  control.width = width;
  control.tabIndex = tabIndex;
  return control;
}

}  // namespace

DemoForm::DemoForm(Application& app)
    : Form(app),
      lblName(Place(Add<Label>("lblName"), 1, 1, 1, 6, 0)),
      txtName(Place(Add<TextBox>("txtName"), 1, 8, 1, 10, 1)),
      lblCount(Place(Add<Label>("lblCount"), 3, 1, 1, 7, 2)),
      txtCount(Place(Add<TextBox>("txtCount"), 3, 8, 1, 6, 3)),
      cmdGo(Place(Add<CommandButton>("cmdGo"), 6, 2, 3, 12, 4)),
      cmdQuit(Place(Add<CommandButton>("cmdQuit"), 6, 16, 3, 12, 5)) {
  caption = "Demo";
  top = 2;
  left = 10;
  height = 16;
  width = 50;
  lblName.caption = "&Name:";
  lblCount.caption = "C&ount:";
  txtName.backColor = 11;
  txtCount.backColor = 3;
  cmdGo.caption = "&Go";
  cmdQuit.caption = "&Quit";
  for (Control* control : std::initializer_list<Control*>{&lblName, &txtName, &lblCount, &txtCount,
                                                          &cmdGo, &cmdQuit}) {
    Watch(*control);
  }
}

void DemoForm::Watch(Control& control) {
  // The handlers capture the address, so the control must stay where it is for as long as they may
  // run. The key handlers leave `code` untouched, so logging does not alter the edit. A test that
  // assigns its own handler replaces the logging one and loses its entries.
  Control* c = &control;
  control.onGotFocus = [this, c] { log.push_back("got " + c->Name()); };
  control.onLostFocus = [this, c] { log.push_back("lost " + c->Name()); };
  control.onClick = [this, c] { log.push_back("click " + c->Name()); };
  control.onKeyPress = [this, c](std::int16_t& code) {
    log.push_back("press " + c->Name() + " " + std::to_string(code));
  };
  control.onKeyUp = [this, c](std::int16_t& code, std::int16_t shift) {
    log.push_back("up " + c->Name() + " " + std::to_string(code) + " " + std::to_string(shift));
  };
}

}  // namespace tk::testing
