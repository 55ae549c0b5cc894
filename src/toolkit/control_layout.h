// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "toolkit/controls.h"

namespace tk {

// A control's place, tab index and colours as a form's design gives them;
// forms write it with designated initializers, so each number is named.
struct ControlLayout {
  std::int16_t top = 0;
  std::int16_t left = 0;
  std::int16_t height = 1;
  std::int16_t width = 1;
  std::int16_t tabIndex = 0;
  Background back;
  std::int16_t foreColor = 0;
};

inline void ApplyLayout(Control& control, const ControlLayout& layout) {
  control.top = layout.top;
  control.left = layout.left;
  control.height = layout.height;
  control.width = layout.width;
  control.tabIndex = layout.tabIndex;
  control.SetBackground(layout.back);
  control.foreColor = layout.foreColor;
}

}  // namespace tk
