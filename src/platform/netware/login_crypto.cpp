/*
 * Derives a signing key pair from a password, signs a login challenge with it and checks such
 * signatures. answerChallenge() splits the payload, calls deriveLoginKeys() and then loginProof();
 * proofValid() needs only the public key. Signing and checking both build their bytes with
 * proofMessage(), so they must be given the same nonce, station and user name.
 */
#include "platform/netware/login_crypto.h"

#include <sodium.h>

#include <algorithm>
#include <vector>

#include "platform/ipx/address.h"

namespace lx::netware {

namespace {

// The libsodium calls below take bare pointers to these arrays, so a size mismatch would read or
// write out of bounds.
static_assert(kVerifyKeySize == crypto_sign_PUBLICKEYBYTES);
static_assert(kSecretKeySize == crypto_sign_SECRETKEYBYTES);
static_assert(kProofSize == crypto_sign_BYTES);

constexpr std::string_view kProofTag = "LXLOGIN2";

// Tag, nonce and station take a fixed 8 + 32 + 10 = 50 bytes, so the name, whose length varies,
// can come last without a length field.
std::vector<uint8_t> proofMessage(const Nonce& nonce, const StationId& station,
                                  std::string_view userName) {
  std::vector<uint8_t> message(kProofTag.begin(), kProofTag.end());
  message.insert(message.end(), nonce.begin(), nonce.end());
  message.insert(message.end(), station.begin(), station.end());
  message.insert(message.end(), userName.begin(), userName.end());
  return message;
}

}  // namespace

KdfCost defaultKdfCost() {
  return KdfCost{static_cast<uint32_t>(crypto_pwhash_OPSLIMIT_INTERACTIVE),
                 static_cast<uint32_t>(crypto_pwhash_MEMLIMIT_INTERACTIVE)};
}

// In a challenge the cost comes from the other side; the upper limits bound the time and memory
// one derivation takes.
bool acceptableKdfCost(const KdfCost& c) {
  return c.opsLimit >= crypto_pwhash_OPSLIMIT_MIN && c.opsLimit <= 8 &&
         c.memLimit >= crypto_pwhash_MEMLIMIT_MIN && c.memLimit <= (256u << 20);
}

bool cryptoReady() {
  // sodium_init() returns 1 when already initialised, so only a negative value means failure; the
  // static keeps the first result.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

void randomBytes(std::span<uint8_t> out) {
  cryptoReady();
  randombytes_buf(out.data(), out.size());
}

std::optional<LoginKeys> deriveLoginKeys(std::string_view password, const Salt& salt,
                                         KdfCost cost) {
  if (!cryptoReady() || !acceptableKdfCost(cost)) return std::nullopt;
  std::array<uint8_t, crypto_sign_SEEDBYTES> seed{};
  if (crypto_pwhash(seed.data(), seed.size(), password.data(), password.size(), salt.data(),
                    cost.opsLimit, cost.memLimit, crypto_pwhash_ALG_ARGON2ID13) != 0)
    return std::nullopt;
  LoginKeys keys;
  crypto_sign_seed_keypair(keys.verify.data(), keys.secret.data(), seed.data());
  // The seed alone is enough to recreate the secret key.
  wipe(seed);
  return keys;
}

Proof loginProof(const LoginKeys& keys, const Nonce& nonce, const StationId& station,
                 std::string_view userName) {
  cryptoReady();
  std::vector<uint8_t> message = proofMessage(nonce, station, userName);
  Proof proof{};
  crypto_sign_detached(proof.data(), nullptr, message.data(), message.size(),
                       keys.secret.data());
  return proof;
}

bool proofValid(const VerifyKey& verifier, const Proof& proof, const Nonce& nonce,
                const StationId& station, std::string_view userName) {
  cryptoReady();
  std::vector<uint8_t> message = proofMessage(nonce, station, userName);
  return crypto_sign_verify_detached(proof.data(), message.data(), message.size(),
                                     verifier.data()) == 0;
}

std::optional<Proof> answerChallenge(std::span<const uint8_t> challenge, std::string_view password,
                                     std::string_view userName) {
  if (challenge.size() != kChallengeSize) return std::nullopt;
  Salt salt{};
  Nonce nonce{};
  StationId station{};
  // Layout: salt at 0, operations limit at 16, memory limit at 20, nonce at 24, station at 56, end
  // at 66.
  const uint8_t* at = challenge.data();
  std::copy_n(at, kSaltSize, salt.begin());
  KdfCost cost{ipx::readBe32(at + kSaltSize), ipx::readBe32(at + kSaltSize + 4)};
  std::copy_n(at + kSaltSize + 8, kNonceSize, nonce.begin());
  std::copy_n(at + kSaltSize + 8 + kNonceSize, kStationIdSize, station.begin());
  auto keys = deriveLoginKeys(password, salt, cost);
  if (!keys) return std::nullopt;
  Proof proof = loginProof(*keys, nonce, station, userName);
  wipe(keys->secret);
  return proof;
}

// A plain memset on memory that is not read again may be optimised away; sodium_memzero() is not.
void wipe(std::span<uint8_t> secret) {
  sodium_memzero(secret.data(), secret.size());
}

}  // namespace lx::netware
