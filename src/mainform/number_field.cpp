// SPDX-License-Identifier: MIT
#include <string>

#include "chem/count_parser.h"
#include "mainform/display_form.h"
#include "mainform/display_layout.h"
#include "toolkit/key_codes.h"

namespace mainform {
namespace {

bool IsLetter(std::int16_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

void DisplayForm::NumberGotFocus(std::int16_t row) {
  PrepareFocusedField(txtNumber[row], layout::kCountLength, static_cast<std::int16_t>(~row));
}

void DisplayForm::NumberKeyPress(std::int16_t row, std::int16_t& keyAscii) {
  if (keyAscii == tk::kKeyEnter) {
    keyAscii = 0;
    SetFocus(txtElement[NextRow(row)]);
  } else if (IsLetter(keyAscii)) {
    auto& next = txtElement[NextRow(row)];
    carriedLetterRow_ = NextRow(row);
    elementTextBeforeCarry_ = next.Text();
    next.SetText(std::string(1, static_cast<char>(keyAscii)));
    keyAscii = 0;
    SetFocus(next);
    SelectAllOnFocus = 0;
  } else if (keyAscii == tk::kKeyEscape) {
    keyAscii = 0;
    txtNumber[row].SetText(FocusText);
  } else if ((keyAscii >= '0' && keyAscii <= '9') || keyAscii == tk::kKeyBackspace ||
             keyAscii == tk::kCharDelete) {
    // The field's own editing takes it.
  } else {
    keyAscii = 0;
    App().Beep();
  }
}

void DisplayForm::NumberKeyUp(std::int16_t row, std::int16_t& keyCode, std::int16_t shift) {
  if (shift != 0)
    return;
  if (keyCode == tk::kKeyDown) {
    keyCode = 0;
    SetFocus(txtNumber[NextRow(row)]);
  } else if (keyCode == tk::kKeyUp) {
    keyCode = 0;
    SetFocus(txtNumber[PreviousRow(row)]);
  }
}

// Reads the field's count. A value outside the 32-bit range brings the
// "Number Entry" message, restores the text the field had on gaining focus,
// keeps the focus there and reads that text instead; should that text be too
// large as well, the count is 0 rather than a second round. A letter carried
// into the next element field on the way out is taken back.
std::int32_t DisplayForm::ConvertCount(std::int16_t row) {
  auto& field = txtNumber[row];
  chem::CountReading reading = chem::ParseCount(field.Text());
  if (!reading.tooLarge)
    return reading.value;
  App().MsgBox("The number you entered,\r" + field.Text() + "\ris too large to handle.",
               "Number Entry");
  field.SetText(FocusText.substr(0, layout::kCountLength));
  if (carriedLetterRow_ == NextRow(row))
    txtElement[carriedLetterRow_].SetText(elementTextBeforeCarry_);
  SetFocus(field);
  reading = chem::ParseCount(field.Text());
  return reading.tooLarge ? 0 : reading.value;
}

void DisplayForm::NumberLostFocus(std::int16_t row) {
  auto& field = txtNumber[row];
  const std::int32_t oldCount = Rows.Count[row];
  const std::int32_t count = ConvertCount(row);
  carriedLetterRow_ = -1;
  if (count > 0) {
    field.SetText(std::to_string(count));
    Rows.Count[row] = count;
  } else {
    const std::string& text = field.Text();
    if (count < 0 || !(text.empty() || text == "0"))
      App().Beep();
    field.SetText("");
    Rows.Count[row] = 0;
  }
  if (!txtElement[row].Text().empty() && Rows.Count[row] != oldCount)
    RecomputeResults();
  field.SetBackground(layout::kNumberField);
}

}  // namespace mainform
