// Length-prefixed strings of fixed capacity.  Storing a longer text keeps its
// first N characters; comparisons are exact and case-sensitive.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vt {

template <std::size_t N>
class PString {
  static_assert(N <= 255);

 public:
  static constexpr std::size_t capacity = N;

  PString() = default;
  PString(std::string_view s) { assign(s); }  // NOLINT: implicit on purpose
  PString(const char* s) { assign(std::string_view(s)); }
  PString(const std::string& s) { assign(std::string_view(s)); }
  template <std::size_t M>
  PString(const PString<M>& o) {  // NOLINT: assignment keeps the first N characters
    assign(o.view());
  }

  PString& operator=(std::string_view s) {
    assign(s);
    return *this;
  }
  PString& operator=(const char* s) {
    assign(std::string_view(s));
    return *this;
  }
  PString& operator=(const std::string& s) {
    assign(std::string_view(s));
    return *this;
  }

  void assign(std::string_view s) {
    len_ = static_cast<std::uint8_t>(s.size() < N ? s.size() : N);
    for (std::size_t i = 0; i < len_; ++i) data_[i] = s[i];
  }
  void clear() { len_ = 0; }

  std::string_view view() const { return std::string_view(data_.data(), len_); }
  std::string str() const { return std::string(view()); }
  operator std::string_view() const { return view(); }  // NOLINT
  std::size_t size() const { return len_; }
  bool empty() const { return len_ == 0; }
  // 0-based character access; the caller keeps i < size().
  char operator[](std::size_t i) const { return data_[i]; }

  friend bool operator==(const PString& a, const PString& b) {
    return a.view() == b.view();
  }
  template <std::size_t M>
  friend bool operator==(const PString& a, const PString<M>& b) {
    return a.view() == b.view();
  }
  friend bool operator==(const PString& a, std::string_view b) {
    return a.view() == b;
  }
  friend bool operator==(const PString& a, const char* b) {
    return a.view() == std::string_view(b);
  }

 private:
  std::uint8_t len_ = 0;
  std::array<char, N> data_{};
};

using String8 = PString<8>;
using String26 = PString<26>;
using String80 = PString<80>;

}  // namespace vt
