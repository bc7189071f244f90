/*
 * Computes SHA-256 digests with OpenSSL's one-shot SHA256, taking byte spans or string views read
 * as bytes.
 */
#include "support/sha256.h"

#include <openssl/sha.h>

namespace tavlora {

Sha256Digest sha256(std::span<const std::uint8_t> bytes) {
  Sha256Digest digest;
  SHA256(bytes.data(), bytes.size(), digest.data());
  return digest;
}

Sha256Digest sha256(std::string_view bytes) {
  return sha256({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

}  // namespace tavlora
