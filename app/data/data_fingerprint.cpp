// The fingerprint of a data folder: a CRC-32 over the names, lengths and
// bytes of its data files.
#include "app/data/data_fingerprint.h"

#include <array>
#include <string>

#include "app/data/data_folder.h"
#include "app/data/list_file.h"

namespace vg {

namespace {

constexpr std::array<std::uint32_t, 256> kCrcTable = [] {
  std::array<std::uint32_t, 256> t{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[n] = c;
  }
  return t;
}();

}  // namespace

std::uint32_t Crc32(std::string_view bytes, std::uint32_t crc) {
  crc = ~crc;
  for (char c : bytes) crc = kCrcTable[(crc ^ static_cast<std::uint8_t>(c)) & 0xFFu] ^ (crc >> 8);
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
