// The '%' formatter. FormatStr builds a text from a format and a list of argument
// slots; each conversion takes the next slot, "%n#" re-selects slot n (0-based).
//
//   %%            one '%'; a '%' at the very end ends the output
//   flags         '0' (fill '0') or 'f'c (fill c), then '-' (left-aligned)
//   width         decimal, 0..255 (larger values count as 255)
//   %w:c          c, w times            %!nc   c, n times (n is the byte's code)
//   %w<c          fill with c up to column w, or cut the output back to w
//   %-w<c         move the output back by w characters
//   %<c           cut the output back to the last c (removing it; all when absent)
//   %g?           width from FormatWidth, then directive ?
//   c s d x z k a character, string (nil = empty), signed decimal, upper-case hex,
//                 packed time (hh:mm:ss), packed date with flags in the high half
//                 (DateToStr), character a table (low half = table, high half = index)
//   other         consumes its slot and writes nothing (so does the unused 'M')
// Width pads a converted text with the fill character (left of it, or right of it when
// left-aligned) or cuts it (keeping the last w characters, or the first w when
// left-aligned). Missing slots read as 0 / nil. The output is cut at the destination's
// capacity.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "shared/allgtyps.h"
#include "shared/str.h"

namespace lx {

// Width used by the 'g' flag; initially 0.
extern Word FormatWidth;

// One argument slot: a 32-bit value (a number, or two 16-bit halves) or a string.
// A string slot only refers to the caller's text, which must outlive the call.
class FormatArg {
 public:
  constexpr FormatArg() = default;
  template <std::integral T>
  constexpr FormatArg(T v) : value_(static_cast<uint32_t>(v)) {}
  constexpr FormatArg(std::string_view s) : text_(s), isText_(true) {}
  constexpr FormatArg(const char* s) : text_(s ? s : ""), isText_(true) {}
  FormatArg(const std::string& s) : FormatArg(std::string_view(s)) {}
  template <size_t N>
  constexpr FormatArg(const Str<N>& s) : FormatArg(std::string_view(s)) {}
  template <size_t N>
  constexpr FormatArg(const Str<N>* s) : text_(s ? std::string_view(*s) : ""), isText_(true) {}

  static constexpr FormatArg halves(Word low, Word high) {
    return FormatArg(static_cast<uint32_t>(low) | (static_cast<uint32_t>(high) << 16));
  }

  constexpr uint32_t value() const { return value_; }
  constexpr Word low() const { return static_cast<Word>(value_ & 0xFFFF); }
  constexpr Word high() const { return static_cast<Word>(value_ >> 16); }
  // The text of a string slot; a number slot reads as nil.
  constexpr std::string_view text() const { return isText_ ? text_ : std::string_view(); }

 private:
  uint32_t value_ = 0;
  std::string_view text_;
  bool isText_ = false;
};

String FormatText(std::string_view fmt, std::span<const FormatArg> args);
inline String Format(std::string_view fmt, std::initializer_list<FormatArg> args = {}) {
  return FormatText(fmt, std::span<const FormatArg>(args.begin(), args.size()));
}

template <size_t N>
void FormatStr(Str<N>& dest, std::string_view fmt, std::span<const FormatArg> args) {
  dest = FormatText(fmt, args);
}
template <size_t N>
void FormatStr(Str<N>& dest, std::string_view fmt, std::initializer_list<FormatArg> args) {
  dest = Format(fmt, args);
}

// Character tables for the 'a' directive, by 16-bit number; the table is copied. An
// unknown table or an index beyond its end gives an empty text.
void SetCharTable(Word table, std::string_view chars);
void RemoveCharTable(Word table);

}  // namespace lx
