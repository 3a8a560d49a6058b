// Users and their passwords. A password is kept only as its verifier: the public key of
// the key pair that Argon2id derives from it, with the salt and cost
// (platform/netware/login_crypto.h). The verifier checks a login and cannot make one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/netware/login_crypto.h"
#include "server/core/bindery.h"
#include "server/store/store.h"

namespace lx::server {

struct Verifier {
  netware::Salt salt{};
  netware::KdfCost cost;
  netware::VerifyKey key{};
};

class Accounts {
 public:
  Accounts(Store& store, Bindery& bindery);
  static void createSchema(Store& store);

  // Upper-cases a user name as the bindery keeps it; "" when it is no valid name.
  static std::string canonicalName(std::string_view name);

  // Each runs in its own transaction; false (with `error`) when the user exists or is
  // missing, or the name is invalid.
  bool addUser(std::string_view name, std::string_view password, uint16_t rights,
               std::string& error, netware::KdfCost cost = netware::defaultKdfCost());
  bool setPassword(std::string_view name, std::string_view password, std::string& error,
                   netware::KdfCost cost = netware::defaultKdfCost());
  bool setRights(std::string_view name, uint16_t rights, std::string& error);
  bool removeUser(std::string_view name, std::string& error);

  std::optional<BinderyObject> user(std::string_view name);
  std::optional<Verifier> verifier(uint32_t userId);
  // Users whose password is still of the first scheme (the login key itself was stored):
  // they cannot log in until `lxserver user passwd` sets the password again.
  std::vector<std::string> usersWithOldPasswords();

 private:
  void storeVerifier(uint32_t userId, std::string_view password, netware::KdfCost cost);

  Store& store_;
  Bindery& bindery_;
};

// Server settings (name, secret, ...) as key/value text in the store.
std::optional<std::string> readSetting(Store& store, std::string_view key);
void writeSetting(Store& store, std::string_view key, std::string_view value);

}  // namespace lx::server
