#pragma once

#include <cstdint>

#include "toolkit/controls.h"

namespace tk {

// A control's place, tab index and colours as a form's design gives them.
struct ControlLayout {
  std::int16_t top;
  std::int16_t left;
  std::int16_t height;
  std::int16_t width;
  std::int16_t tabIndex;
  std::int16_t backColor;
  std::int16_t foreColor;
};

inline void ApplyLayout(Control& control, const ControlLayout& layout) {
  control.top = layout.top;
  control.left = layout.left;
  control.height = layout.height;
  control.width = layout.width;
  control.tabIndex = layout.tabIndex;
  control.backColor = layout.backColor;
  control.foreColor = layout.foreColor;
}

}  // namespace tk
