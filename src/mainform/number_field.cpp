#include <string>

#include "chem/count_parser.h"
#include "mainform/display_form.h"

namespace mainform {
namespace {

constexpr std::int16_t kNumberBack = 3;
constexpr std::size_t kCountDigits = 10;

bool IsLetter(std::int16_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

void DisplayForm::NumberGotFocus(std::int16_t row) {
  PrepareFocusedField(txtNumber[row], 10, static_cast<std::int16_t>(~row));
}

void DisplayForm::NumberKeyPress(std::int16_t row, std::int16_t& keyAscii) {
  if (keyAscii == 13) {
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
  } else if (keyAscii == 27) {
    keyAscii = 0;
    txtNumber[row].SetText(FocusText);
  } else if ((keyAscii >= '0' && keyAscii <= '9') || keyAscii == 8 || keyAscii == 127) {
    // The field's own editing takes it.
  } else {
    keyAscii = 0;
    App().Beep();
  }
}

void DisplayForm::NumberKeyUp(std::int16_t row, std::int16_t& keyCode, std::int16_t shift) {
  if (shift != 0)
    return;
  if (keyCode == 40) {
    keyCode = 0;
    SetFocus(txtNumber[NextRow(row)]);
  } else if (keyCode == 38) {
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
  field.SetText(FocusText.substr(0, kCountDigits));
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
  field.backColor = kNumberBack;
}

}  // namespace mainform
