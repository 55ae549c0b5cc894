#pragma once

#include "toolkit/application.h"
#include "toolkit/form.h"

namespace about {

// The About box frmAbout: loaded afresh each time it is shown; OK (or Enter,
// or Esc) unloads it.
class AboutForm : public tk::Form {
 public:
  explicit AboutForm(tk::Application& app);

  tk::CommandButton& cmdOK;
  tk::Label& Label1;
  tk::Label& Label2;
};

}  // namespace about
