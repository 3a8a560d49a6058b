#include "server/faxapi/bindery_directory.h"

#include <algorithm>

#include "platform/ipx/address.h"

namespace lx::faxapi {

std::optional<std::string> BinderyDirectory::objectName(uint32_t id) {
  auto object = bindery_.byId(id);
  if (!object || (object->type != server::kTypeUser && object->type != server::kTypeGroup))
    return std::nullopt;
  return object->name;
}

std::vector<DirectoryObject> BinderyDirectory::objects(uint16_t type) {
  std::vector<DirectoryObject> result;
  for (const auto& object : bindery_.all(type)) result.push_back({object.id, object.name});
  std::sort(result.begin(), result.end(),
            [](const DirectoryObject& a, const DirectoryObject& b) { return a.id < b.id; });
  return result;
}

std::vector<uint32_t> BinderyDirectory::groupsOf(uint32_t user) {
  std::vector<uint32_t> result;
  for (const auto& group : bindery_.all(server::kTypeGroup)) {
    if (group.name == "EVERYONE") {
      result.push_back(group.id);
      continue;
    }
    auto members = bindery_.readProperty(group.id, "GROUP_MEMBERS");
    if (!members) continue;
    for (size_t at = 0; at + 4 <= members->value.size(); at += 4) {
      if (ipx::readBe32(&members->value[at]) == user) {
        result.push_back(group.id);
        break;
      }
    }
  }
  return result;
}

}  // namespace lx::faxapi
