// SPDX-License-Identifier: MIT
// The form with each table of atomic weights: the values it shows and where
// it names the table.
#include <string>

#include "main_form_fixture.h"

namespace {

using WeightsFormTest = MainFormTest;

// Every line of the dump but the first, the title line.
std::string BelowTheTitle(const std::string& dump) {
  return dump.substr(dump.find('\n') + 1);
}

// The title line right of the control-menu box, as a title centred in 80
// columns stands there.
std::string Centred(const std::string& title) {
  std::string line(80, ' ');
  line.replace((80 - title.size()) / 2, title.size(), title);
  return line.substr(5, 70);
}

TEST_F(WeightsFormTest, TheTitleLineNamesATableOtherThanTheBuiltInOne) {
  Start();
  const std::string classic = Dump();
  EXPECT_EQ(screen_->TextAt(0, 5, 70), Centred("Molar Mass"));

  Start(25, 80, chem::Ciaaw2024Weights());
  EXPECT_EQ(screen_->TextAt(0, 5, 70), Centred("Molar Mass - CIAAW 2024 atomic weights"));
  EXPECT_EQ(BelowTheTitle(Dump()), BelowTheTitle(classic));  // no control has moved
}

// Na 22.989768(6) and Cl 35.4527(9) built in; 22.98976928(2) and 35.45(1) in
// CIAAW 2024, which make 58.44(1).
TEST_F(WeightsFormTest, TheFormShowsTheValuesOfItsTable) {
  struct Case {
    const chem::WeightsTable& weights;
    std::string sodium;
    std::string chlorine;
    std::string molarMass;
  };
  const Case kCases[] = {
      {chem::ClassicWeights(), "22.989768(6)", "35.4527(9)", "58.4425(9)"},
      {chem::Ciaaw2024Weights(), "22.98976928(2)", "35.45(1)", "58.44(1)"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.weights.id);
    Start(25, 80, c.weights);
    Type("na1cl1\t");
    SCOPED_TRACE(Dump());
    // Each has two digits before its separator in column 39, so starts in column 37.
    const struct {
      std::int16_t line;
      const std::string& text;
    } shown[] = {{2, c.sodium}, {4, c.chlorine}, {22, c.molarMass}};
    for (const auto& s : shown)
      EXPECT_EQ(At(s.line, 37, static_cast<std::int16_t>(s.text.size() + 1)), s.text + " ");
  }
}

// Cp is C5H5 and Asn the residue C4H6N2O2; ferrocene Fe + 2 Cp is 186.035.
TEST_F(WeightsFormTest, CyclopentadienylAndAsparagineHaveTheirFormulaMasses) {
  Start();
  Type("cp1asn1\t");
  SCOPED_TRACE(Dump());
  EXPECT_EQ(At(2, 37, 9), "65.094(5)");
  EXPECT_EQ(At(4, 36, 10), "114.104(4)");
  Alt('c');
  Type("fe1cp2\t");
  EXPECT_NEAR(form_->Rows.RowMass[0] + form_->Rows.RowMass[1], 186.035, 1e-9);
}

TEST_F(WeightsFormTest, TheAboutBoxNamesATableOtherThanTheBuiltInOne) {
  struct Case {
    const chem::WeightsTable& weights;
    bool named;
  };
  const Case kCases[] = {{chem::ClassicWeights(), false}, {chem::Ciaaw2024Weights(), true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.weights.id);
    Start(25, 80, c.weights);
    CloseWhenShown("Quantora 1.0");
    const std::string& box = ShownScreen();
    Alt('a');
    ASSERT_FALSE(box.empty()) << Dump();
    EXPECT_NE(box.find("the Quantora developers"), std::string::npos) << box;
    EXPECT_EQ(box.find("Atomic weights: CIAAW 2024") != std::string::npos, c.named) << box;
  }
}

TEST_F(WeightsFormTest, PrintNamesTheFormsTableOnTheLastLine) {
  struct Case {
    const chem::WeightsTable& weights;
    std::string ending;
  };
  const Case kCases[] = {
      {chem::ClassicWeights(), "Molar Mass:        58.4425(9)\n\n\n"},
      {chem::Ciaaw2024Weights(), "Molar Mass:        58.44(1)\n\n\nAtomic weights: CIAAW 2024\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.weights.id);
    printer_ = testsupport::RecordingPrinter();  // a fresh printer for each table
    Start(25, 80, c.weights);
    Type("na1cl1\t");
    Alt('p');
    EXPECT_TRUE(printer_.bytes().ends_with(c.ending)) << printer_.bytes();
  }
}

}  // namespace
