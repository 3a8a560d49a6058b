/*
 * Answers the fax API's questions about users and groups by asking the bindery on every call,
 * keeping no copy.
 */
#include "server/faxapi/bindery_directory.h"

#include <algorithm>

#include "platform/ipx/address.h"

namespace lx::faxapi {

std::optional<std::string> BinderyDirectory::objectName(uint32_t id) {
  auto object = bindery_.byId(id);
  // Objects of other types count as unknown, so they cannot become recipients.
  if (!object || (object->type != server::kTypeUser && object->type != server::kTypeGroup))
    return std::nullopt;
  return object->name;
}

std::vector<DirectoryObject> BinderyDirectory::objects(uint16_t type) {
  std::vector<DirectoryObject> result;
  for (const auto& object : bindery_.all(type)) result.push_back({object.id, object.name});
  // Stepping through recipients by last id relies on this order.
  std::sort(result.begin(), result.end(),
            [](const DirectoryObject& a, const DirectoryObject& b) { return a.id < b.id; });
  return result;
}

std::vector<uint32_t> BinderyDirectory::groupsOf(uint32_t user) {
  return bindery_.groupsOf(user);
}

}  // namespace lx::faxapi
