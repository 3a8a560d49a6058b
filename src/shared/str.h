// Bounded, length-prefixed CP437 strings. Str<N> holds at most N bytes (N <= 255); its
// layout is one length byte followed by N data bytes, so a record can embed it at a fixed
// offset and copy it byte for byte. Every assignment or append that would exceed the
// capacity is cut to the capacity; nothing ever overruns.
//
// Indexing: operator[] is 0-based like std::string_view (s[0] is the first character).
// The length byte is reached through size() / setLength(), never through an index.
#pragma once

#include <algorithm>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace lx {

template <size_t N>
class Str {
  static_assert(N >= 1 && N <= 255, "a bounded string holds 1 to 255 bytes");

 public:
  static constexpr size_t kCapacity = N;

  constexpr Str() = default;
  constexpr Str(std::string_view text) { assign(text); }
  constexpr Str(const char* text) : Str(std::string_view(text ? text : "")) {}
  Str(const std::string& text) : Str(std::string_view(text)) {}
  template <size_t M>
  constexpr Str(const Str<M>& other) : Str(std::string_view(other)) {}

  constexpr operator std::string_view() const { return {data_, len_}; }
  std::string str() const { return std::string(data_, len_); }

  constexpr size_t size() const { return len_; }
  constexpr size_t length() const { return len_; }
  static constexpr size_t capacity() { return N; }
  constexpr bool empty() const { return len_ == 0; }
  constexpr const char* data() const { return data_; }
  constexpr char* data() { return data_; }
  constexpr const char* begin() const { return data_; }
  constexpr const char* end() const { return data_ + len_; }

  // 0-based; positions at or beyond the capacity read as 0 and cannot be written.
  constexpr char operator[](size_t i) const { return i < N ? data_[i] : '\0'; }
  char& operator[](size_t i) {
    static char sink;
    sink = '\0';
    return i < N ? data_[i] : sink;
  }

  constexpr void clear() { len_ = 0; }
  constexpr void assign(std::string_view text) {
    len_ = static_cast<uint8_t>(std::min(text.size(), N));
    for (size_t i = 0; i < len_; ++i) data_[i] = text[i];
  }
  // Sets the length byte directly (cut to the capacity); bytes beyond the old length
  // keep what the buffer held.
  constexpr void setLength(size_t n) { len_ = static_cast<uint8_t>(std::min(n, N)); }
  constexpr Str& append(std::string_view text) {
    size_t n = std::min(text.size(), N - len_);
    for (size_t i = 0; i < n; ++i) data_[len_ + i] = text[i];
    len_ = static_cast<uint8_t>(len_ + n);
    return *this;
  }
  constexpr Str& append(size_t count, char c) {
    size_t n = std::min(count, N - len_);
    for (size_t i = 0; i < n; ++i) data_[len_ + i] = c;
    len_ = static_cast<uint8_t>(len_ + n);
    return *this;
  }
  constexpr Str& push_back(char c) { return append(1, c); }
  constexpr Str& operator+=(std::string_view text) { return append(text); }
  constexpr Str& operator+=(char c) { return append(1, c); }

  // The record form: the length byte followed by the N data bytes.
  static constexpr size_t kRecordSize = N + 1;
  void toRecord(uint8_t* out) const {
    out[0] = len_;
    std::memcpy(out + 1, data_, N);
  }
  // Reads the record form; a length byte above the capacity is cut to it.
  static Str fromRecord(const uint8_t* in) {
    Str s;
    std::memcpy(s.data_, in + 1, N);
    s.setLength(in[0]);
    return s;
  }

  constexpr bool operator==(std::string_view other) const {
    return std::string_view(*this) == other;
  }
  constexpr std::strong_ordering operator<=>(std::string_view other) const {
    return std::string_view(*this).compare(other) <=> 0;
  }

 private:
  uint8_t len_ = 0;
  char data_[N]{};
};

// Concatenation yields a full-length string, cut at 255.
template <size_t N>
Str<255> operator+(const Str<N>& a, std::string_view b) {
  Str<255> r(a);
  r.append(b);
  return r;
}
template <size_t N>
Str<255> operator+(std::string_view a, const Str<N>& b) {
  Str<255> r(a);
  r.append(b);
  return r;
}
template <size_t N, size_t M>
Str<255> operator+(const Str<N>& a, const Str<M>& b) {
  return a + std::string_view(b);
}

using String = Str<255>;
using TStri = String;  // StrLen of the original is size() here.
using PString = String*;
using StrPtr = String*;

using Str01 = Str<1>;
using Str02 = Str<2>;
using Str03 = Str<3>;
using Str04 = Str<4>;
using Str05 = Str<5>;
using Str06 = Str<6>;
using Str08 = Str<8>;
using Str09 = Str<9>;
using Str10 = Str<10>;
using Str11 = Str<11>;
using Str12 = Str<12>;
using Str15 = Str<15>;
using Str16 = Str<16>;
using Str20 = Str<20>;
using Str23 = Str<23>;
using Str25 = Str<25>;
using Str30 = Str<30>;
using Str32 = Str<32>;
using Str40 = Str<40>;
using Str47 = Str<47>;
using Str48 = Str<48>;
using Str50 = Str<50>;
using Str60 = Str<60>;
using Str64 = Str<64>;
using Str80 = Str<80>;
using Str100 = Str<100>;
using Str128 = Str<128>;
using Str150 = Str<150>;
using Str156 = Str<156>;
using ObjectStr = Str47;
using TScreenStr = Str80;

static_assert(sizeof(Str01) == 2 && sizeof(Str47) == 48 && sizeof(String) == 256);
static_assert(alignof(String) == 1);
static_assert(std::is_trivially_copyable_v<String>);

}  // namespace lx
