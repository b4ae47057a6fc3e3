// From the bytes a terminal sends to the program's keys.
//
// The decoder knows nothing of any terminal: it is given the terminal's key
// strings (the bytes each special key sends) and is fed the bytes as they
// are read, in pieces of any size.  A key whose bytes arrive in separate
// reads becomes one key when its last byte arrives.  Escape sequences the
// table does not hold are read by their shape, so that they never type
// their characters; bytes that decode to nothing become keys::Unknown.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"

namespace vt {

// The bytes one special key sends, and the key they stand for.
struct KeyString {
  std::string bytes;
  Key key;
};

class KeyDecoder {
 public:
  // For a locale of one byte a character: the Unicode character of byte
  // `b` (0x80..0xFF), or nothing when the byte stands for none.
  using SingleByteCharset = std::function<std::optional<char32_t>(std::uint8_t b)>;

  // `table`: the terminal's key strings; strings that neither start with
  // Escape nor are one byte long are left out.  Characters are UTF-8 unless
  // `singleByte` is given.
  explicit KeyDecoder(std::vector<KeyString> table = {},
                      SingleByteCharset singleByte = nullptr);

  void feed(std::string_view bytes);
  void feed(std::uint8_t b);

  // True while the bytes held may be the start of a longer key string: the
  // caller waits a short while for more, then calls expire().  A character
  // whose bytes are not all there is held without a time-out.
  bool waiting() const;
  // No more bytes came in time: what is held becomes keys (a lone Escape
  // is the Escape key).
  void expire();

  // The next decoded key, oldest first.
  std::optional<Key> take();

 private:
  void start(std::uint8_t b);
  void continueChar(std::uint8_t b);
  void escapeByte(std::uint8_t b);
  void readEscapeByShape(bool expired);
  void character(char32_t u);
  void emit(Key k);
  void refeed(std::string_view bytes);
  std::optional<Key> lookup(std::string_view bytes) const;
  bool isPrefix(std::string_view bytes) const;

  std::vector<KeyString> table_;
  SingleByteCharset singleByte_;
  std::deque<Key> keys_;
  std::string escape_;  // an escape sequence being gathered
  bool alt_ = false;    // Escape came before the character being gathered
  char32_t char_ = 0;   // a UTF-8 character being gathered
  int charNeed_ = 0;    // its continuation bytes still to come
  int charLength_ = 0;  // its length in bytes
};

// Moves the next key the program acts on from `decoder` into `out`, as the
// DOS bytes Console reads; false when no such key is waiting.  Ctrl-C ends
// the run (Interrupted, 130) at any time; any other key that arrives while
// the screen is hidden (`screenShown` false) does nothing.
bool DeliverKey(KeyDecoder& decoder, bool screenShown, std::deque<std::uint8_t>& out);

// The DOS scan code of Alt with a letter or a digit, kUnknownScan for others.
std::uint8_t AltScan(std::uint8_t c);

}  // namespace vt
