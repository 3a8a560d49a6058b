// What the fax API needs to know about the server's users and groups (the bindery).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lx::faxapi {

struct DirectoryObject {
  uint32_t id = 0;
  std::string name;
};

class Directory {
 public:
  virtual ~Directory() = default;
  // Name of a user or group, if the id names one.
  virtual std::optional<std::string> objectName(uint32_t id) = 0;
  // All groups and all users, each in ascending id order.
  virtual std::vector<DirectoryObject> groups() = 0;
  virtual std::vector<DirectoryObject> users() = 0;
  virtual std::vector<uint32_t> groupsOf(uint32_t user) = 0;
  // The user's rights word (bit value 2 manual distribution, 4 console operator).
  virtual uint16_t rights(uint32_t user) = 0;
};

}  // namespace lx::faxapi
