// SPDX-License-Identifier: MIT
#include "chem/weights.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "chem/abbreviations.h"

namespace chem {
namespace {

// Holds masses and uncertainties under 131 three-character symbols and looks them up by symbol.
// kClassicEntries is the source: the sorted key index is computed from it at compile time, and the
// second table starts as a copy of it, has the listed elements overwritten and then its groups and
// residues recomputed. A lookup turns the symbol into a number, finds its position by bisection
// and reads that position in whichever table the caller passed. This holds only while the tables
// share the same keys in the same order. The tables are constant function-local statics, set up on
// first call, so references to them stay valid until the program ends.
constexpr std::size_t kEntryCount = 131;
// The first 103 entries are the elements in order of atomic number, so element n sits at index n -
// 1 (carbon, 6, at index 5). From index 103, "Ph ", onwards come groups and residues.
constexpr std::size_t kElementCount = 103;
// Also gives the length that FindKey demands of a symbol: shorter ones are padded with blanks on
// the right.
constexpr std::string_view kBlankSymbol = "   ";

// The built-in table. Masses are the doubles nearest to the listed decimals,
// uncertainties the floats nearest to theirs: each is written as a literal of
// its own type so that no double-to-float rounding intervenes.
constexpr std::array<ElementEntry, kEntryCount> kClassicEntries{{
    {"H  ", 1.00794, 0.00007f},    {"He ", 4.002602, 0.000002f},  {"Li ", 6.941, 0.002f},
    {"Be ", 9.012182, 0.000003f},  {"B  ", 10.811, 0.005f},       {"C  ", 12.011, 0.001f},
    {"N  ", 14.00674, 0.00007f},   {"O  ", 15.9994, 0.0003f},     {"F  ", 18.9984032, 0.0000009f},
    {"Ne ", 20.1797, 0.0006f},     {"Na ", 22.989768, 0.000006f}, {"Mg ", 24.305, 0.0006f},
    {"Al ", 26.981539, 0.000005f}, {"Si ", 28.0855, 0.0003f},     {"P  ", 30.973762, 0.000004f},
    {"S  ", 32.066, 0.006f},       {"Cl ", 35.4527, 0.0009f},     {"Ar ", 39.948, 0.001f},
    {"K  ", 39.0983, 0.0001f},     {"Ca ", 40.078, 0.004f},       {"Sc ", 44.95591, 0.000009f},
    {"Ti ", 47.88, 0.03f},         {"V  ", 50.9415, 0.0001f},     {"Cr ", 51.9961, 0.0006f},
    {"Mn ", 54.93805, 0.00001f},   {"Fe ", 55.847, 0.003f},       {"Co ", 58.9332, 0.00001f},
    {"Ni ", 58.6934, 0.0002f},     {"Cu ", 63.546, 0.003f},       {"Zn ", 65.39, 0.02f},
    {"Ga ", 69.723, 0.001f},       {"Ge ", 72.61, 0.02f},         {"As ", 74.92159, 0.00002f},
    {"Se ", 78.96, 0.03f},         {"Br ", 79.904, 0.001f},       {"Kr ", 83.8, 0.01f},
    {"Rb ", 85.4678, 0.0003f},     {"Sr ", 87.62, 0.01f},         {"Y  ", 88.90585, 0.00002f},
    {"Zr ", 91.224, 0.002f},       {"Nb ", 92.90638, 0.00002f},   {"Mo ", 95.94, 0.01f},
    {"Tc ", 98.0, 1.0f},           {"Ru ", 101.07, 0.02f},        {"Rh ", 102.9055, 0.00003f},
    {"Pd ", 106.42, 0.01f},        {"Ag ", 107.8682, 0.0002f},    {"Cd ", 112.411, 0.008f},
    {"In ", 114.82, 0.01f},        {"Sn ", 118.71, 0.007f},       {"Sb ", 121.757, 0.003f},
    {"Te ", 127.6, 0.03f},         {"I  ", 126.90447, 0.00003f},  {"Xe ", 131.29, 0.02f},
    {"Cs ", 132.90543, 0.00005f},  {"Ba ", 137.327, 0.007f},      {"La ", 138.9055, 0.0002f},
    {"Ce ", 140.115, 0.004f},      {"Pr ", 140.90765, 0.00003f},  {"Nd ", 144.24, 0.03f},
    {"Pm ", 145.0, 1.0f},          {"Sm ", 150.36, 0.03f},        {"Eu ", 151.965, 0.009f},
    {"Gd ", 157.25, 0.03f},        {"Tb ", 158.92534, 0.00003f},  {"Dy ", 162.5, 0.03f},
    {"Ho ", 164.93032, 0.00003f},  {"Er ", 167.26, 0.03f},        {"Tm ", 168.93421, 0.00003f},
    {"Yb ", 173.04, 0.03f},        {"Lu ", 174.967, 0.001f},      {"Hf ", 178.49, 0.02f},
    {"Ta ", 180.9479, 0.0001f},    {"W  ", 183.85, 0.03f},        {"Re ", 186.207, 0.001f},
    {"Os ", 190.2, 0.1f},          {"Ir ", 192.22, 0.03f},        {"Pt ", 195.08, 0.03f},
    {"Au ", 196.96654, 0.00003f},  {"Hg ", 200.59, 0.02f},        {"Tl ", 204.3833, 0.0002f},
    {"Pb ", 207.2, 0.1f},          {"Bi ", 208.98037, 0.00003f},  {"Po ", 209.0, 1.0f},
    {"At ", 210.0, 1.0f},          {"Rn ", 222.0, 1.0f},          {"Fr ", 223.0, 1.0f},
    {"Ra ", 226.0254, 0.0001f},    {"Ac ", 227.02775, 0.00001f},  {"Th ", 232.0381, 0.0001f},
    {"Pa ", 231.0, 1.0f},          {"U  ", 238.0289, 0.0001f},    {"Np ", 237.0, 1.0f},
    {"Pu ", 244.0, 1.0f},          {"Am ", 243.0, 1.0f},          {"Cm ", 247.0, 1.0f},
    {"Bk ", 247.0, 1.0f},          {"Cf ", 251.0, 1.0f},          {"Es ", 252.0, 1.0f},
    {"Fm ", 257.0, 1.0f},          {"Md ", 258.0, 1.0f},          {"No ", 259.0, 1.0f},
    {"Lr ", 260.0, 1.0f},          {"Ph ", 77.105, 0.006f},       {"Me ", 15.034, 0.001f},
    {"Et ", 29.061, 0.002f},       {"Cp ", 65.094, 0.005f},       {"Bu ", 57.115, 0.004f},
    {"Pn ", 71.142, 0.005f},       {"Hx ", 85.169, 0.006f},       {"Ch ", 83.153, 0.006f},
    {"Ala", 71.079, 0.003f},       {"Arg", 156.188, 0.006f},      {"Asn", 114.104, 0.004f},
    {"Asp", 115.089, 0.004f},      {"Cys", 103.145, 0.007f},      {"Gln", 128.131, 0.005f},
    {"Glu", 129.116, 0.005f},      {"Gly", 57.052, 0.002f},       {"His", 137.141, 0.006f},
    {"Ile", 113.159, 0.006f},      {"Leu", 113.159, 0.006f},      {"Lys", 128.174, 0.006f},
    {"Met", 131.199, 0.008f},      {"Phe", 147.177, 0.009f},      {"Pro", 97.117, 0.005f},
    {"Ser", 87.078, 0.003f},       {"Thr", 101.105, 0.004f},      {"Trp", 186.21, 0.01f},
    {"Tyr", 163.179, 0.009f},      {"Val", 99.133, 0.005f},
}};

// A key's three characters as one number, for a search by bisection.
constexpr std::uint32_t KeyCode(std::string_view key) {
  // Needs at least three characters and does not check this. The first character takes the highest
  // byte, so codes sort as the texts do: "H  " becomes 0x482020. The casts to unsigned char keep a
  // byte above 0x7F from being sign-extended over the other characters' bits.
  return static_cast<std::uint32_t>(static_cast<unsigned char>(key[0])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(key[1])) << 8 |
         static_cast<unsigned char>(key[2]);
}

struct KeyPosition {
  std::uint32_t code;
  // Index into the entries of a table, counted from 0.
  std::int16_t position;
};

// The keys sorted by their codes, computed by the compiler. Every table has
// the same keys in the same order, so one index serves them all.
constexpr std::array<KeyPosition, kEntryCount> kSortedKeys = [] {
  std::array<KeyPosition, kEntryCount> keys{};
  for (std::size_t i = 0; i < kEntryCount; ++i) {
    keys[i] = {KeyCode(kClassicEntries[i].symbol), static_cast<std::int16_t>(i)};
  }
  // No symbol occurs twice in the table, so the codes are distinct and the order has just one
  // outcome.
  std::sort(keys.begin(), keys.end(),
            [](const KeyPosition& a, const KeyPosition& b) { return a.code < b.code; });
  return keys;
}();

// Meant for 1 to 103, where 1 gives "H  ". For 0 the subtraction would wrap round to a huge index.
constexpr std::string_view ClassicSymbolOf(std::int16_t atomicNumber) {
  return kClassicEntries[static_cast<std::size_t>(atomicNumber - 1)].symbol;
}

// One line of a published table of standard atomic weights.
struct ListedWeight {
  std::int16_t atomicNumber;
  // Not read when the weights are merged: the atomic number alone decides which entry is replaced.
  std::string_view symbol;
  double mass;
  float uncertainty;
};

// kCiaaw2024Listed, generated at build time from
// data/atomic-weights-ciaaw-2024.tsv, and a compile-time check that each of
// its symbols is the one of its atomic number.
#include "chem/ciaaw_2024_weights.inc"

// The built-in table with the listed elements' values replaced, then every
// group and residue computed from its formula with the new element values.
std::array<ElementEntry, kEntryCount> WithListedWeights(std::span<const ListedWeight> listed) {
  // Starting from a copy leaves the built-in table as it is and lets elements that are not listed
  // keep their built-in values.
  std::array<ElementEntry, kEntryCount> entries = kClassicEntries;
  for (const ListedWeight& weight : listed) {
    ElementEntry& entry = entries[static_cast<std::size_t>(weight.atomicNumber - 1)];
    entry.mass = weight.mass;
    entry.uncertainty = weight.uncertainty;
  }
  // A view of the array being filled, not a copy, so the formulas below see the replaced element
  // values. The listed weights must therefore be in place before the next loop. That loop writes
  // only from index 103 on, so the view's values stay put while it runs.
  const std::span<const ElementEntry> elements(entries.data(), kElementCount);
  for (const Abbreviation& abbreviation : Abbreviations()) {
    for (ElementEntry& entry : std::span(entries).subspan(kElementCount)) {
      // Keys must match in full, padding blanks included. A group or residue that matches no
      // abbreviation keeps its built-in mass.
      if (entry.symbol != abbreviation.key)
        continue;
      const FormulaMass computed = AbbreviationMass(abbreviation, elements);
      entry.mass = computed.mass;
      entry.uncertainty = computed.uncertainty;
    }
  }
  return entries;
}

}  // namespace

const WeightsTable& ClassicWeights() {
  // The table's entries are a view of kClassicEntries, which lives as long as the program.
  static const WeightsTable table{"classic", "classic", kClassicEntries};
  return table;
}

// Built on first use, once: a few hundred additions.
const WeightsTable& Ciaaw2024Weights() {
  // Static like the table below, which only views it: a plain local array would be gone after the
  // first call while the table still pointed to it.
  static const std::array<ElementEntry, kEntryCount> entries = WithListedWeights(kCiaaw2024Listed);
  static const WeightsTable table{"ciaaw-2024", "CIAAW 2024", entries};
  return table;
}

std::span<const WeightsTable* const> AllWeights() {
  // The first call here builds both tables, including the computed one.
  static const std::array<const WeightsTable*, 2> tables{&ClassicWeights(), &Ciaaw2024Weights()};
  return tables;
}

const WeightsTable* FindWeights(std::string_view id) {
  for (const WeightsTable* table : AllWeights()) {
    // Compares ids, not names: "ciaaw-2024" is found, "CIAAW 2024" is not.
    if (table->id == id)
      return table;
  }
  return nullptr;
}

// The position of a symbol, good for every table, or -1. The symbol has to carry its padding: "C
// " is found, "C" is not.
std::int16_t FindKey(std::string_view symbol) {
  if (symbol.size() != kBlankSymbol.size()) {
    return -1;
  }
  // Comes after the length check, since KeyCode reads three characters unconditionally.
  const std::uint32_t code = KeyCode(symbol);
  const auto* found = std::lower_bound(
      kSortedKeys.begin(), kSortedKeys.end(), code,
      [](const KeyPosition& key, std::uint32_t value) { return key.code < value; });
  // lower_bound gives the first key not below the code, which may be a different key or the end,
  // so both are ruled out before the position is read.
  return found != kSortedKeys.end() && found->code == code ? found->position : std::int16_t{-1};
}

void LookupSymbol(const WeightsTable& table, std::string_view symbol, double& mass,
                  float& uncertainty) {
  const std::int16_t position = FindKey(symbol);
  if (position >= 0) {
    const ElementEntry& entry = table.entries[static_cast<std::size_t>(position)];
    mass = entry.mass;
    uncertainty = entry.uncertainty;
    return;
  }
  // The blank symbol is no key either and ends up here too; mass 0 tells it apart from an unknown
  // text.
  mass = symbol == kBlankSymbol ? 0.0 : -1.0;
}

}  // namespace chem
