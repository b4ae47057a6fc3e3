// The layouts of the table's seed and of the phrase's mark, and the checks
// of a phrase and a name (no hashing here: the web page has its own).
#include "app/core/table_seed.h"

#include "base/code_page_text.h"

namespace vg {

std::string NormalPlayerName(std::string_view name) {
  std::string out;
  bool blank = false;
  for (char c : name) {
    if (c == ' ') {
      blank = !out.empty();
      continue;
    }
    if (blank) out += ' ';
    blank = false;
    out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return out;
}

std::string PhraseProblem(std::string_view phrase) {
  if (phrase.empty()) return "is empty";
  if (vt::FirstNonUtf8(phrase) != std::string_view::npos) return "is not UTF-8 text";
  for (char c : phrase) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) return "holds a control character";
  }
  return {};
}

std::string PlayerNameProblem(std::string_view name) {
  if (NormalPlayerName(name).empty()) return "is empty";
  bool typeable = name.size() <= TABLENAMECHARS;
  for (char c : name) typeable = typeable && c >= 32 && c <= 125;
  if (!typeable)
    return "is not what the name field holds (at most 26 characters, printable ASCII "
           "other than ~)";
  return {};
}

namespace {
void AppendLength(std::uint64_t n, std::string& out) {
  for (int i = 7; i >= 0; --i) out += static_cast<char>((n >> (8 * i)) & 0xFFu);
}
}  // namespace

std::string TableSeedMessage(std::string_view phrase, std::string_view player) {
  std::string m("vortelgen table 1");
  m += '\0';
  AppendLength(phrase.size(), m);
  m += phrase;
  m += NormalPlayerName(player);
  return m;
}

std::string PhraseMarkMessage(std::string_view phrase) {
  std::string m("vortelgen phrase 1");
  m += '\0';
  m += phrase;
  return m;
}

std::uint64_t SeedOfDigest(const Sha256Digest& digest) {
  std::uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v = (v << 8) | digest[static_cast<std::size_t>(i)];
  return v;
}

std::uint32_t MarkOfDigest(const Sha256Digest& digest) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = (v << 8) | digest[static_cast<std::size_t>(i)];
  return v;
}

std::string MarkText(std::uint32_t mark) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string s(8, '0');
  for (int i = 7; i >= 0; --i, mark >>= 4) s[static_cast<std::size_t>(i)] = kHex[mark & 15u];
  return s;
}

}  // namespace vg
