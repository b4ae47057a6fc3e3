// The fingerprint of a data folder: a CRC-32 over the names, lengths and
// bytes of its data files.
#include "app/data/data_fingerprint.h"

#include <array>
#include <string>

#include "app/data/data_folder.h"
#include "app/data/list_file.h"

namespace vg {

namespace {

using CrcTables = std::array<std::array<std::uint32_t, 256>, 8>;

// The CRC-32 of each byte value ([0]), and of it followed by 1 to 7 zero
// bytes ([1] to [7]): eight bytes are taken at a time.  Worked out on first
// use rather than at compile time: as data the 8 KB of the tables would
// weigh on the web page, compressed or not.
const CrcTables& Tables() {
  static CrcTables t{};
  // Filling a table that is not constant keeps it out of the program's data.
  static const bool filled = [] {
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[0][n] = c;
    }
    for (std::size_t k = 1; k < 8; ++k)
      for (std::size_t n = 0; n < 256; ++n) t[k][n] = (t[k - 1][n] >> 8) ^ t[0][t[k - 1][n] & 0xFFu];
    return true;
  }();
  static_cast<void>(filled);
  return t;
}

// Four bytes from `p`, the first the lowest.
std::uint32_t Word(const char* p) {
  return static_cast<std::uint32_t>(static_cast<std::uint8_t>(p[0])) |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(p[1])) << 8 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(p[2])) << 16 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(p[3])) << 24;
}

}  // namespace

std::uint32_t Crc32(std::string_view bytes, std::uint32_t crc) {
  const CrcTables& t = Tables();
  crc = ~crc;
  std::size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    const std::uint32_t lo = crc ^ Word(bytes.data() + i);
    const std::uint32_t hi = Word(bytes.data() + i + 4);
    crc = t[7][lo & 0xFFu] ^ t[6][(lo >> 8) & 0xFFu] ^ t[5][(lo >> 16) & 0xFFu] ^ t[4][lo >> 24] ^
          t[3][hi & 0xFFu] ^ t[2][(hi >> 8) & 0xFFu] ^ t[1][(hi >> 16) & 0xFFu] ^ t[0][hi >> 24];
  }
  for (; i < bytes.size(); ++i)
    crc = t[0][(crc ^ static_cast<std::uint8_t>(bytes[i])) & 0xFFu] ^ (crc >> 8);
  return ~crc;
}

std::uint32_t DataFingerprint(std::string_view folder) {
  std::uint32_t crc = 0;
  for (std::string_view name : DATAFILES) {
    const std::string bytes = ReadDataFile(folder, name);
    char length[8];
    for (int i = 0; i < 8; ++i)
      length[i] = static_cast<char>(static_cast<std::uint64_t>(bytes.size()) >> (8 * i));
    crc = Crc32(name, crc);
    crc = Crc32(std::string_view(length, sizeof length), crc);
    crc = Crc32(bytes, crc);
  }
  return crc;
}

}  // namespace vg
