// The fingerprint of a data folder: which game data a character was made
// with, as its character code records it.
#pragma once

#include <cstdint>
#include <string_view>

namespace vg {

// CRC-32 (the polynomial of zip and PNG) of `bytes`, going on from `crc`.
// Written here rather than taken from zlib: the web build has no zlib, and
// a code must come out the same in every build.
std::uint32_t Crc32(std::string_view bytes, std::uint32_t crc = 0);

// The fingerprint of the seven data files in `folder`: a CRC-32 of each
// file's name, length and bytes in turn.  Throws vt::RunError as the load of
// the data does when a file cannot be read.
std::uint32_t DataFingerprint(std::string_view folder);

}  // namespace vg
