// SPDX-License-Identifier: MIT
#include <string>
#include <string_view>

#include "chem/weights.h"
#include "mainform/display_form.h"
#include "mainform/display_layout.h"
#include "toolkit/key_codes.h"

namespace mainform {
namespace {

const std::string kBlankSymbol = "   ";

bool IsLetter(std::int16_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Typed text in the canonical key form: leading blanks dropped, cut or padded
// to 3 characters, first upper case, the others lower case ("cl" -> "Cl ").
std::string CanonicalSymbol(std::string_view typed) {
  const auto first = typed.find_first_not_of(' ');
  typed = first == std::string_view::npos ? std::string_view{} : typed.substr(first);
  std::string candidate(3, ' ');
  for (std::size_t k = 0; k < 3 && k < typed.size(); ++k)
    candidate[k] = Upper(typed[k]);
  candidate[1] = Lower(candidate[1]);
  candidate[2] = Lower(candidate[2]);
  return candidate;
}

}  // namespace

void DisplayForm::ElementGotFocus(std::int16_t row) {
  if (refusedRow_ != row)
    refusedRow_ = -1;
  PrepareFocusedField(txtElement[row], layout::kSymbolLength, row);
}

void DisplayForm::ElementKeyPress(std::int16_t row, std::int16_t& keyAscii) {
  if (keyAscii == tk::kKeyEnter) {
    keyAscii = 0;
    SetFocus(txtElement[NextRow(row)]);
  } else if (keyAscii >= '0' && keyAscii <= '9') {
    carriedRow_ = row;
    numberTextBeforeCarry_ = txtNumber[row].Text();
    txtNumber[row].SetText(std::string(1, static_cast<char>(keyAscii)));
    keyAscii = 0;
    SetFocus(txtNumber[row]);
    SelectAllOnFocus = 0;
  } else if (keyAscii == tk::kKeyEscape) {
    keyAscii = 0;
    txtElement[row].SetText(FocusText);
  } else if (IsLetter(keyAscii) || keyAscii == tk::kKeyBackspace || keyAscii == tk::kCharDelete) {
    // The field's own editing takes it.
  } else {
    keyAscii = 0;
    App().Beep();
  }
}

void DisplayForm::ElementKeyUp(std::int16_t row, std::int16_t keyCode, std::int16_t shift) {
  if (shift != 0)
    return;
  if (keyCode == tk::kKeyDown) {
    SetFocus(txtElement[NextRow(row)]);
  } else if (keyCode == tk::kKeyUp) {
    SetFocus(txtElement[PreviousRow(row)]);
  }
}

// After a refusal the row's stored symbol is blank while the results still
// show the symbol it held: a second refusal gives the field that symbol back,
// and leaving the field recomputes whenever the number field holds text, so
// that the results never keep a row the table no longer has. A digit carried
// into the number field on the way out is taken back with the refused symbol.
void DisplayForm::ElementLostFocus(std::int16_t row) {
  auto& field = txtElement[row];
  const std::string oldSymbol = Rows.Symbol[row];
  const bool afterRefusal = refusedRow_ == row && oldSymbol == kBlankSymbol;
  const bool carried = carriedRow_ == row;
  const std::string shownSymbol = afterRefusal ? refusedSymbol_ : oldSymbol;
  refusedRow_ = -1;
  carriedRow_ = -1;
  const std::string candidate = CanonicalSymbol(field.Text());
  double mass = 0.0;
  float uncertainty = Rows.MassUncertainty[row];
  chem::LookupSymbol(weights_, candidate, mass, uncertainty);
  if (mass == -1.0) {
    RefuseSymbol(row, shownSymbol, carried);
    return;
  }
  StoreSymbol(row, mass == 0.0 ? kBlankSymbol : candidate, mass, uncertainty);
  field.SetBackground(layout::kElementField);
  if (txtNumber[row].Text().empty())
    return;
  if (Rows.Symbol[row] != oldSymbol || afterRefusal)
    RecomputeResults();
}

// The bell, the symbol the results show back in the field, a blank stored
// symbol, and the focus kept in the field.
void DisplayForm::RefuseSymbol(std::int16_t row, const std::string& shownSymbol, bool carried) {
  auto& field = txtElement[row];
  App().Beep();
  field.SetText(shownSymbol);
  Rows.Symbol[row] = kBlankSymbol;
  refusedRow_ = row;
  refusedSymbol_ = shownSymbol;
  if (carried)
    txtNumber[row].SetText(numberTextBeforeCarry_);
  SetFocus(field);
}

// A table hit, or three blanks for an emptied field (whose mass and
// uncertainty keep their old values, unread while the symbol is blank).
void DisplayForm::StoreSymbol(std::int16_t row, const std::string& symbol, double mass,
                              float uncertainty) {
  Rows.Symbol[row] = symbol;
  if (symbol == kBlankSymbol) {
    txtElement[row].SetText("");
    return;
  }
  txtElement[row].SetText(symbol);
  Rows.AtomicMass[row] = mass;
  Rows.MassUncertainty[row] = uncertainty;
}

}  // namespace mainform
