// SPDX-License-Identifier: MIT
#include "chem/element_table.h"

#include <gtest/gtest.h>

#include <charconv>
#include <set>
#include <string>
#include <string_view>

#include "support/nearest_value.h"

namespace chem {
namespace {

using testsupport::NearestDouble;
using testsupport::NearestFloat;

// Checks the symbol table through LookupSymbol, which writes a mass and an uncertainty into its
// caller's variables, and through ElementEntries and FindKey, which show its order and positions.
// Expected numbers are held as decimal text in kListed and converted during the test, and further
// tests check the form of the keys and their positions. This constant is preset in the uncertainty
// before a lookup; it is negative, unlike a real uncertainty, and exact in a float, so finding it
// unchanged shows that nothing was written.
constexpr float kUntouched = -123.25f;

struct LookupCase {
  std::string_view symbol;
  double mass;
  float uncertainty;  // kUntouched where the lookup must not write it
};

// A key matches on exactly three characters, case and trailing blanks included: "H  " is found,
// while "H", "H   " and " H " are not. Three blanks give the mass 0, and other unmatched text
// gives -1, including two or four blanks. Both sentinels leave the uncertainty alone.
constexpr LookupCase kLookupCases[] = {
    {"H  ", 1.00794, 0.00007f}, {"Lr ", 260.0, 1.0f},      {"Val", 99.133, 0.005f},
    {"Ile", 113.159, 0.006f},   {"Leu", 113.159, 0.006f},  {"Cm ", 247.0, 1.0f},
    {"Bk ", 247.0, 1.0f},       {"Cp ", 65.094, 0.005f},   {"Ch ", 83.153, 0.006f},
    {"   ", 0.0, kUntouched},   {"h  ", -1.0, kUntouched}, {"CP ", -1.0, kUntouched},
    {"ALA", -1.0, kUntouched},  {"H", -1.0, kUntouched},   {"H ", -1.0, kUntouched},
    {"H   ", -1.0, kUntouched}, {"", -1.0, kUntouched},    {"  ", -1.0, kUntouched},
    {"    ", -1.0, kUntouched}, {" H ", -1.0, kUntouched}, {"Xx ", -1.0, kUntouched},
};

TEST(LookupSymbolTest, KeysAndSentinels) {
  for (const LookupCase& c : kLookupCases) {
    SCOPED_TRACE(std::string("symbol '") + std::string(c.symbol) + "'");
    // No row expects 555, so a lookup that leaves the mass unwritten fails the comparison below.
    double mass = 555.0;
    float uncertainty = kUntouched;
    LookupSymbol(c.symbol, mass, uncertainty);
    EXPECT_EQ(mass, c.mass);
    EXPECT_EQ(uncertainty, c.uncertainty);
  }
}

// Repeats the check with 0.5, a believable uncertainty, for both the blank and the unknown symbol.
// A lookup that reset the output to some fixed value would be caught here even if that value were
// kUntouched.
TEST(LookupSymbolTest, SentinelsLeaveAnyPreviousUncertainty) {
  for (std::string_view symbol : {"   ", "Zz "}) {
    SCOPED_TRACE(symbol);
    double mass = 1.0;
    float uncertainty = 0.5f;
    LookupSymbol(symbol, mass, uncertainty);
    EXPECT_EQ(uncertainty, 0.5f);
  }
}

// Numbers stay as text so that the uncertainty goes from decimal to float in one conversion.
// Passing through double first could round twice and land on a neighbouring float.
struct ListedEntry {
  std::string_view symbol;
  std::string_view mass;
  std::string_view uncertainty;
};

// The table as listed, in decimal text.
constexpr ListedEntry kListed[] = {
    {"H  ", "1.00794", "0.00007"},
    {"He ", "4.002602", "0.000002"},
    {"Li ", "6.941", "0.002"},
    {"Be ", "9.012182", "0.000003"},
    {"B  ", "10.811", "0.005"},
    {"C  ", "12.011", "0.001"},
    {"N  ", "14.00674", "0.00007"},
    {"O  ", "15.9994", "0.0003"},
    {"F  ", "18.9984032", "0.0000009"},
    {"Ne ", "20.1797", "0.0006"},
    {"Na ", "22.989768", "0.000006"},
    {"Mg ", "24.305", "0.0006"},
    {"Al ", "26.981539", "0.000005"},
    {"Si ", "28.0855", "0.0003"},
    {"P  ", "30.973762", "0.000004"},
    {"S  ", "32.066", "0.006"},
    {"Cl ", "35.4527", "0.0009"},
    {"Ar ", "39.948", "0.001"},
    {"K  ", "39.0983", "0.0001"},
    {"Ca ", "40.078", "0.004"},
    {"Sc ", "44.95591", "0.000009"},
    {"Ti ", "47.88", "0.03"},
    {"V  ", "50.9415", "0.0001"},
    {"Cr ", "51.9961", "0.0006"},
    {"Mn ", "54.93805", "0.00001"},
    {"Fe ", "55.847", "0.003"},
    {"Co ", "58.9332", "0.00001"},
    {"Ni ", "58.6934", "0.0002"},
    {"Cu ", "63.546", "0.003"},
    {"Zn ", "65.39", "0.02"},
    {"Ga ", "69.723", "0.001"},
    {"Ge ", "72.61", "0.02"},
    {"As ", "74.92159", "0.00002"},
    {"Se ", "78.96", "0.03"},
    {"Br ", "79.904", "0.001"},
    {"Kr ", "83.8", "0.01"},
    {"Rb ", "85.4678", "0.0003"},
    {"Sr ", "87.62", "0.01"},
    {"Y  ", "88.90585", "0.00002"},
    {"Zr ", "91.224", "0.002"},
    {"Nb ", "92.90638", "0.00002"},
    {"Mo ", "95.94", "0.01"},
    {"Tc ", "98", "1"},
    {"Ru ", "101.07", "0.02"},
    {"Rh ", "102.9055", "0.00003"},
    {"Pd ", "106.42", "0.01"},
    {"Ag ", "107.8682", "0.0002"},
    {"Cd ", "112.411", "0.008"},
    {"In ", "114.82", "0.01"},
    {"Sn ", "118.71", "0.007"},
    {"Sb ", "121.757", "0.003"},
    {"Te ", "127.6", "0.03"},
    {"I  ", "126.90447", "0.00003"},
    {"Xe ", "131.29", "0.02"},
    {"Cs ", "132.90543", "0.00005"},
    {"Ba ", "137.327", "0.007"},
    {"La ", "138.9055", "0.0002"},
    {"Ce ", "140.115", "0.004"},
    {"Pr ", "140.90765", "0.00003"},
    {"Nd ", "144.24", "0.03"},
    {"Pm ", "145", "1"},
    {"Sm ", "150.36", "0.03"},
    {"Eu ", "151.965", "0.009"},
    {"Gd ", "157.25", "0.03"},
    {"Tb ", "158.92534", "0.00003"},
    {"Dy ", "162.5", "0.03"},
    {"Ho ", "164.93032", "0.00003"},
    {"Er ", "167.26", "0.03"},
    {"Tm ", "168.93421", "0.00003"},
    {"Yb ", "173.04", "0.03"},
    {"Lu ", "174.967", "0.001"},
    {"Hf ", "178.49", "0.02"},
    {"Ta ", "180.9479", "0.0001"},
    {"W  ", "183.85", "0.03"},
    {"Re ", "186.207", "0.001"},
    {"Os ", "190.2", "0.1"},
    {"Ir ", "192.22", "0.03"},
    {"Pt ", "195.08", "0.03"},
    {"Au ", "196.96654", "0.00003"},
    {"Hg ", "200.59", "0.02"},
    {"Tl ", "204.3833", "0.0002"},
    {"Pb ", "207.2", "0.1"},
    {"Bi ", "208.98037", "0.00003"},
    {"Po ", "209", "1"},
    {"At ", "210", "1"},
    {"Rn ", "222", "1"},
    {"Fr ", "223", "1"},
    {"Ra ", "226.0254", "0.0001"},
    {"Ac ", "227.02775", "0.00001"},
    {"Th ", "232.0381", "0.0001"},
    {"Pa ", "231", "1"},
    {"U  ", "238.0289", "0.0001"},
    {"Np ", "237", "1"},
    {"Pu ", "244", "1"},
    {"Am ", "243", "1"},
    {"Cm ", "247", "1"},
    {"Bk ", "247", "1"},
    {"Cf ", "251", "1"},
    {"Es ", "252", "1"},
    {"Fm ", "257", "1"},
    {"Md ", "258", "1"},
    {"No ", "259", "1"},
    {"Lr ", "260", "1"},
    {"Ph ", "77.105", "0.006"},
    {"Me ", "15.034", "0.001"},
    {"Et ", "29.061", "0.002"},
    {"Cp ", "65.094", "0.005"},
    {"Bu ", "57.115", "0.004"},
    {"Pn ", "71.142", "0.005"},
    {"Hx ", "85.169", "0.006"},
    {"Ch ", "83.153", "0.006"},
    {"Ala", "71.079", "0.003"},
    {"Arg", "156.188", "0.006"},
    {"Asn", "114.104", "0.004"},
    {"Asp", "115.089", "0.004"},
    {"Cys", "103.145", "0.007"},
    {"Gln", "128.131", "0.005"},
    {"Glu", "129.116", "0.005"},
    {"Gly", "57.052", "0.002"},
    {"His", "137.141", "0.006"},
    {"Ile", "113.159", "0.006"},
    {"Leu", "113.159", "0.006"},
    {"Lys", "128.174", "0.006"},
    {"Met", "131.199", "0.008"},
    {"Phe", "147.177", "0.009"},
    {"Pro", "97.117", "0.005"},
    {"Ser", "87.078", "0.003"},
    {"Thr", "101.105", "0.004"},
    {"Trp", "186.21", "0.01"},
    {"Tyr", "163.179", "0.009"},
    {"Val", "99.133", "0.005"},
};

TEST(ElementTableTest, EveryKeyHoldsTheNearestDoubleAndFloatOfItsDecimal) {
  for (const ListedEntry& listed : kListed) {
    SCOPED_TRACE(listed.symbol);
    // No listed entry has a zero mass or uncertainty, so these starting values cannot pass for a
    // result. A missing key shows up as the mass -1 with the uncertainty still 0.
    double mass = 0.0;
    float uncertainty = 0.0f;
    LookupSymbol(listed.symbol, mass, uncertainty);
    EXPECT_EQ(mass, NearestDouble(listed.mass));
    EXPECT_EQ(uncertainty, NearestFloat(listed.uncertainty));
  }
}

TEST(ElementTableTest, EntriesFollowTheListedOrder) {
  const auto entries = ElementEntries();
  // This has to stop the test on failure, because the loop indexes kListed by the size of the
  // other table and would run past its end if that table were longer.
  ASSERT_EQ(entries.size(), std::size(kListed));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(kListed[i].symbol);
    // Comparing symbols is enough here, since the numbers behind them are compared by the lookup
    // test above. Order matters because FindKey reports positions in this same sequence.
    EXPECT_EQ(entries[i].symbol, kListed[i].symbol);
  }
}

// Accepts a capital followed by two characters that are small letters or padding blanks, as in "H
// ", "He " and "Ala". The size is tested first, so the index and the substr call below stay within
// the text.
bool IsCanonical(std::string_view symbol) {
  if (symbol.size() != 3 || symbol[0] < 'A' || symbol[0] > 'Z') {
    return false;
  }
  // After a blank, nothing but blanks may follow: "H a" is refused at the "a", although that
  // letter would be fine directly after the capital.
  bool blankSeen = false;
  for (char c : symbol.substr(1)) {
    if (c == ' ') {
      blankSeen = true;
    } else if (blankSeen || c < 'a' || c > 'z') {
      return false;
    }
  }
  return true;
}

TEST(ElementTableTest, KeysAreDistinctCanonicalAndPositive) {
  std::set<std::string_view> seen;
  for (const ElementEntry& entry : ElementEntries()) {
    SCOPED_TRACE(entry.symbol);
    EXPECT_TRUE(IsCanonical(entry.symbol));
    // insert reports false in second when the key is already present, which turns a duplicate into
    // a failure at the repeated entry.
    EXPECT_TRUE(seen.insert(entry.symbol).second);
    // Positive masses keep real entries apart from the results 0 and -1 that LookupSymbol gives
    // for blank and unknown symbols.
    EXPECT_GT(entry.mass, 0.0);
    EXPECT_GT(entry.uncertainty, 0.0f);
  }
}

TEST(FindKeyTest, EveryKeyAtItsPositionAndNothingElse) {
  const std::span<const ElementEntry> entries = ElementEntries();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(entries[i].symbol);
    // The position is narrowed to 16 bits, which holds as long as the table has at most 32768
    // entries. A duplicated key would fail here, because one search cannot return two positions.
    EXPECT_EQ(FindKey(entries[i].symbol), static_cast<std::int16_t>(i));
  }
  // The blank symbol has no position even though LookupSymbol answers it with a mass of its own.
  // "Lrr" differs from the key "Lr " in the last character alone, so a match on two letters would
  // be caught.
  for (std::string_view other : {"   ", "h  ", "CP ", "ALA", "H", "H   ", "", "Zz ", "Lrr"}) {
    SCOPED_TRACE(other);
    EXPECT_EQ(FindKey(other), -1);
  }
}

}  // namespace
}  // namespace chem
