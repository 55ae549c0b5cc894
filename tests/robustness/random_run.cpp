// SPDX-License-Identifier: MIT
#include "random_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "chem/element_table.h"

namespace robustness {
namespace {

const std::string kBlankSymbol = "   ";
// Letters of common symbols, so that many typed symbols are keys of the table.
constexpr std::string_view kSymbolLetters = "hcnosplkfagybrtueimd";
constexpr std::string_view kAllLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view kOtherPrintable = " !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~";
// Events a box, the control menu or a too-small terminal may take before the
// run closes or fixes it itself.
constexpr std::int32_t kPatience = 25;
constexpr std::size_t kRecentEvents = 40;
// Runs of keys that reach the quick entry and the count limits.
constexpr const char* kTypedRuns[] = {"h2o2\t",     "c6h12o6\t",  "gly2ala\t",   "tc10\t",
                                      "2147483647", "2147483648", "99999999999", "c00\t",
                                      "na1cl1\r",   "xx\tqq\t",   "007\t"};

std::string Describe(const tk::KeyEvent& key) {
  std::ostringstream out;
  out << "key " << static_cast<int>(key.key) << " ch " << static_cast<std::uint32_t>(key.ch)
      << " shift " << key.shift;
  return out.str();
}

bool IsCanonicalKey(const std::string& symbol) {
  double mass = 0.0;
  float uncertainty = 0.0f;
  chem::LookupSymbol(symbol, mass, uncertainty);
  return mass != 0.0 && mass != -1.0;
}

}  // namespace

RandomRun::RandomRun(std::uint64_t seed, std::int32_t events)
    : seed_(seed), target_(events), random_(seed) {
  // The help panel as a fresh form in the 25-line layout draws it.
  testsupport::HeadlessProgram fresh;
  fresh.Start();
  const mainform::DisplayForm& form = fresh.Form();
  for (std::int16_t line = 0; line < form.InteriorLines(); ++line) {
    std::u32string text;
    for (std::int16_t column = 0; column < form.InteriorColumns(); ++column)
      text += form.SurfaceAt(line, column);
    helpPanel_.push_back(text);
  }
}

void RandomRun::StartProgram() {
  Create(lines_, columns_);
  screen_->SetIdleHook([this] { OnIdle(); });
  refusedRow_ = -1;
  Launch();
  symbolsBefore_ = form_->Rows.Symbol;
  bellsBefore_ = screen_->BellCount();
  lastRowBefore_ = form_->LastRow;
}

void RandomRun::Run() {
  StartProgram();
  while (!failed_ && sent_ < target_) {
    app_->DispatchPending();
    if (failed_ || sent_ >= target_)
      break;
    // The program ended: start it again, as a user would.
    ++restarts_;
    StartProgram();
  }
}

void RandomRun::OnIdle() {
  if (failed_ || app_->Ended())
    return;
  ++progress_;
  if (!CheckInvariants()) {
    failed_ = true;
    return;
  }
  if (sent_ >= target_)
    return;
  symbolsBefore_ = form_->Rows.Symbol;
  bellsBefore_ = screen_->BellCount();
  lastRowBefore_ = form_->LastRow;
  ++sent_;
  if (quietInBox_ > kPatience || quietTooSmall_ > kPatience) {
    SendForcedEvent();
  } else {
    SendRandomEvent();
  }
}

// A box left open too long gets Enter (the control menu Esc); a terminal too
// small too long gets a usable size back.
void RandomRun::SendForcedEvent() {
  if (quietTooSmall_ > kPatience) {
    lines_ = 25 + static_cast<std::int16_t>(random_() % 30);
    columns_ = 80 + static_cast<std::int16_t>(random_() % 60);
    Log("forced resize " + std::to_string(lines_) + "x" + std::to_string(columns_));
    screen_->Resize(lines_, columns_);
    quietTooSmall_ = 0;
    return;
  }
  const bool menu = app_->ControlMenuOpen();
  Log(menu ? "forced Esc" : "forced Enter");
  screen_->Press(menu ? tk::Key::Escape : tk::Key::Enter);
  quietInBox_ = 0;
}

void RandomRun::SendRandomEvent() {
  if (!pendingText_.empty()) {
    const char c = pendingText_.front();
    pendingText_.erase(0, 1);
    Log(std::string("typed ") + c);
    screen_->Type(std::string(1, c));
    return;
  }
  // Whatever prints next (Alt+P, a click or a key on the button) fails half
  // the time: its first call fails, and the listing stops there.
  const bool failing = random_() % 2 == 0;
  printer_.FailCall(failing ? printer_.calls() + 1 : testsupport::RecordingPrinter::kNeverFail);
  const std::int32_t pick = static_cast<std::int32_t>(random_() % 1000);
  if (pick < 10) {
    pendingText_ = kTypedRuns[random_() % std::size(kTypedRuns)];
    SendRandomEvent();
  } else if (pick < 880) {
    SendKeyEvent(pick);
  } else if (pick < 960) {
    const auto line = static_cast<std::int16_t>(random_() % (lines_ + 2));
    const auto column = static_cast<std::int16_t>(random_() % (columns_ + 2));
    const auto kind = random_() % 10;
    Log("mouse " + std::to_string(line) + "," + std::to_string(column) + " kind " +
        std::to_string(kind));
    if (kind < 8) {
      screen_->Click(line, column);
    } else {
      const auto button = kind == 8 ? tk::MouseButton::Right : tk::MouseButton::Left;
      screen_->Push(tk::MouseEvent{line, column, button, random_() % 2 == 0});
    }
  } else if (pick < 975) {
    // Half the sizes are tall enough for the 43-line layout.
    const bool tall = random_() % 2 == 0;
    lines_ = static_cast<std::int16_t>(tall ? 43 + random_() % 20 : 1 + random_() % 45);
    columns_ = static_cast<std::int16_t>(tall ? 80 + random_() % 60 : 1 + random_() % 120);
    Log("resize " + std::to_string(lines_) + "x" + std::to_string(columns_));
    screen_->Resize(lines_, columns_);
  } else if (pick < 990) {
    const char letter = "mlcap"[random_() % 5];
    Log(std::string("Alt+") + letter);
    screen_->Alt(letter);
  } else if (pick < 993) {
    Log("Alt+X");
    screen_->Alt('x');
  } else if (pick < 995) {
    Log("quit request");
    screen_->Push(tk::QuitEvent{});
  } else {
    Log("redraw");
    screen_->Push(tk::RedrawEvent{});
  }
}

void RandomRun::SendKeyEvent(std::int32_t pick) {
  tk::KeyEvent key;
  if (pick < 250) {
    key.ch = static_cast<unsigned char>(kSymbolLetters[random_() % kSymbolLetters.size()]);
  } else if (pick < 330) {
    key.ch = static_cast<unsigned char>(kAllLetters[random_() % kAllLetters.size()]);
  } else if (pick < 480) {
    key.ch = static_cast<char32_t>('0' + random_() % 10);
  } else if (pick < 510) {
    key.ch = static_cast<unsigned char>(kOtherPrintable[random_() % kOtherPrintable.size()]);
  } else if (pick < 525) {
    key.ch = static_cast<char32_t>(1 + random_() % 31);  // control characters
  } else if (pick < 530) {
    key.ch = static_cast<char32_t>(0xA0 + random_() % 0x2000);  // beyond ASCII
  } else if (pick < 590) {
    key.key = tk::Key::Tab;
  } else if (pick < 620) {
    key = {tk::Key::Tab, 0, tk::kShiftMask};
  } else if (pick < 670) {
    key.key = tk::Key::Enter;
  } else if (pick < 700) {
    key.key = tk::Key::Escape;
  } else if (pick < 740) {
    key.key = tk::Key::Backspace;
  } else if (pick < 820) {
    constexpr tk::Key kArrows[] = {tk::Key::Up, tk::Key::Down, tk::Key::Left, tk::Key::Right};
    key.key = kArrows[random_() % 4];
    key.shift = random_() % 4 == 0 ? static_cast<std::int16_t>(1 + random_() % 7) : 0;
  } else if (pick < 845) {
    constexpr tk::Key kOthers[] = {tk::Key::Delete,   tk::Key::Insert, tk::Key::Home,
                                   tk::Key::End,      tk::Key::PageUp, tk::Key::PageDown,
                                   tk::Key::Function, tk::Key::Unknown};
    key.key = kOthers[random_() % 8];
    key.ch = key.key == tk::Key::Function ? static_cast<char32_t>(1 + random_() % 12) : 0;
  } else if (pick < 875) {
    // Alt with a letter or a digit; Alt+X, the program's end, is sent rarely elsewhere.
    const char c = "abcdefghijklmnopqrstuvwyz0123456789"[random_() % 35];
    key = {tk::Key::Char, static_cast<char32_t>(c), tk::kAltMask};
  } else {
    key = {tk::Key::Char, U' ', tk::kAltMask};  // the control menu
  }
  Log(Describe(key));
  screen_->Push(key);
}

void RandomRun::Log(std::string what) {
  recent_.push_back(std::to_string(sent_) + ": " + std::move(what));
  if (recent_.size() > kRecentEvents)
    recent_.pop_front();
}

void RandomRun::Fail(const std::string& what) {
  std::string events;
  for (const std::string& line : recent_)
    events += "  " + line + "\n";
  ADD_FAILURE() << what << "\nseed " << seed_ << " (set QUANTORA_SEED to repeat), after event "
                << sent_ << ", last events:\n"
                << events << "screen:\n"
                << screen_->Dump();
}

bool RandomRun::CheckInvariants() {
  const bool tooSmall = app_->TerminalTooSmall();
  quietTooSmall_ = tooSmall ? quietTooSmall_ + 1 : 0;
  boxShown_ = !tooSmall && BoxShown();
  if (boxShown_ || app_->ControlMenuOpen()) {
    boxesSeen_ += quietInBox_ == 0 ? 1 : 0;
    ++quietInBox_;
  } else {
    quietInBox_ = 0;
  }
  if (form_->LastRow != lastRowBefore_)
    ++layoutSwitches_;
  TrackRefusal();
  return CheckFocus() && CheckSymbols() && CheckCounts() && CheckColours() && CheckResults();
}

// The field with the focus is yellow (14); every other element field is light
// cyan (11) and every other number field cyan (3).
bool RandomRun::CheckColours() {
  const tk::Control* focused = app_->Focused();
  if (focused == nullptr || &focused->Owner() != form_.get())
    return true;
  for (std::int16_t r = 0; r <= form_->LastRow; ++r) {
    const tk::TextBox& element = form_->txtElement[r];
    const tk::TextBox& number = form_->txtNumber[r];
    const std::int16_t elementColour = &element == focused ? 14 : 11;
    const std::int16_t numberColour = &number == focused ? 14 : 3;
    if (element.backColor != elementColour || number.backColor != numberColour) {
      Fail("row " + std::to_string(r) + " has the colours " + std::to_string(element.backColor) +
           " and " + std::to_string(number.backColor));
      return false;
    }
  }
  return true;
}

// The fields of a row that is not being edited show what the row holds: the
// element field its symbol (nothing for a blank one), the number field the
// digits of Count (nothing for 0). A row is edited while either of its
// fields has the focus, or while a box interrupts a handler.
bool RandomRun::CheckCounts() {
  const tk::Control* focused = app_->Focused();
  if (focused == nullptr || &focused->Owner() != form_.get())
    return true;
  for (std::int16_t r = 0; r <= form_->LastRow; ++r) {
    if (focused->Index() == r)
      continue;
    const std::string& symbol = form_->Rows.Symbol[r];
    const std::string shownSymbol = symbol == kBlankSymbol ? "" : symbol;
    if (form_->txtElement[r].Text() != shownSymbol) {
      Fail("the element field of row " + std::to_string(r) + " shows \"" +
           form_->txtElement[r].Text() + "\" but the row holds \"" + symbol + "\"");
      return false;
    }
    const std::int32_t count = form_->Rows.Count[r];
    const std::string expected = count > 0 ? std::to_string(count) : "";
    if (form_->txtNumber[r].Text() != expected) {
      Fail("the number field of row " + std::to_string(r) + " shows \"" +
           form_->txtNumber[r].Text() + "\" but the row's count is " + std::to_string(count));
      return false;
    }
  }
  return true;
}

// A box's title (or the About box's name) on the screen.
bool RandomRun::BoxShown() const {
  const tk::CellGrid& frame = screen_->Frame();
  std::string line(static_cast<std::size_t>(frame.Columns()), ' ');
  for (std::int16_t l = 0; l < frame.Lines(); ++l) {
    for (std::int16_t c = 0; c < frame.Columns(); ++c) {
      const char32_t ch = frame.At(l, c).ch;
      line[static_cast<std::size_t>(c)] = ch < 128 ? static_cast<char>(ch) : '?';
    }
    for (const char* title : {"Quantora 1.0", "Number Entry", "More Button", "Printing"}) {
      if (line.find(title) != std::string::npos)
        return true;
    }
  }
  return false;
}

// The focus is on a control that exists, can take it and belongs to the
// topmost form: a box while one is shown, otherwise the main form, where it
// is a field of a shown row or a button inside the form. The field marker
// names a field of a shown row.
bool RandomRun::CheckFocus() {
  const tk::Control* focused = app_->Focused();
  if (focused == nullptr) {
    Fail("no control has the focus");
    return false;
  }
  const tk::Form& owner = focused->Owner();
  if (!owner.IsLoaded() || !owner.IsVisible() || !owner.Owns(focused) || !focused->CanTakeFocus()) {
    Fail("the focus is on " + focused->Name() + ", which cannot have it");
    return false;
  }
  const bool onMain = &owner == form_.get();
  if (!app_->TerminalTooSmall() && onMain == boxShown_) {
    Fail(std::string("the focus is on ") + (onMain ? "the main form under a box" : "a box") + " (" +
         focused->Name() + ")");
    return false;
  }
  const std::int16_t marker = form_->ReadFieldMarker();
  const std::int16_t markedRow = marker >= 0 ? marker : static_cast<std::int16_t>(-marker - 1);
  if (markedRow > form_->LastRow) {
    Fail("the field marker \"" + form_->tag + "\" names a row that is not shown");
    return false;
  }
  if (onMain && (focused->Index() > form_->LastRow ||
                 focused->top + focused->height > form_->InteriorLines())) {
    Fail("the focus is on " + focused->Name() + "(" + std::to_string(focused->Index()) +
         "), outside the shown layout");
    return false;
  }
  return true;
}

// Every non-blank symbol of a shown row is a key of the element table and the
// row holds that key's mass and uncertainty.
bool RandomRun::CheckSymbols() {
  const chem::RowTable& rows = form_->Rows;
  for (std::int16_t r = 0; r <= form_->LastRow; ++r) {
    if (rows.Symbol[r] == kBlankSymbol)
      continue;
    double mass = 0.0;
    float uncertainty = 0.0f;
    chem::LookupSymbol(rows.Symbol[r], mass, uncertainty);
    if (mass == 0.0 || mass == -1.0) {
      Fail("row " + std::to_string(r) + " holds the symbol \"" + rows.Symbol[r] +
           "\", which is not a key");
      return false;
    }
    if (rows.AtomicMass[r] != mass || rows.MassUncertainty[r] != uncertainty) {
      Fail("row " + std::to_string(r) + " holds a mass that is not its symbol's");
      return false;
    }
  }
  return true;
}

// A refused symbol blanks the row's stored symbol while the focus stays in
// its field and the results on the surface still show the row with the
// symbol it held before (the field shows that symbol again). The transient
// starts with the bell on such an event and lasts while the focus stays in
// that field and the stored symbol stays blank.
void RandomRun::TrackRefusal() {
  const tk::Control* focused = app_->Focused();
  const bool inElementField =
      focused != nullptr && &focused->Owner() == form_.get() && focused->Name() == "txtElement";
  if (refusedRow_ >= 0 && (!inElementField || focused->Index() != refusedRow_ ||
                           form_->Rows.Symbol[refusedRow_] != kBlankSymbol))
    refusedRow_ = -1;
  if (!inElementField || screen_->BellCount() == bellsBefore_)
    return;
  const std::int16_t row = focused->Index();
  if (row <= form_->LastRow && symbolsBefore_[row] != kBlankSymbol &&
      form_->Rows.Symbol[row] == kBlankSymbol && refusedRow_ != row) {
    refusedRow_ = row;
    refusedSymbol_ = symbolsBefore_[row];
    ++refusalTransients_;
  }
}

// The surface holds exactly the results of the row table: each counted row's
// percent and atomic mass on its line at the formatter's columns, the molar
// mass on TotalLine, blanks elsewhere; or, when nothing counts, the help
// panel of the 25-line layout. During the refusal transient the refused row
// may also be taken with the symbol it held before.
bool RandomRun::CheckResults() {
  const std::vector<std::u32string> drawn = DrawnSurface();
  const std::vector<std::u32string> expected = ExpectedSurface(form_->Rows);
  if (drawn == expected)
    return true;
  const bool nothingCounts =
      std::all_of(expected.begin(), expected.end(), [](const std::u32string& line) {
        return line.find_first_not_of(U' ') == std::u32string::npos;
      });
  if (nothingCounts && form_->LastRow == 9 && drawn == helpPanel_)
    return true;
  if (refusedRow_ >= 0 && IsCanonicalKey(refusedSymbol_)) {
    chem::RowTable substituted = form_->Rows;
    substituted.Symbol[refusedRow_] = refusedSymbol_;
    if (drawn == ExpectedSurface(substituted))
      return true;
  }
  std::string lines;
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    if (i < expected.size() && drawn[i] == expected[i])
      continue;
    lines += "line " + std::to_string(i) + "\n  drawn    \"" +
             std::string(drawn[i].begin(), drawn[i].end()) + "\"\n  expected \"" +
             (i < expected.size() ? std::string(expected[i].begin(), expected[i].end()) : "") +
             "\"\n";
  }
  Fail("the drawn results differ from the row table's\n" + lines);
  return false;
}

std::vector<std::u32string> RandomRun::ExpectedSurface(chem::RowTable table) const {
  const chem::CompositionResult result =
      chem::ComputeComposition(table, form_->LastRow, chem::kScreenTargets, form_->DecimalChar);
  std::vector<std::u32string> surface(
      static_cast<std::size_t>(form_->InteriorLines()),
      std::u32string(static_cast<std::size_t>(form_->InteriorColumns()), U' '));
  auto put = [&](std::int16_t line, const chem::FormattedValue& value) {
    std::u32string& text = surface.at(static_cast<std::size_t>(line));
    for (std::size_t k = 0; k < value.text.size(); ++k) {
      const std::size_t column = static_cast<std::size_t>(value.startColumn) + k;
      if (column < text.size())
        text[column] = static_cast<unsigned char>(value.text[k]);
    }
  };
  for (const chem::RowResult& row : result.rows) {
    put(form_->RowLine(row.row), row.percent);
    put(form_->RowLine(row.row), row.mass);
  }
  if (result.anyCounted)
    put(form_->TotalLine, result.molarMass);
  return surface;
}

std::vector<std::u32string> RandomRun::DrawnSurface() const {
  std::vector<std::u32string> surface;
  for (std::int16_t line = 0; line < form_->InteriorLines(); ++line) {
    std::u32string text;
    for (std::int16_t column = 0; column < form_->InteriorColumns(); ++column)
      text += form_->SurfaceAt(line, column);
    surface.push_back(text);
  }
  return surface;
}

}  // namespace robustness
