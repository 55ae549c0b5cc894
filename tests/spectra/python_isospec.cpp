// SPDX-License-Identifier: MIT
#include "python_isospec.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace spectra_test {
namespace {

using spectra::PatternElement;

// The isotopologues as "mass probability nominal" lines.
std::string IsotopologueLines(const std::vector<PatternElement>& elements, double threshold) {
  std::ostringstream script;
  script.precision(17);
  script << "import IsoSpecPy\n"
         << "counts = [";
  for (const PatternElement& e : elements) {
    script << e.count << ",";
  }
  script << "]\nmasses = [";
  for (const PatternElement& e : elements) {
    script << "[";
    for (double m : e.masses)
      script << m << ",";
    script << "],";
  }
  script << "]\nprobs = [";
  for (const PatternElement& e : elements) {
    script << "[";
    for (double p : e.fractions)
      script << p << ",";
    script << "],";
  }
  script << "]\nnumbers = [";
  for (const PatternElement& e : elements) {
    script << "[";
    for (int a : e.massNumbers)
      script << a << ",";
    script << "],";
  }
  script << "]\n"
         << "it = IsoSpecPy.IsoThreshold(" << threshold
         << ", absolute=False, atomCounts=counts, isotopeMasses=masses,"
            " isotopeProbabilities=probs, get_confs=True)\n"
         << "for mass, prob, conf in it:\n"
         << "    nominal = sum(k * a for ks, As in zip(conf, numbers) for k, a in zip(ks, As))\n"
         << "    print(repr(mass), repr(prob), nominal)\n";
  const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("isospec_check_" + std::to_string(getpid()) + ".py");
  std::ofstream(path) << script.str();
  std::string output;
  if (FILE* pipe = popen(("/usr/bin/python3 " + path.string()).c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
      output.append(buffer, n);
    }
    pclose(pipe);
  }
  std::filesystem::remove(path);
  return output;
}

}  // namespace

std::vector<Isotopologue> PythonIsotopologues(const std::vector<PatternElement>& elements,
                                              double threshold) {
  std::vector<Isotopologue> result;
  std::istringstream in(IsotopologueLines(elements, threshold));
  for (Isotopologue i; in >> i.mass >> i.probability >> i.nominal;) {
    result.push_back(i);
  }
  return result;
}

}  // namespace spectra_test
