#include "platform/netware/login_crypto.h"

#include <sodium.h>

#include <vector>

namespace lx::netware {

KdfCost defaultKdfCost() {
  return KdfCost{static_cast<uint32_t>(crypto_pwhash_OPSLIMIT_INTERACTIVE),
                 static_cast<uint32_t>(crypto_pwhash_MEMLIMIT_INTERACTIVE)};
}

bool acceptableKdfCost(const KdfCost& c) {
  return c.opsLimit >= crypto_pwhash_OPSLIMIT_MIN && c.opsLimit <= 8 &&
         c.memLimit >= crypto_pwhash_MEMLIMIT_MIN && c.memLimit <= (256u << 20);
}

bool cryptoReady() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

void randomBytes(std::span<uint8_t> out) {
  cryptoReady();
  randombytes_buf(out.data(), out.size());
}

std::optional<LoginKey> deriveKey(std::string_view password, const Salt& salt, KdfCost cost) {
  if (!cryptoReady() || !acceptableKdfCost(cost)) return std::nullopt;
  LoginKey key{};
  if (crypto_pwhash(key.data(), key.size(), password.data(), password.size(), salt.data(),
                    cost.opsLimit, cost.memLimit, crypto_pwhash_ALG_ARGON2ID13) != 0)
    return std::nullopt;
  return key;
}

Proof loginProof(const LoginKey& key, const Nonce& nonce, std::string_view userName) {
  cryptoReady();
  std::vector<uint8_t> message(nonce.begin(), nonce.end());
  message.insert(message.end(), userName.begin(), userName.end());
  Proof proof{};
  crypto_auth_hmacsha256(proof.data(), message.data(), message.size(), key.data());
  return proof;
}

bool proofsEqual(const Proof& a, const Proof& b) {
  return sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

void wipe(std::span<uint8_t> secret) {
  sodium_memzero(secret.data(), secret.size());
}

}  // namespace lx::netware
