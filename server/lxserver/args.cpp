/*
 * Sorts the words from left to right into switches, values and positional words, stopping at the
 * first error; callers therefore check error() first.
 */
#include "server/lxserver/args.h"

namespace lx::server::cli {

Args::Args(const std::vector<std::string>& words, const std::set<std::string>& valued,
           const std::set<std::string>& flags) {
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    if (w.size() < 3 || w.rfind("--", 0) != 0) {
      positional_.push_back(w);
    } else if (flags.contains(w)) {
      flags_.insert(w);
    } else if (valued.contains(w)) {
      if (i + 1 >= words.size()) {
        error_ = w + " needs a value";
        return;
      }
      // Taken as it stands, even when it starts with "--"; a repeated option keeps its last value.
      values_[w] = words[++i];
    } else {
      error_ = "unknown option " + w;
      return;
    }
  }
}

std::optional<std::string> Args::value(const std::string& name) const {
  auto it = values_.find(name);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

}  // namespace lx::server::cli
