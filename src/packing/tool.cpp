/*
 * Joins parameters into one tail: A and B give " A B", none gives an empty string.
 */
#include "packing/tool.h"

namespace lx::tool {

std::string commandTail(const std::vector<std::string>& params) {
  std::string tail;
  for (const std::string& p : params) tail += " " + p;
  return tail;
}

}  // namespace lx::tool
