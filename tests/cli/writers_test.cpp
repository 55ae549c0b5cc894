// SPDX-License-Identifier: MIT
// The writers on records made by hand: what each encoding makes of a
// schema, a failure and outside text.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli/output_buffer.h"
#include "cli/tasks/spectra.h"
#include "cli/writers/paper_lines.h"
#include "cli/writers/writer.h"

namespace cli {
namespace {

// An output buffer over a temporary file, read back whole.
class Captured {
 public:
  Captured() : file_(std::tmpfile()), out_(fileno(file_)) {}
  ~Captured() { std::fclose(file_); }
  Captured(const Captured&) = delete;
  Captured& operator=(const Captured&) = delete;

  OutputBuffer& out() { return out_; }
  std::string Text() {
    out_.Flush();
    std::rewind(file_);
    std::string text;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file_)) > 0;) {
      text.append(buffer, n);
    }
    return text;
  }

 private:
  FILE* file_;
  OutputBuffer out_;
};

// A compound with a mass and a nested table of parts, each with a name, an
// amount and a note.
enum Top : std::int16_t { kName, kMass, kError, kCount, kParts, kTopColumns };
enum Part : std::int16_t { kPartName, kPartAmount, kPartShare, kPartNote, kPartColumns };

Schema Compounds() {
  Schema parts;
  parts.columns = {
      {ValueType::kFormula}, {ValueType::kReal}, {ValueType::kUncertain}, {ValueType::kError}};
  parts.human = {{kPartName, "Name"},
                 {kPartAmount, "Amount", {}, Shown::kFixed, 2},
                 {kPartShare, "Share"},
                 {kPartNote, "Note"}};
  parts.tsv = {
      {kPartName, "part"}, {kPartShare, "share", "share_uncertainty"}, {kPartNote, "note"}};
  parts.json = {{kPartName, "name"}, {kPartAmount, "amount"}, {kPartShare, "share", "share_u"}};

  Schema schema;
  schema.columns = {{ValueType::kFormula},
                    {ValueType::kUncertain},
                    {ValueType::kError},
                    {ValueType::kCount},
                    {ValueType::kTable, 0}};
  schema.tables = {parts};
  schema.human = {{kName, "Name"}, {kMass, "Mass", {}, Shown::kValue, 0, {}, " u"}, {kParts, ""}};
  schema.tsv = {{kName, "name"}, {kParts, ""}};
  schema.json = {{kName, "name"},
                 {kMass, "mass", "mass_uncertainty"},
                 {kCount, "count"},
                 {kParts, "parts"},
                 {kError, "error"}};
  schema.spaced = true;
  return schema;
}

Record Compound(std::string name, double mass, float uncertainty, const char* concise) {
  Record record;
  record.Reset(kTopColumns, 1);
  record.values[kName] = std::move(name);
  record.values[kMass] = Uncertain{mass, {uncertainty, true}, concise};
  return record;
}

void AddPart(Record& record, std::string name, double amount, const char* note = nullptr) {
  Record& part = record.tables[0].Add(kPartColumns);
  part.values[kPartName] = std::move(name);
  part.values[kPartAmount] = Real{amount, false};
  part.values[kPartShare] = Uncertain{amount / 10.0, {0.25f, true}, "x"};
  if (note != nullptr) {
    part.values[kPartNote] = std::string(note);
  }
}

Record Failed(std::string name, std::string failure) {
  Record record;
  record.Reset(kTopColumns, 1);
  record.values[kName] = std::move(name);
  record.failure = std::move(failure);
  return record;
}

// Labels and numbers line up in display cells: "H₂O₂" is four cells of
// eight bytes. A column without a value in any record is left out with its
// heading; a failed record shows nothing; records stand a blank line apart.
TEST(HumanWriterTest, AlignsByDisplayCellsOnTheDecimalCharacter) {
  const Schema schema = Compounds();
  Record water = Compound("H\xE2\x82\x82O", 18.0153, 3e-4f, "18.0153(3)");
  AddPart(water, "H\xE2\x82\x82O\xE2\x82\x82", 11.19);
  AddPart(water, "O", 88.81);
  Record salt = Compound("NaCl", 58.4425, 9e-4f, "58.4425(9)");
  AddPart(salt, "Na", 39.34);
  Captured captured;
  const auto writer = MakeHumanWriter(captured.out(), schema, ',', false);
  writer->Begin();
  EXPECT_TRUE(writer->Write(water));
  EXPECT_TRUE(writer->Write(Failed("Xx", "unknown symbol")));
  EXPECT_TRUE(writer->Write(salt));
  writer->End();
  EXPECT_EQ(captured.Text(),
            "Name:  H\xE2\x82\x82O\n"
            "Mass:  18,0153(3) u\n"
            "\n"
            "Name  Amount  Share\n"
            "H\xE2\x82\x82O\xE2\x82\x82  11,19   x\n"
            "O     88,81   x\n"
            "\n"
            "Name:  NaCl\n"
            "Mass:  58,4425(9) u\n"
            "\n"
            "Name  Amount  Share\n"
            "Na    39,34   x\n");
}

// A field without a name is a value alone on its line; missing values
// leave their lines out.
TEST(HumanWriterTest, AValueAloneAndMissingValues) {
  Schema schema;
  schema.columns = {{ValueType::kUncertain}, {ValueType::kReal}, {ValueType::kCharge}};
  schema.human = {{0, ""}, {1, "DBE"}, {2, "Charge"}};
  Record record;
  record.Reset(3, 0);
  record.values[0] = Uncertain{9.8e2, {10.0f, true}, "9.8(1)E2"};
  record.values[2] = std::int32_t{-2};
  Captured captured;
  const auto writer = MakeHumanWriter(captured.out(), schema, ',', false);
  writer->Write(record);
  writer->Write(record);
  EXPECT_EQ(captured.Text(), "9,8(1)E2\nCharge:  2-\n9,8(1)E2\nCharge:  2-\n");
}

TEST(TsvWriterTest, ANestedTableGivesALinePerRecordLedByItsParent) {
  Schema schema = Compounds();
  schema.tsvComments = {"# weights: CIAAW 2024"};
  Record water = Compound("H2O", 18.0153, 3e-4f, "18.0153(3)");
  AddPart(water, "H2", 11.19, "beyond");
  AddPart(water, "O", 88.81);
  Captured captured;
  const auto writer = MakeTsvWriter(captured.out(), schema);
  writer->Begin();
  writer->Write(water);
  writer->Write(Failed("C\t12", "count without a symbol"));
  writer->Write(Compound("Ar", 39.948, 1e-3f, "39.948(1)"));  // no parts: no line
  writer->End();
  EXPECT_EQ(captured.Text(),
            "# weights: CIAAW 2024\n"
            "name\tpart\tshare\tshare_uncertainty\tnote\n"
            "H2O\tH2\t1.119\t0.25\tbeyond\n"
            "H2O\tO\t8.881\t0.25\t\n"
            "C 12\t\t\t\tcount without a symbol\n");
}

// A schema may ask for a line for each record: one without records in its
// table of lines gets its own fields with that table's fields empty.
TEST(TsvWriterTest, ARecordWithoutRowsGetsALineWhereTheSchemaAsks) {
  Schema schema = Compounds();
  schema.tsvLineWithoutRows = true;
  Record water = Compound("H2O", 18.0153, 3e-4f, "18.0153(3)");
  AddPart(water, "O", 88.81);
  Captured captured;
  const auto writer = MakeTsvWriter(captured.out(), schema);
  writer->Begin();
  writer->Write(Compound("Ar", 39.948, 1e-3f, "39.948(1)"));
  writer->Write(water);
  writer->Write(Failed("Xx", "unknown symbol"));
  writer->End();
  EXPECT_EQ(captured.Text(),
            "name\tpart\tshare\tshare_uncertainty\tnote\n"
            "Ar\t\t\t\t\n"
            "H2O\tO\t8.881\t0.25\t\n"
            "Xx\t\t\t\tunknown symbol\n");
}

// Outside text is written as it is where it is plain ASCII or printable
// UTF-8; control characters and broken UTF-8 are escaped, line breaks and
// tabs become blanks.
TEST(TsvWriterTest, OneEscaperForEveryField) {
  Schema schema;
  schema.columns = {{ValueType::kFormula}, {ValueType::kText}, {ValueType::kReal}};
  schema.tsv = {{0, "formula"}, {1, "note"}, {2, "u"}};
  struct Case {
    const char* formula;
    const char* field;
  };
  constexpr Case kCases[] = {
      {"H2O", "H2O"},
      {"H\xE2\x82\x82O", "H\xE2\x82\x82O"},
      {"C\x1b[31mH4", "C\\x1b[31mH4"},
      {"H2\xFFO", "H2<FF>O"},
      {"a\tb\r\nc", "a b  c"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.field);
    Record record;
    record.Reset(3, 0);
    record.values[0] = std::string(c.formula);
    record.values[1] = std::string("\x9b");
    record.values[2] = Real{static_cast<double>(7e-05f), true};
    Captured captured;
    MakeTsvWriter(captured.out(), schema)->Write(record);
    EXPECT_EQ(captured.Text(), std::string(c.field) + "\t<9B>\t7e-05\n");
  }
}

TEST(JsonWriterTest, KeysInTheSchemasOrderNullWhereAValueIsMissing) {
  const Schema schema = Compounds();
  Record water = Compound("H2O", 18.0153, 7e-05f, "18.0153(1)");
  water.values[kCount] = Real{12.0, false};
  AddPart(water, "H", 0.95);
  Record decimal = Compound("Fe0.95O\x7F", 71.8, 2e-3f, "71.8");
  decimal.values[kCount] = Real{0.95, false};
  Captured captured;
  const auto writer = MakeJsonWriter(captured.out(), schema);
  writer->Begin();
  writer->Write(water);
  writer->Write(Failed("Ca(OH", "missing \")\""));
  writer->Write(decimal);
  writer->End();
  EXPECT_EQ(captured.Text(),
            "[\n"
            R"({"name":"H2O","mass":18.0153,"mass_uncertainty":7e-05,"count":12,)"
            R"("parts":[{"name":"H","amount":0.95,"share":0.095,"share_u":0.25}],"error":null},)"
            "\n"
            R"({"name":"Ca(OH","mass":null,"mass_uncertainty":null,"count":null,"parts":[],)"
            R"("error":"missing \")\""},)"
            "\n"
            R"({"name":"Fe0.95O\u007f","mass":71.8,"mass_uncertainty":0.002,"count":0.95,)"
            R"("parts":[],"error":null})"
            "\n]\n");
}

// Records rendered apart, each by a writer of its own as a first record,
// then written in order by the run's writer, give the bytes that writer
// gives them itself: failed ones first, between and last included.
TEST(WriterTest, RecordsRenderedApartGiveTheSameBytes) {
  const Schema schema = Compounds();
  std::vector<Record> records;
  records.push_back(Failed("Xx", "unknown symbol"));
  records.push_back(Compound("H2O", 18.0153, 3e-4f, "18.0153(3)"));
  AddPart(records.back(), "O", 88.81);
  records.push_back(Failed("Ca(OH", "missing \")\""));
  records.push_back(Compound("Ar", 39.948, 1e-3f, "39.948(1)"));
  records.push_back(Compound("NaCl", 58.4425, 9e-4f, "58.4425(9)"));
  AddPart(records.back(), "Na", 39.34);
  AddPart(records.back(), "Cl", 60.66);
  using Maker = std::unique_ptr<Writer> (*)(OutputBuffer&, const Schema&);
  const Maker kMakers[] = {
      [](OutputBuffer& out, const Schema& s) { return MakeHumanWriter(out, s, ',', false); },
      [](OutputBuffer& out, const Schema& s) { return MakeTsvWriter(out, s); },
      [](OutputBuffer& out, const Schema& s) { return MakeJsonWriter(out, s); },
  };
  for (const Maker make : kMakers) {
    Captured direct;
    Captured rendered;
    const auto writer = make(direct.out(), schema);
    const auto joiner = make(rendered.out(), schema);
    writer->Begin();
    joiner->Begin();
    for (const Record& record : records) {
      writer->Write(record);
      std::string bytes;
      OutputBuffer apart(bytes);
      make(apart, schema)->Write(record);
      joiner->WriteRendered(record, bytes);
    }
    writer->End();
    joiner->End();
    const std::string expected = direct.Text();
    SCOPED_TRACE(expected);
    EXPECT_EQ(rendered.Text(), expected);
  }
}

// The notes are the record's own, an array of texts, empty without any.
TEST(JsonWriterTest, NotesAreAnArrayOfTheirTexts) {
  Schema schema;
  schema.columns = {{ValueType::kFormula}, {ValueType::kNotes}};
  schema.json = {{0, "formula"}, {1, "notes"}};
  Record noted;
  noted.Reset(2, 0);
  noted.values[0] = std::string("Ch3OH");
  noted.notes = {"Ch is cyclohexyl", "Ac is \"actinium\""};
  Captured captured;
  const auto writer = MakeJsonWriter(captured.out(), schema);
  writer->Begin();
  writer->Write(noted);
  writer->Write(Failed("Xx", "unknown symbol"));
  writer->End();
  EXPECT_EQ(captured.Text(),
            "[\n"
            R"({"formula":"Ch3OH","notes":["Ch is cyclohexyl","Ac is \"actinium\""]},)"
            "\n"
            R"({"formula":"Xx","notes":[]})"
            "\n]\n");
}

TEST(JsonWriterTest, NoRecordIsAnEmptyArray) {
  Captured captured;
  const Schema schema = Compounds();
  const auto writer = MakeJsonWriter(captured.out(), schema);
  writer->Begin();
  writer->End();
  EXPECT_EQ(captured.Text(), "[]\n");
}

// A spectra record as the task makes it for a paper's lines: the formula as
// typed, its elements and one ion with the found m/z as typed.
Record PaperRecord(const char* typed, const char* foundText, double found) {
  Record record;
  record.Reset(kSpectraColumns, kSpectraTables);
  record.values[kFormulaColumn] = std::string_view(typed);
  record.values[kHillColumn] = std::string_view("C10H14NO2.5");
  const std::pair<std::string_view, double> percents[] = {
      {"C", 63.81}, {"H", 7.50}, {"N", 7.44}, {"O", 21.25}};
  for (const auto& [symbol, percent] : percents) {
    Record& element = record.tables[kElementsTable].Add(kElementColumns);
    element.values[kElementSymbol] = symbol;
    element.values[kElementPercent] = Real{percent, false};
  }
  Record& ion = record.tables[kIonsTable].Add(kIonColumns);
  ion.values[kIonSpelled] = std::string_view("[M + Na]+");
  ion.values[kIonHill] = std::string_view("C10H13NNaO2");
  ion.values[kIonMz] = Uncertain{202.083848, {7e-10f, true}, ""};
  if (foundText != nullptr) {
    ion.values[kIonFound] = Real{found, false};
    ion.values[kIonFoundText] = std::string_view(foundText);
  }
  return record;
}

// The Anal. line names the formula as typed, not its Hill formula; Found
// keeps the digits typed, with the locale's decimal character.
TEST(PaperLinesWriterTest, TheFormulaAndTheFoundMzAsTyped) {
  Captured captured;
  const auto writer = MakePaperLinesWriter(captured.out(), ',', "ESI-TOF");
  writer->Begin();
  writer->Write(PaperRecord("C10H13NO2.0.5H2O", "202.08", 202.08));
  writer->Write(Failed("Xx", "unknown symbol"));
  writer->Write(PaperRecord("C10H13NO2*0.5H2O", nullptr, 0.0));
  writer->End();
  EXPECT_EQ(captured.Text(),
            "Anal. Calcd for C10H13NO2\xC2\xB7"
            "0.5H2O: C, 63,81; H, 7,50; N, 7,44.\n"
            "HRMS (ESI-TOF) m/z: [M + Na]+ Calcd for C10H13NNaO2 202,0838; Found 202,08.\n"
            "Anal. Calcd for C10H13NO2\xC2\xB7"
            "0.5H2O: C, 63,81; H, 7,50; N, 7,44.\n"
            "HRMS (ESI-TOF) m/z: [M + Na]+ Calcd for C10H13NNaO2 202,0838.\n");
}

// 2^53 + 1 has no double: a coefficient that large is held and written
// whole by every writer.
TEST(WritersTest, AWholeNumberBeyondADoublesIntegersStaysExact) {
  Schema schema;
  schema.columns = {{ValueType::kCount}};
  schema.human = {{0, "Coefficient"}};
  schema.tsv = {{0, "coefficient"}};
  schema.json = {{0, "coefficient"}};
  Record record;
  record.Reset(1, 0);
  record.values[0] = std::int64_t{9007199254740993};
  Captured people;
  MakeHumanWriter(people.out(), schema, '.', false)->Write(record);
  EXPECT_EQ(people.Text(), "Coefficient:  9007199254740993\n");
  Captured tsv;
  const auto tsvWriter = MakeTsvWriter(tsv.out(), schema);
  tsvWriter->Begin();
  tsvWriter->Write(record);
  EXPECT_EQ(tsv.Text(), "coefficient\n9007199254740993\n");
  Captured json;
  const auto jsonWriter = MakeJsonWriter(json.out(), schema);
  jsonWriter->Begin();
  jsonWriter->Write(record);
  jsonWriter->End();
  EXPECT_EQ(json.Text(), "[\n{\"coefficient\":9007199254740993}\n]\n");
}

// A number with its unit after a blank lines up on its decimal character,
// a whole one ("300 mmol") on its last digit.
TEST(HumanWriterTest, NumbersWithUnitsAlignOnTheirDecimalCharacter) {
  Schema rows;
  rows.columns = {{ValueType::kFormula}, {ValueType::kUncertain}};
  rows.human = {{0, "Reagent"}, {1, "Amount"}};
  Schema schema;
  schema.columns = {{ValueType::kTable, 0}};
  schema.tables = {rows};
  schema.human = {{0, ""}};
  Record record;
  record.Reset(1, 1);
  for (const char* amount : {"9.99785(8) mmol", "300 mmol", "24.9946(2) mmol"}) {
    Record& row = record.tables[0].Add(2);
    row.values[0] = std::string("X");
    row.values[1] = Uncertain{0.0, {0.0f, true}, amount};
  }
  Captured captured;
  MakeHumanWriter(captured.out(), schema, ',', false)->Write(record);
  EXPECT_EQ(captured.Text(),
            "\n"
            "Reagent  Amount\n"
            "X          9,99785(8) mmol\n"
            "X        300 mmol\n"
            "X         24,9946(2) mmol\n");
}

}  // namespace
}  // namespace cli
