// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

#include "toolkit/form.h"

namespace tk {

// The box that Application::MsgBox shows: centred on the text screen, the
// title in its title line, the text split into lines at carriage returns
// (a "\r\n" pair or a lone '\n' counts as one break too), one OK button that
// is both default and cancel button.
class MessageBox : public Form {
 public:
  MessageBox(Application& app, std::string_view text, std::string_view title);

  CommandButton& Ok() { return ok_; }

 private:
  CommandButton& ok_;
};

}  // namespace tk
