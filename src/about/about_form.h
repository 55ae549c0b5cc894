// SPDX-License-Identifier: MIT
#pragma once

#include "chem/weights.h"
#include "toolkit/application.h"
#include "toolkit/form.h"

namespace about {

// The About box frmAbout: loaded afresh each time it is shown; OK (or Enter,
// or Esc) unloads it. A table of atomic weights other than the built-in one
// is named in the credit block.
class AboutForm : public tk::Form {
 public:
  explicit AboutForm(tk::Application& app,
                     const chem::WeightsTable& weights = chem::ClassicWeights());

  tk::CommandButton& cmdOK;
  tk::Label& Label1;
  tk::Label& Label2;
};

}  // namespace about
