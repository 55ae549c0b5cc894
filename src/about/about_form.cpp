// SPDX-License-Identifier: MIT
#include "about/about_form.h"

#include <string>

#include "toolkit/control_layout.h"

namespace about {
namespace {

// Five lines of at most 28 columns; the fourth names the atomic weights when
// they are not the built-in ones ("Atomic weights: CIAAW 2024").
std::string CreditFor(const chem::WeightsTable& weights) {
  // Stays empty for the built-in table, so the text still has five lines with the fourth blank,
  // and the last line keeps its place in the label of height 5.
  std::string weightsLine;
  if (weights.id != chem::ClassicWeights().id)
    weightsLine = "Atomic weights: " + std::string(weights.name);
  // The adjacent literals join into one before the first +, and weightsLine being a std::string
  // makes the additions legal. The prefix "Atomic weights: " takes 16 of the 28 columns, which
  // leaves 12 for a table's name.
  return "Molar masses and percent\n"
         "composition with their\n"
         "propagated uncertainties.\n" +
         weightsLine + "\nBy the Quantora developers";
}

// The box's colours, each with what stands in for it without colour.
constexpr tk::Background kBoxBack{14, {.monochrome = tk::kAttrReverse | tk::kAttrBold}};
constexpr tk::Background kButtonBack{3, {.monochrome = tk::kAttrUnderline}};
constexpr tk::Background kCreditBack{11, {.monochrome = tk::kAttrUnderline}};
constexpr tk::Background kVersionBack{13, {.monochrome = tk::kAttrReverse}};
constexpr std::int16_t kBoxFore = 0;
constexpr std::int16_t kTextFore = 1;

}  // namespace

// The form base is built first, then Add creates each control and returns the reference that the
// class keeps.
AboutForm::AboutForm(tk::Application& app, const chem::WeightsTable& weights)
    : tk::Form(app),
      cmdOK(Add<tk::CommandButton>("cmdOK")),
      Label1(Add<tk::Label>("Label1")),
      Label2(Add<tk::Label>("Label2")) {
  caption = "About";
  top = 3;
  left = 27;
  height = 15;
  width = 34;
  frame = tk::FrameStyle::Double;
  controlBox = false;
  SetBackground(kBoxBack);
  foreColor = kBoxFore;

  // The three controls share a centre column: 10 + 12 / 2 = 16 here and for Label2, 2 + 28 / 2 =
  // 16 for Label1. Their rows, 1, 3 to 7 and 9 to 11, leave one row free between neighbours.
  tk::ApplyLayout(cmdOK, {.top = 9,
                          .left = 10,
                          .height = 3,
                          .width = 12,
                          .tabIndex = 0,
                          .back = kButtonBack,
                          .foreColor = kBoxFore});
  cmdOK.caption = "&OK";
  cmdOK.isDefault = true;
  cmdOK.isCancel = true;
  cmdOK.onClick = [this] { Unload(); };

  tk::ApplyLayout(Label1, {.top = 3,
                           .left = 2,
                           .height = 5,
                           .width = 28,
                           .tabIndex = 1,
                           .back = kCreditBack,
                           .foreColor = kTextFore});
  // The text is built once, here; the form keeps no reference to the table.
  Label1.caption = CreditFor(weights);

  tk::ApplyLayout(Label2, {.top = 1,
                           .left = 10,
                           .height = 1,
                           .width = 12,
                           .tabIndex = 2,
                           .back = kVersionBack,
                           .foreColor = kTextFore});
  // Exactly 12 characters, the label's full width; a longer text needs a new width and left.
  Label2.caption = "Quantora 1.0";
}

}  // namespace about
