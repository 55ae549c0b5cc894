// SPDX-License-Identifier: MIT
#include "reference_data.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace spectra_test {
namespace {

// Loads tab-separated reference tables that tests compare against. Rows skips blank lines and
// lines starting with '#', drops the first remaining line as the column header, and splits the
// rest at tabs. Each of the two table functions builds its map from those rows on the first call
// and returns a reference to the same map afterwards; the mass and uncertainty lookups go through
// the nuclide map. The electron mass takes its own path and searches the raw lines, so '#' lines
// are searched too.
std::vector<std::vector<std::string>> Rows(const char* path) {
  std::ifstream in(path);
  if (!in) {
    throw std::runtime_error(std::string("cannot read ") + path);
  }
  std::vector<std::vector<std::string>> rows;
  std::string line;
  bool header = true;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') {
      continue;
    }
    if (header) {
      header = false;
      continue;
    }
    std::vector<std::string> fields;
    std::stringstream stream(line);
    // An empty field between two tabs is kept, but a tab at the end of the line adds no empty last
    // field, so such a row is one field shorter.
    for (std::string field; std::getline(stream, field, '\t');) {
      fields.push_back(field);
    }
    rows.push_back(fields);
  }
  return rows;
}

}  // namespace

const std::map<std::pair<std::string, int>, ReferenceNuclide>& ReferenceNuclides() {
  static const auto nuclides = [] {
    std::map<std::pair<std::string, int>, ReferenceNuclide> map;
    for (const auto& row : Rows(QUANTORA_NUCLIDE_MASSES_DATA)) {
      // Column 0 is not used. A row with too few fields throws from at(), and a repeated symbol
      // and mass number replaces the earlier entry.
      map[{row.at(1), std::stoi(row.at(2))}] = {std::stod(row.at(3)), std::stod(row.at(4))};
    }
    return map;
  }();
  return nuclides;
}

namespace {

ReferenceComposition CompositionsOf(const char* path) {
  ReferenceComposition map;
  for (const auto& row : Rows(path)) {
    map[row.at(1)].push_back({std::stoi(row.at(2)), std::stod(row.at(3)), std::stod(row.at(4))});
  }
  return map;
}

}  // namespace

const ReferenceComposition& RepresentativeCompositions() {
  static const ReferenceComposition compositions = CompositionsOf(QUANTORA_COMPOSITIONS_2009_DATA);
  return compositions;
}

const ReferenceComposition& BestCompositions() {
  static const ReferenceComposition compositions = CompositionsOf(QUANTORA_COMPOSITIONS_2013_DATA);
  return compositions;
}

double MassOf(const std::string& symbol, int massNumber) {
  // at() throws std::out_of_range for an unlisted nuclide instead of inserting a zero mass.
  return ReferenceNuclides().at({symbol, massNumber}).mass;
}

double UncertaintyOf(const std::string& symbol, int massNumber) {
  return ReferenceNuclides().at({symbol, massNumber}).uncertainty;
}

double ReferenceElectronMass() {
  std::ifstream in(QUANTORA_NUCLIDE_MASSES_DATA);
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t at = line.find("electron's relative atomic mass");
    if (at != std::string::npos) {
      // "... is 5.485799090441(97)E-4;": digits before "(" and the exponent after ")".
      const std::size_t start = line.find(" is ", at) + 4;
      const std::size_t open = line.find('(', start);
      const std::size_t close = line.find(')', open);
      const std::string digits = line.substr(start, open - start);
      // Without a ';' the count becomes huge and substr stops at the end of the line. For the
      // example above, "5.485799090441" and "E-4" join to 5.485799090441E-4.
      const std::string exponent = line.substr(close + 1, line.find(';', close) - close - 1);
      return std::stod(digits + exponent);
    }
  }
  throw std::runtime_error("no electron mass in the nuclide file");
}

}  // namespace spectra_test
