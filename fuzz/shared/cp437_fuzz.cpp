// CP437 <-> UTF-8 on arbitrary bytes (command lines, host file names, terminal text): the
// UTF-8 reading gives at most one CP437 byte per input byte and, when exact, the same as
// the reading with a fallback; any CP437 text comes back unchanged through UTF-8.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "shared/cp437.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  const std::string loose = lx::utf8ToCp437(bytes, '?');
  if (loose.size() > bytes.size()) std::abort();
  const std::optional<std::string> exact = lx::utf8ToCp437Exact(bytes);
  if (exact && *exact != loose) std::abort();

  const std::string utf8 = lx::cp437ToUtf8(bytes);
  if (utf8.size() < bytes.size() || utf8.size() > 3 * bytes.size()) std::abort();
  const std::optional<std::string> back = lx::utf8ToCp437Exact(utf8);
  if (!back || *back != bytes) std::abort();
  return 0;
}
