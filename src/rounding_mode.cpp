// SPDX-License-Identifier: MIT
// fegetround and fesetround for the C++ runtime's number conversions, which
// set the rounding mode around strtod and printf. With them in the binary
// nothing is left for libm to give, and the linker (--as-needed) drops it:
// the command line then starts without loading it. x86-64 only, where the
// mode lives in the x87 control word and in MXCSR as glibc keeps it.
#include <cfenv>

#if defined(__x86_64__) && defined(__GLIBC__)

namespace {

constexpr unsigned kRoundingBits = FE_TONEAREST | FE_DOWNWARD | FE_UPWARD | FE_TOWARDZERO;
constexpr unsigned kMxcsrShift = 3;  // MXCSR keeps the same two bits 3 places higher

}  // namespace

extern "C" int fegetround() noexcept {
  unsigned short control = 0;
  __asm__ volatile("fnstcw %0" : "=m"(control));
  return static_cast<int>(control & kRoundingBits);
}

extern "C" int fesetround(int mode) noexcept {
  const auto bits = static_cast<unsigned>(mode);
  if ((bits & ~kRoundingBits) != 0)
    return 1;
  unsigned short control = 0;
  __asm__ volatile("fnstcw %0" : "=m"(control));
  control = static_cast<unsigned short>((control & ~kRoundingBits) | bits);
  __asm__ volatile("fldcw %0" : : "m"(control));
  unsigned mxcsr = 0;
  __asm__ volatile("stmxcsr %0" : "=m"(mxcsr));
  mxcsr = (mxcsr & ~(kRoundingBits << kMxcsrShift)) | (bits << kMxcsrShift);
  __asm__ volatile("ldmxcsr %0" : : "m"(mxcsr));
  return 0;
}

#endif
