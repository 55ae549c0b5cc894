// SPDX-License-Identifier: MIT
// A program that defines a function of libm itself, as a binary must not: the
// linkage check refuses it.
extern "C" double cbrt(double x) {
  return x;
}

int main() {
  return cbrt(1.0) == 1.0 ? 0 : 1;
}
