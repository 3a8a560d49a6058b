// The fax API's view of the server's bindery: users, groups, membership and rights.
#pragma once

#include "server/core/bindery.h"
#include "server/faxapi/directory.h"

namespace lx::faxapi {

class BinderyDirectory final : public Directory {
 public:
  explicit BinderyDirectory(server::Bindery& bindery) : bindery_(bindery) {}

  std::optional<std::string> objectName(uint32_t id) override;
  std::vector<DirectoryObject> groups() override { return objects(server::kTypeGroup); }
  std::vector<DirectoryObject> users() override { return objects(server::kTypeUser); }
  // The groups whose GROUP_MEMBERS set holds the user; EVERYONE holds every user.
  std::vector<uint32_t> groupsOf(uint32_t user) override;
  uint16_t rights(uint32_t user) override { return bindery_.rights(user); }

 private:
  std::vector<DirectoryObject> objects(uint16_t type);
  server::Bindery& bindery_;
};

}  // namespace lx::faxapi
