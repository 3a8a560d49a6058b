// The login exchange's cryptography, shared by the shell and the server. Argon2id
// (crypto_pwhash) turns the password and a per-user salt into a 32-byte seed, and the
// seed into an Ed25519 key pair. The server keeps only the public key, the verifier: it
// checks a login and cannot make one. At login the server sends the salt, the cost, a
// fresh nonce and the station as it sees it; the shell derives the key pair from the typed
// password and signs the tag "LXLOGIN2", the nonce, the station and the user name. The
// password and the secret key never leave the workstation and are never stored.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/netware/protocol.h"

namespace lx::netware {

using Salt = std::array<uint8_t, kSaltSize>;
using Nonce = std::array<uint8_t, kNonceSize>;
using Proof = std::array<uint8_t, kProofSize>;
using VerifyKey = std::array<uint8_t, kVerifyKeySize>;
using StationId = std::array<uint8_t, kStationIdSize>;  // network (4) and node (6)

struct KdfCost {
  uint32_t opsLimit = 0;
  uint32_t memLimit = 0;  // bytes
};

// The key pair of a password. Wipe it (wipe(keys.secret)) when done.
struct LoginKeys {
  std::array<uint8_t, kSecretKeySize> secret{};
  VerifyKey verify{};
};

// libsodium's interactive cost (64 MiB, 2 passes).
KdfCost defaultKdfCost();
// A cost a shell accepts from a server: within libsodium's limits and at most 256 MiB.
bool acceptableKdfCost(const KdfCost& cost);

// False when libsodium cannot start.
bool cryptoReady();
void randomBytes(std::span<uint8_t> out);
// Nothing when the derivation fails (out of memory or a cost out of range).
std::optional<LoginKeys> deriveLoginKeys(std::string_view password, const Salt& salt,
                                         KdfCost cost);
Proof loginProof(const LoginKeys& keys, const Nonce& nonce, const StationId& station,
                 std::string_view userName);
// True when `proof` is the signature of the verifier's key over this login.
bool proofValid(const VerifyKey& verifier, const Proof& proof, const Nonce& nonce,
                const StationId& station, std::string_view userName);
// The shell's answer to a login challenge (the reply payload of function 03h: salt, cost,
// nonce, station). Nothing when the payload is malformed, the cost is not acceptable or
// the derivation fails. `userName` is the upper-case name the challenge was asked for.
std::optional<Proof> answerChallenge(std::span<const uint8_t> challenge, std::string_view password,
                                     std::string_view userName);
// Erases a secret in memory.
void wipe(std::span<uint8_t> secret);

}  // namespace lx::netware
