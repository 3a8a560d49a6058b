// The login exchange's cryptography, shared by the shell and the server. The server keeps,
// per user, a salt and the key that crypto_pwhash (Argon2id) derives from the password;
// the password itself is never stored or sent. At login the server sends the salt, the
// cost parameters and a fresh nonce; the shell derives the key from the typed password
// and answers with proof = HMAC-SHA-256(key, nonce || user name).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/netware/protocol.h"

namespace lx::netware {

using Salt = std::array<uint8_t, kSaltSize>;
using LoginKey = std::array<uint8_t, kKeySize>;
using Nonce = std::array<uint8_t, kNonceSize>;
using Proof = std::array<uint8_t, kProofSize>;

struct KdfCost {
  uint32_t opsLimit = 0;
  uint32_t memLimit = 0;  // bytes
};

// libsodium's interactive cost (64 MiB, 2 passes).
KdfCost defaultKdfCost();
// A cost a shell accepts from a server: within libsodium's limits and at most 256 MiB.
bool acceptableKdfCost(const KdfCost& cost);

// False when libsodium cannot start.
bool cryptoReady();
void randomBytes(std::span<uint8_t> out);
// Nothing when the derivation fails (out of memory or a cost out of range).
std::optional<LoginKey> deriveKey(std::string_view password, const Salt& salt, KdfCost cost);
Proof loginProof(const LoginKey& key, const Nonce& nonce, std::string_view userName);
// Constant-time comparison.
bool proofsEqual(const Proof& a, const Proof& b);
// Erases a secret in memory.
void wipe(std::span<uint8_t> secret);

}  // namespace lx::netware
