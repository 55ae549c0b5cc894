// SPDX-License-Identifier: MIT
#include "cli/args/options.h"

#include "cli/args/amounts_arguments.h"
#include "cli/args/finder_arguments.h"
#include "cli/args/reaction_arguments.h"
#include "cli/args/spectra_arguments.h"

namespace cli {
namespace {

constexpr std::size_t kHelpColumn = 23;

constexpr const char* kHelpHead =
    "Usage: quantora [OPTION]... [FORMULA]...\n"
    "Molar masses with their uncertainties, from formulas as chemists write them.\n"
    "\n"
    "Without arguments on a terminal, quantora starts the full-screen form.\n"
    "Otherwise it writes, for each FORMULA, the listing that the Print button\n"
    "sends. With no FORMULA, or where FORMULA is -, formulas are read from\n"
    "standard input, one a line; blank lines and lines starting with # are skipped.\n"
    "\n";

constexpr const char* kHelpTail =
    "\n"
    "Symbols are case-sensitive (Co cobalt, CO carbon and oxygen); protecting\n"
    "groups and IUPAC's ligands read as chemists write them (Pd(OAc)2, TBSCl,\n"
    "[Ru(bpy)3]Cl2, Cp*2Fe; man quantora lists them). Counts follow a symbol or a\n"
    "closing bracket and may be decimal (Fe0.95O), (), [] and {} nest, and parts\n"
    "are joined by \xC2\xB7, . or * with a coefficient of their own: K4[Fe(CN)6]\xC2\xB7"
    "3H2O,\n"
    "Ca(NO3)2.4H2O. Isotopes are [13C] or D, a charge ends the formula (SO4^2-,\n"
    "Na+, Fe(2+), Ca[2+]), and a state suffix such as (aq) may follow.\n"
    "--tsv and --json write numbers with '.', the listing and --mass with the\n"
    "locale's decimal separator.\n"
    "\n"
    "Exit status: 0 if all went well, 1 if a formula, the output or printing\n"
    "failed, 2 for a usage error or a form that --edit cannot start.\n";

// An encoding or destination chosen by an option; another option that
// chooses differently excludes it.
bool ChooseOutput(const OptionRow& row, Encoding encoding, Destination destination,
                  Reading& reading, std::string& message) {
  if (reading.output != nullptr &&
      (reading.outputEncoding != encoding || reading.outputDestination != destination)) {
    message = Spelled(*reading.output) + " and " + Spelled(row) + " exclude each other";
    return false;
  }
  reading.output = &row;
  reading.outputEncoding = encoding;
  reading.outputDestination = destination;
  return true;
}

bool SetMass(const OptionRow& row, std::string_view, Reading& reading, std::string& message) {
  return ChooseOutput(row, Encoding::kHuman, Destination::kStdout, reading, message);
}

bool SetTsv(const OptionRow& row, std::string_view, Reading& reading, std::string& message) {
  return ChooseOutput(row, Encoding::kTsv, Destination::kStdout, reading, message);
}

bool SetJson(const OptionRow& row, std::string_view, Reading& reading, std::string& message) {
  return ChooseOutput(row, Encoding::kJson, Destination::kStdout, reading, message);
}

bool SetPrint(const OptionRow& row, std::string_view, Reading& reading, std::string& message) {
  return ChooseOutput(row, Encoding::kListing, Destination::kPrinter, reading, message);
}

bool SetEdit(const OptionRow& row, std::string_view argument, Reading& reading,
             std::string& message) {
  if (reading.edit) {
    message = Spelled(row) + " takes its one FORMULA and no others";
    return false;
  }
  reading.edit = true;
  reading.editFormula = argument;
  return true;
}

bool SetWeights(const OptionRow&, std::string_view argument, Reading& reading, std::string&) {
  reading.weights = argument.data();
  return true;
}

bool SetHelp(const OptionRow&, std::string_view, Reading& reading, std::string&) {
  reading.help = true;
  return true;
}

bool SetVersion(const OptionRow&, std::string_view, Reading& reading, std::string&) {
  reading.version = true;
  return true;
}

using G = OptionGroup;

constexpr OptionRow kOptions[] = {
    {"mass", 'm', {}, G::kMolarMass, "only the molar mass, e.g. 34.0147(6)", SetMass},
    {"tsv",
     0,
     {},
     G::kOutput,
     "a header line, then per formula: formula, molar_mass,\n"
     "uncertainty, concise, error, charge (tab-separated)",
     SetTsv},
    {"json", 0, {}, G::kOutput, "one JSON array with each formula's rows", SetJson},
    {"print",
     0,
     {},
     G::kMolarMass,
     "send each listing to the default printer; after the\n"
     "first failed print the rest are not tried",
     SetPrint},
    {"edit", 'e', "FORMULA", G::kForm,
     "start the form with the rows of FORMULA filled in\n"
     "(whole counts of elements, no charge)",
     SetEdit},
    {"weights", 0, "TABLE", G::kInformation,
     "the atomic weights: classic (the default) or ciaaw-2024;\n"
     "without it QUANTORA_WEIGHTS chooses",
     SetWeights},
    {"balance", 0, "EQUATION", G::kReactions,
     "the equation with its smallest whole coefficients,\n"
     "e.g. --balance='KMnO4 + HCl -> KCl + MnCl2 + H2O + Cl2';\n"
     "repeatable, and - reads equations one a line",
     SetBalance},
    {"reaction", 0, "EQUATION", G::kReactions,
     "the table of the balanced EQUATION: per species its\n"
     "amount, mass and equivalents, the limiting reagent and\n"
     "the theoretical yields",
     SetReaction},
    {"have", 0, "SPECIES:QTY", G::kReactions,
     "a reagent's mass, amount or volume; repeatable, e.g.\n"
     "--have=C6H5Br:1.57g --have=Mg:0.29g",
     SetHave},
    {"density", 0, "SPECIES:D", G::kReactions,
     "the density of a reagent given as a volume, e.g.\n"
     "--density=C6H5Br:1.495g/mL",
     SetDensity},
    {"got", 0, "PRODUCT:QTY", G::kReactions,
     "the product obtained, for the percent yield, e.g.\n"
     "--got=C6H5MgBr:1.50g",
     SetGot},
    {"amount", 0, "QTY", G::kAmounts,
     "the mass of an amount of substance, or the amount in a\n"
     "mass, e.g. --amount=2.5mmol C8H10N4O2",
     SetAmount},
    {"concentration", 0, "C", G::kAmounts,
     "with --volume, the mass to weigh for a solution, e.g.\n"
     "--concentration=0.1M --volume=250mL 'CuSO4\xC2\xB7"
     "5H2O'",
     SetConcentration},
    {"concentration", 0, "SPECIES:C", G::kReactions,
     "the concentration of a reagent given as\n"
     "a volume, e.g. --concentration=HCl:0.1M",
     nullptr},
    {"volume", 0, "V", G::kAmounts, "the volume of that solution, e.g. --volume=250mL", SetVolume},
    {"purity", 0, "P", G::kAmounts,
     "the purity of what is weighed (default 100 %),\n"
     "e.g. --purity=98%",
     SetPurity},
    {"ion", 0, "ADDUCT", G::kSpectra,
     "the m/z of an ion, e.g. --ion='[M+H]+'; repeatable or a\n"
     "comma list: [M+Na]+, [M+2H]2+, [2M+H]+, [M-H]-",
     SetIon},
    {"pattern", 0, {}, G::kSpectra, "the isotope pattern, e.g. --pattern C8H10N4O2", SetPattern},
    {"fine", 0, {}, G::kSpectra, "each isotopologue apart, e.g. --fine --threshold=1 CH4", SetFine},
    {"threshold", 0, "PERCENT", G::kSpectra,
     "peaks down to PERCENT of the highest (default 0.01),\n"
     "e.g. --threshold=1",
     SetThreshold},
    {"resolution", 0, "R", G::kSpectra,
     "the fine structure merged at resolving power R (m/dm),\n"
     "e.g. --resolution=60000",
     SetResolution},
    {"abundances", 0, "SET", G::kSpectra,
     "the isotopic compositions of the patterns:\n"
     "representative-2009 (the default) or best-2013; without\n"
     "it QUANTORA_ABUNDANCES chooses",
     SetAbundances},
    {"found", 0, "MZ", G::kSpectra, "the measured m/z of the one --ion, e.g. --found=180.1021",
     SetFound},
    {"found", 0, "C:66.95,H:7.35,N:7.80", G::kSpectra,
     "the percentages an analysis found; may be\n"
     "given beside an m/z",
     nullptr},
    {"ea", 0, {}, G::kSpectra, "the elemental analysis, e.g. --ea C10H13NO2", SetEa},
    {"tolerance", 0, "PP", G::kSpectra,
     "the percentage points a found value may differ (default\n"
     "0.4; beyond, exit status 1), e.g. --tolerance=0.3",
     SetTolerance},
    {"ppm", 0, "TOL", G::kSpectra,
     "the ppm a found m/z may differ (default 5; beyond, exit\n"
     "status 1), and the window of --find, e.g. --ppm=3",
     SetPpm},
    {"report",
     0,
     {},
     G::kSpectra,
     "the lines for a paper, e.g. --report --ion='[M+H]+'\n"
     "--found=180.1021 --ea C10H13NO2",
     SetReport},
    {"ionisation", 0, "METHOD", G::kSpectra,
     "the method the HRMS line names (default ESI): ESI,\n"
     "APCI, APPI, EI, CI, FAB, MALDI, DART or FD, alone or\n"
     "with an analyser, e.g. --ionisation=ESI-TOF",
     SetIonisation},
    {"find", 0, "MZ", G::kFinder,
     "the formulas a measured m/z can be, best first, e.g.\n"
     "--find=195.0877 --ion='[M+H]+'; repeatable; - reads one\n"
     "m/z a line (or NAME<tab>MZ) from standard input",
     SetFind},
    {"elements", 0, "RANGES", G::kFinder,
     "the elements and their counts (default CHNOPS), e.g.\n"
     "--elements=C0-40H0-80N0-10O0-15S0-3Cl0-3",
     SetElements},
    {"mda", 0, "TOL", G::kFinder, "the m/z window in mDa instead of --ppm, e.g. --mda=1.5", SetMda},
    {"rules", 0, "golden|senior|none", G::kFinder,
     "the rules formulas must pass (default\n"
     "golden: Kind and Fiehn's seven golden rules)",
     SetRules},
    {"dbe", 0, "MIN-MAX", G::kFinder, "the rings plus double bonds allowed (default 0-)", SetDbe},
    {"peaks", 0, "MZ:INTENSITY,...", G::kFinder,
     "the ion's measured isotope peaks, which rank\n"
     "the formulas by their pattern's score; or @FILE of\n"
     "MZ INTENSITY lines",
     SetPeaks},
    {"limit", 0, "N", G::kFinder,
     "the best N formulas per query (default 20 in tables,\n"
     "all with --tsv and --json; 0 for all)",
     SetLimit},
    {"jobs", 0, "N", G::kFinder, "threads for --find (default: one per core)", SetJobs},
    {"help", 0, {}, G::kInformation, "show this help and exit", SetHelp},
    {"version",
     0,
     {},
     G::kInformation,
     "show the version, the atomic weights and the isotopic\n"
     "compositions, and exit",
     SetVersion},
};

struct GroupHeading {
  OptionGroup group;
  std::string_view heading;
};

// The groups in the order of --help, whatever the order of their rows.
constexpr GroupHeading kGroups[] = {
    {G::kMolarMass, "Molar masses:"}, {G::kForm, "The form:"},
    {G::kSpectra, "Mass spectra:"},   {G::kFinder, "Formula finder:"},
    {G::kAmounts, "Amounts:"},        {G::kReactions, "Reactions:"},
    {G::kOutput, "Machine formats:"}, {G::kInformation, "Atomic weights and information:"},
};

// "  -e, --edit=FORMULA" or "      --tsv", then the help lines from kHelpColumn on.
std::string HelpLines(const OptionRow& row) {
  std::string lines =
      row.shortName != 0 ? std::string("  -") + row.shortName + ", --" : std::string("      --");
  lines += row.longName;
  if (!row.argumentName.empty()) {
    lines += '=';
    lines += row.argumentName;
  }
  lines.append(lines.size() + 2 > kHelpColumn ? 2 : kHelpColumn - lines.size(), ' ');
  for (std::size_t start = 0; start <= row.help.size();) {
    const std::size_t end = std::min(row.help.find('\n', start), row.help.size());
    if (start > 0) {
      lines.append(kHelpColumn, ' ');
    }
    lines += row.help.substr(start, end - start);
    lines += '\n';
    start = end + 1;
  }
  return lines;
}

}  // namespace

std::span<const OptionRow> OptionTable() {
  return kOptions;
}

std::string HelpText() {
  std::string help = kHelpHead;
  for (const GroupHeading& group : kGroups) {
    std::string lines;
    for (const OptionRow& row : kOptions) {
      lines += row.group == group.group ? HelpLines(row) : std::string();
    }
    if (!lines.empty()) {
      help += (help.size() > std::string_view(kHelpHead).size() ? "\n" : "");
      help += std::string(group.heading) + "\n" + lines;
    }
  }
  return help + kHelpTail;
}

std::string Spelled(const OptionRow& row) {
  return std::string("--") + row.longName;
}

}  // namespace cli
