// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace text {

// Number text for every layer, written by std::to_chars alone: the same
// digits under every locale, the decimal character given by the caller.
//
// No text here claims more than 17 significant digits, the most a double
// needs to read back: where the places asked for would give more, the places
// beyond the 17th significant digit are left off after the decimal character
// and written as zeros before it (Fixed(1e20, 4) is "100000000000000000000").
//
// Concise notation, the one rule of every concise number of the program: the
// value, then one significant digit of its standard uncertainty in
// parentheses, in units of the value's last place (10.66(2) is 10.66 ± 0.02,
// 1230(10) is 1230 ± 10).
//  1. An uncertainty below half an ulp of the value is raised to it: the
//     double is no closer than that to the value it stands for.
//  2. The uncertainty is rounded to one significant digit, half away from
//     zero; a 10 is a 1 of the next place (0.0096 gives 0.01).
//  3. The value is rounded to that digit's place as std::to_chars rounds: to
//     nearest, ties to even, from its binary value.
//  4. Where that place would give more than 17 significant digits it moves
//     left until 17 remain, and the uncertainty becomes one unit of it.
// Without an uncertainty above 0, or for a value or uncertainty that is not
// finite, the value is written Fixed with the plain number of places.

// One number's text, held in place so that a writer needs no allocation; it
// holds every double in fixed notation.
class NumberText {
 public:
  static constexpr std::size_t kCapacity = 352;

  std::string_view view() const { return {buffer_, size_}; }
  operator std::string_view() const { return view(); }
  std::string str() const { return std::string(view()); }
  bool empty() const { return size_ == 0; }

 private:
  friend class NumberWriter;
  char buffer_[kCapacity];
  std::uint16_t size_ = 0;
};

// The shortest decimal that reads back as the same number: "0.1", "1e+20",
// "7e-05" for the float 7e-05 (not the digits of its double).
NumberText Shortest(double value, char decimalChar = '.');
NumberText Shortest(float value, char decimalChar = '.');
NumberText Integer(std::int64_t value);

// `value` with `decimals` places (0 to 40), never "-0.00".
NumberText Fixed(double value, int decimals, char decimalChar = '.');

// `value` to `digits` significant digits as printf's %.*g writes it: no
// trailing zeros, an exponent below 1e-4 and from 10^digits on ("0.895727").
NumberText Significant(double value, int digits, char decimalChar = '.');

// `value` in concise notation by the rule above ("180.1019060(4)").
std::string Concise(double value, double uncertainty, int plainDecimals, char decimalChar = '.');

}  // namespace text
