// SPDX-License-Identifier: MIT
#include "chem/written_groups.h"

#include <bitset>
#include <vector>

namespace chem {
namespace {

// The groups as radicals, each replacing one hydrogen as the form's groups
// do (Ph C6H5), with the names and formulas of the Journal of Organic
// Chemistry's "Standard Abbreviations and Acronyms"; Cp* as Cp is read.
// The ligands with the formula that IUPAC's Nomenclature of Inorganic
// Chemistry (Recommendations 2005), Table VII, gives each: the neutral
// molecule, or for the anionic ligands (acac, ox) the anion. A ligand adds
// its atoms and no charge: a formula's charge is the one written at its end,
// as in [Co(ox)3]3-.
constexpr std::array<WrittenGroup, 32> kWrittenGroups{{
    {"Bn", "benzyl", false, {{{"C  ", 7}, {"H  ", 7}}}},
    {"Bz", "benzoyl", false, {{{"C  ", 7}, {"H  ", 5}, {"O  ", 1}}}},
    {"Boc", "tert-butoxycarbonyl", false, {{{"C  ", 5}, {"H  ", 9}, {"O  ", 2}}}},
    {"Cbz", "benzyloxycarbonyl", false, {{{"C  ", 8}, {"H  ", 7}, {"O  ", 2}}}},
    {"Fmoc", "fluorenylmethoxycarbonyl", false, {{{"C  ", 15}, {"H  ", 11}, {"O  ", 2}}}},
    {"Ts", "tosyl", false, {{{"C  ", 7}, {"H  ", 7}, {"O  ", 2}, {"S  ", 1}}}},
    {"Tf", "triflyl", false, {{{"C  ", 1}, {"F  ", 3}, {"O  ", 2}, {"S  ", 1}}}},
    {"Ms", "mesyl", false, {{{"C  ", 1}, {"H  ", 3}, {"O  ", 2}, {"S  ", 1}}}},
    {"TMS", "trimethylsilyl", false, {{{"C  ", 3}, {"H  ", 9}, {"Si ", 1}}}},
    {"TES", "triethylsilyl", false, {{{"C  ", 6}, {"H  ", 15}, {"Si ", 1}}}},
    {"TBS", "tert-butyldimethylsilyl", false, {{{"C  ", 6}, {"H  ", 15}, {"Si ", 1}}}},
    {"TBDMS", "tert-butyldimethylsilyl", false, {{{"C  ", 6}, {"H  ", 15}, {"Si ", 1}}}},
    {"TIPS", "triisopropylsilyl", false, {{{"C  ", 9}, {"H  ", 21}, {"Si ", 1}}}},
    {"TBDPS", "tert-butyldiphenylsilyl", false, {{{"C  ", 16}, {"H  ", 19}, {"Si ", 1}}}},
    {"Piv", "pivaloyl", false, {{{"C  ", 5}, {"H  ", 9}, {"O  ", 1}}}},
    {"Tr", "trityl", false, {{{"C  ", 19}, {"H  ", 15}}}},
    {"Trt", "trityl", false, {{{"C  ", 19}, {"H  ", 15}}}},
    {"OAc", "acetoxy (acetate)", false, {{{"C  ", 2}, {"H  ", 3}, {"O  ", 2}}}},
    {"OTf", "triflate", false, {{{"C  ", 1}, {"F  ", 3}, {"O  ", 3}, {"S  ", 1}}}},
    {"Cp*", "pentamethylcyclopentadienyl", false, {{{"C  ", 10}, {"H  ", 15}}}},
    {"bpy", "2,2'-bipyridine", true, {{{"C  ", 10}, {"H  ", 8}, {"N  ", 2}}}},
    {"phen", "1,10-phenanthroline", true, {{{"C  ", 12}, {"H  ", 8}, {"N  ", 2}}}},
    {"en", "ethane-1,2-diamine", true, {{{"C  ", 2}, {"H  ", 8}, {"N  ", 2}}}},
    {"py", "pyridine", true, {{{"C  ", 5}, {"H  ", 5}, {"N  ", 1}}}},
    {"acac", "acetylacetonato, the anion", true, {{{"C  ", 5}, {"H  ", 7}, {"O  ", 2}}}},
    {"dppe",
     "ethane-1,2-diylbis(diphenylphosphane)",
     true,
     {{{"C  ", 26}, {"H  ", 24}, {"P  ", 2}}}},
    {"dppm", "methylenebis(diphenylphosphane)", true, {{{"C  ", 25}, {"H  ", 22}, {"P  ", 2}}}},
    {"dppf",
     "1,1'-bis(diphenylphosphanyl)ferrocene",
     true,
     {{{"C  ", 34}, {"H  ", 28}, {"Fe ", 1}, {"P  ", 2}}}},
    {"cod", "cycloocta-1,5-diene", true, {{{"C  ", 8}, {"H  ", 12}}}},
    {"thf", "tetrahydrofuran", true, {{{"C  ", 4}, {"H  ", 8}, {"O  ", 1}}}},
    {"tmeda",
     "N,N,N',N'-tetramethylethane-1,2-diamine",
     true,
     {{{"C  ", 6}, {"H  ", 16}, {"N  ", 2}}}},
    {"ox", "oxalato, the anion", true, {{{"C  ", 2}, {"O  ", 4}}}},
}};

constexpr std::array<MisCasedGroup, 6> kMisCasedGroups{{
    {"Ph", "phenyl", "C6H5", "phosphorus and hydrogen", "PH"},
    {"Cp", "cyclopentadienyl", "C5H5", "carbon and phosphorus", "CP"},
    {"Bu", "butyl", "C4H9", "boron and uranium", "BU"},
    {"Pn", "pentyl", "C5H11", "phosphorus and nitrogen", "PN"},
    {"Ch", "cyclohexyl", "C6H11", "carbon and hydrogen", "CH"},
    {"Bn", "benzyl", "C7H7", "boron and nitrogen", "BN"},
}};

// The groups by the first two characters of their keys (every key has at
// least two, all ASCII), so that a symbol of the element table compares with
// none: it is read for every symbol of a batch.
class GroupsByStart {
 public:
  GroupsByStart() {
    for (std::size_t i = 0; i < kWrittenGroups.size(); ++i) {
      const std::string_view key = kWrittenGroups[i].key;
      starts_.set(Start(key[0], key[1]));
      byFirst_[static_cast<unsigned char>(key[0])].push_back(static_cast<std::int16_t>(i));
    }
  }

  // The groups whose keys start as `text` does; empty for none.
  std::span<const std::int16_t> Candidates(std::string_view text) const {
    if (text.size() < 2 || !IsAscii(text[0]) || !IsAscii(text[1]) ||
        !starts_.test(Start(text[0], text[1]))) {
      return {};
    }
    return byFirst_[static_cast<unsigned char>(text[0])];
  }

 private:
  static bool IsAscii(char c) { return static_cast<unsigned char>(c) < 128; }
  static std::size_t Start(char first, char second) {
    return static_cast<std::size_t>(first) * 128 + static_cast<std::size_t>(second);
  }

  std::bitset<128 * 128> starts_;
  std::array<std::vector<std::int16_t>, 128> byFirst_;
};

}  // namespace

std::span<const WrittenGroup> WrittenGroups() {
  return kWrittenGroups;
}

std::int16_t FindWrittenGroup(std::string_view text, bool insideBrackets, std::size_t& length) {
  static const GroupsByStart groups;
  std::int16_t found = -1;
  length = 0;
  for (std::int16_t i : groups.Candidates(text)) {
    const WrittenGroup& group = kWrittenGroups[static_cast<std::size_t>(i)];
    if ((insideBrackets || !group.ligand) && group.key.size() > length &&
        text.starts_with(group.key)) {
      found = i;
      length = group.key.size();
    }
  }
  return found;
}

std::span<const MisCasedGroup> MisCasedGroups() {
  return kMisCasedGroups;
}

const MisCasedGroup* FindMisCasedGroup(std::string_view key) {
  for (const MisCasedGroup& group : kMisCasedGroups) {
    if (group.key == key) {
      return &group;
    }
  }
  return nullptr;
}

}  // namespace chem
