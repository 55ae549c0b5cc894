// SPDX-License-Identifier: MIT
// The maths functions of libm that the binary calls, forwarded to libm, which
// the first call loads. Only isotope patterns (IsoSpec's lgamma, log, exp, ...)
// and a few rare formatting paths call them, so a command-line run of molar
// masses starts without loading libm, and the linker (--as-needed) leaves it
// out of the needed libraries (docs/performance.md). The functions are
// resolved by name in libm itself, so each behaves exactly as libm's.
#include <dlfcn.h>

#include <cstdlib>

#if defined(__GLIBC__)

namespace {

void* Libm() {
  static void* const handle = [] {
    void* libm = dlopen("libm.so.6", RTLD_NOW | RTLD_LOCAL);
    if (libm == nullptr) {
      std::abort();  // libm belongs to the C library; a system without it cannot run us
    }
    return libm;
  }();
  return handle;
}

template <typename Function>
Function* Resolved(const char* name) {
  void* symbol = dlsym(Libm(), name);
  if (symbol == nullptr) {
    std::abort();
  }
  return reinterpret_cast<Function*>(symbol);
}

using Unary = double(double);
using Binary = double(double, double);

}  // namespace

extern "C" {

double erf(double x) noexcept {
  static Unary* const function = Resolved<Unary>("erf");
  return function(x);
}
double exp(double x) noexcept {
  static Unary* const function = Resolved<Unary>("exp");
  return function(x);
}
double floor(double x) noexcept {
  static Unary* const function = Resolved<Unary>("floor");
  return function(x);
}
double lgamma(double x) noexcept {
  static Unary* const function = Resolved<Unary>("lgamma");
  return function(x);
}
double log(double x) noexcept {
  static Unary* const function = Resolved<Unary>("log");
  return function(x);
}
double log10(double x) noexcept {
  static Unary* const function = Resolved<Unary>("log10");
  return function(x);
}
double log1p(double x) noexcept {
  static Unary* const function = Resolved<Unary>("log1p");
  return function(x);
}
long lround(double x) noexcept {
  static long (*const function)(double) = Resolved<long(double)>("lround");
  return function(x);
}
float nearbyintf(float x) noexcept {
  static float (*const function)(float) = Resolved<float(float)>("nearbyintf");
  return function(x);
}
double nextafter(double x, double y) noexcept {
  static Binary* const function = Resolved<Binary>("nextafter");
  return function(x, y);
}
double pow(double x, double y) noexcept {
  static Binary* const function = Resolved<Binary>("pow");
  return function(x, y);
}
double round(double x) noexcept {
  static Unary* const function = Resolved<Unary>("round");
  return function(x);
}
double sqrt(double x) noexcept {
  static Unary* const function = Resolved<Unary>("sqrt");
  return function(x);
}

double tgamma(double x) noexcept {
  static Unary* const function = Resolved<Unary>("tgamma");
  return function(x);
}

}  // extern "C"

#endif
