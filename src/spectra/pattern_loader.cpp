// SPDX-License-Identifier: MIT
// IsotopePattern for the program: the computation lives in a module beside
// the binary (pattern_module.cpp), loaded on the first call. The module is
// built with the same compiler and the same types as the program.
#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <string>

#include "spectra/pattern.h"

namespace spectra {
namespace {

using PatternFunction = void(const Composition&, const PatternRequest&, Pattern&);

// The module's place: QUANTORA_PATTERN_MODULE relative to the binary's folder.
std::string ModulePath() {
  char self[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) {
    return QUANTORA_PATTERN_MODULE;
  }
  std::string path(self, static_cast<std::size_t>(length));
  return path.substr(0, path.rfind('/') + 1) + QUANTORA_PATTERN_MODULE;
}

struct LoadedModule {
  PatternFunction* function = nullptr;
  std::string error;
};

const LoadedModule& Module() {
  static const LoadedModule module = [] {
    LoadedModule loaded;
    const std::string path = ModulePath();
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    void* symbol = handle != nullptr ? dlsym(handle, "QuantoraIsotopePattern") : nullptr;
    if (symbol == nullptr) {
      const char* reason = dlerror();
      loaded.error = "isotope patterns are not available: " +
                     std::string(reason != nullptr ? reason : path);
      return loaded;
    }
    loaded.function = reinterpret_cast<PatternFunction*>(symbol);
    return loaded;
  }();
  return module;
}

}  // namespace

Pattern IsotopePattern(const Composition& composition, const PatternRequest& request) {
  const LoadedModule& module = Module();
  Pattern pattern;
  if (module.function == nullptr) {
    pattern.error = module.error;
    return pattern;
  }
  module.function(composition, request, pattern);
  return pattern;
}

}  // namespace spectra
