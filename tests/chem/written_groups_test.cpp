// SPDX-License-Identifier: MIT
#include "chem/written_groups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "chem/element_table.h"
#include "chem/formula.h"

namespace chem {
namespace {

// The rows as sorted "name count" pairs, so that two spellings compare
// whatever order their elements come in.
std::vector<std::string> SortedRows(const ParsedFormula& parsed) {
  std::vector<std::string> rows;
  for (const FormulaRow& row : parsed.rows) {
    rows.push_back(row.name() + " " + row.countText());
  }
  std::sort(rows.begin(), rows.end());
  return rows;
}

// Each group and ligand with its formula written out by hand from its
// structure: the groups as radicals, the ligands as IUPAC's Table VII gives
// them (acac and ox as anions).
struct GroupCase {
  std::string_view key;
  std::string_view formula;
};

constexpr GroupCase kGroups[] = {
    {"Bn", "C6H5CH2"},                   // benzyl
    {"Bz", "C6H5CO"},                    // benzoyl
    {"Boc", "(CH3)3COCO"},               // tert-butoxycarbonyl
    {"Cbz", "C6H5CH2OCO"},               // benzyloxycarbonyl
    {"Fmoc", "C13H9CH2OCO"},             // 9-fluorenyl C13H9
    {"Ts", "CH3C6H4SO2"},                // p-toluenesulfonyl
    {"Tf", "CF3SO2"},                    // trifluoromethanesulfonyl
    {"Ms", "CH3SO2"},                    // methanesulfonyl
    {"TMS", "Si(CH3)3"},                 // trimethylsilyl
    {"TES", "Si(C2H5)3"},                // triethylsilyl
    {"TBS", "Si(CH3)2C(CH3)3"},          // tert-butyldimethylsilyl
    {"TBDMS", "Si(CH3)2C(CH3)3"},        // the same
    {"TIPS", "Si(CH(CH3)2)3"},           // triisopropylsilyl
    {"TBDPS", "Si(C6H5)2C(CH3)3"},       // tert-butyldiphenylsilyl
    {"Piv", "(CH3)3CCO"},                // pivaloyl
    {"Tr", "C(C6H5)3"},                  // trityl
    {"Trt", "C(C6H5)3"},                 // the same
    {"OAc", "OCOCH3"},                   // acetoxy
    {"OTf", "OSO2CF3"},                  // triflate
    {"Cp*", "C5(CH3)5"},                 // pentamethylcyclopentadienyl
    {"bpy", "(C5H4N)2"},                 // 2,2'-bipyridine
    {"phen", "C12H8N2"},                 // 1,10-phenanthroline
    {"en", "H2NCH2CH2NH2"},              // ethane-1,2-diamine
    {"py", "C5H5N"},                     // pyridine
    {"acac", "CH3COCHCOCH3"},            // pentane-2,4-dione less the proton
    {"dppe", "(C6H5)2PCH2CH2P(C6H5)2"},  //
    {"dppm", "(C6H5)2PCH2P(C6H5)2"},     //
    {"dppf", "Fe(C5H4P(C6H5)2)2"},       //
    {"cod", "C8H12"},                    // cycloocta-1,5-diene
    {"thf", "C4H8O"},                    // tetrahydrofuran
    {"tmeda", "(CH3)2NCH2CH2N(CH3)2"},   //
    {"ox", "C2O4"},                      // oxalate
};

TEST(WrittenGroupsTest, EachGroupGivesTheAtomsOfItsFormula) {
  ASSERT_EQ(std::size(kGroups), WrittenGroups().size());
  for (const GroupCase& c : kGroups) {
    SCOPED_TRACE(c.key);
    const auto entry = std::find_if(WrittenGroups().begin(), WrittenGroups().end(),
                                    [&](const WrittenGroup& group) { return group.key == c.key; });
    ASSERT_NE(entry, WrittenGroups().end());
    // A ligand is read inside brackets only.
    const std::string written = entry->ligand ? "(" + std::string(c.key) + ")" : std::string(c.key);
    const ParsedFormula asKey = ParseFormula(written);
    ASSERT_TRUE(asKey.ok()) << Describe(asKey.error);
    const ParsedFormula asFormula = ParseFormula(c.formula);
    ASSERT_TRUE(asFormula.ok()) << Describe(asFormula.error);
    EXPECT_EQ(SortedRows(asKey), SortedRows(asFormula));
    EXPECT_EQ(asKey.charge, 0);
  }
}

// The ligands' keys are lower case, as IUPAC writes them; the groups' start
// with a capital, as the element table's keys do.
TEST(WrittenGroupsTest, OnlyTheLigandsAreLowerCase) {
  for (const WrittenGroup& group : WrittenGroups()) {
    SCOPED_TRACE(group.key);
    EXPECT_EQ(group.ligand, std::islower(static_cast<unsigned char>(group.key[0])) != 0);
  }
}

bool IsElementSymbol(std::string_view letters) {
  const std::span<const ElementEntry> entries = ElementEntries();
  return std::any_of(entries.begin(), entries.begin() + 103, [&](const ElementEntry& entry) {
    return entry.symbol.substr(0, entry.symbol.find(' ')) == letters;
  });
}

// Two letters that are two element symbols once the second is a capital.
bool IsTwoElementsInAnotherCase(std::string_view key) {
  return key.size() == 2 && std::islower(static_cast<unsigned char>(key[1])) &&
         IsElementSymbol(key.substr(0, 1)) &&
         IsElementSymbol(std::string(1, static_cast<char>(std::toupper(key[1]))));
}

// The notes name exactly the groups whose keys read as two elements in
// another case, each with the formula that its key reads as.
TEST(WrittenGroupsTest, TheMisCasedGroupsAreThoseOfTwoElementSymbols) {
  std::vector<std::string_view> keys;
  for (std::string_view form : {"Ph", "Me", "Et", "Cp", "Bu", "Pn", "Hx", "Ch"}) {
    keys.push_back(form);
  }
  for (const WrittenGroup& group : WrittenGroups()) {
    if (!group.ligand) {
      keys.push_back(group.key);
    }
  }
  std::vector<std::string_view> expected;
  for (std::string_view key : keys) {
    if (IsTwoElementsInAnotherCase(key)) {
      expected.push_back(key);
    }
  }
  std::vector<std::string_view> listed;
  for (const MisCasedGroup& group : MisCasedGroups()) {
    listed.push_back(group.key);
    SCOPED_TRACE(group.key);
    EXPECT_EQ(FindMisCasedGroup(group.key), &group);
    EXPECT_EQ(SortedRows(ParseFormula(group.key)), SortedRows(ParseFormula(group.formula)));
    const ParsedFormula elements = ParseFormula(group.spelling);
    ASSERT_EQ(elements.rows.size(), 2u);
    EXPECT_EQ(elements.rows[0].name(), group.key.substr(0, 1));
  }
  EXPECT_EQ(listed, expected);
  EXPECT_EQ(FindMisCasedGroup("Me"), nullptr);
}

}  // namespace
}  // namespace chem
