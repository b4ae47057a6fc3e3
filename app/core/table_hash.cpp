// SHA-256 by nettle, for the table's seed and the phrase's mark.  Apart
// from the rules' library: the web page hashes with Web Crypto instead.
#include <nettle/sha2.h>

#include "app/core/table_seed.h"

namespace vg {

Sha256Digest Sha256(std::string_view bytes) {
  sha256_ctx ctx{};
  sha256_init(&ctx);
  sha256_update(&ctx, bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()));
  Sha256Digest d{};
  sha256_digest(&ctx, d.size(), d.data());
  return d;
}

std::uint64_t TableSeed(std::string_view phrase, std::string_view player) {
  return SeedOfDigest(Sha256(TableSeedMessage(phrase, player)));
}

std::uint32_t PhraseMark(std::string_view phrase) {
  return MarkOfDigest(Sha256(PhraseMarkMessage(phrase)));
}

}  // namespace vg
