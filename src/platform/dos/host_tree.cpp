/*
 * Maps DOS names to host entries below a drive root. A scan collects the host names that have a
 * DOS form, sorted so that the preferred host name for a DOS name comes first; admit then checks
 * the candidate on disk and resolves links. Lookup and listing both take the first admitted
 * candidate, so they agree on which host file a DOS name means. Walking a path repeats the lookup
 * part by part.
 */
#include "platform/dos/host_tree.h"

#include <dirent.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>

#include "platform/dos/dos_name.h"

namespace lx::dos {

namespace {

std::optional<std::string> realPathOf(const std::string& path) {
  char buf[PATH_MAX];
  if (!::realpath(path.c_str(), buf)) return std::nullopt;
  return std::string(buf);
}

struct Candidate {
  std::string dosName;
  std::string hostName;
};

// Host entries whose name is a valid 8.3 name, with their DOS names.
std::vector<Candidate> scanDirectory(const std::string& dir) {
  std::vector<Candidate> out;
  std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(dir.c_str()), ::closedir);
  if (!d) return out;
  while (dirent* e = ::readdir(d.get())) {
    // Names without a DOS form are dropped here and so stay invisible to DOS programs.
    if (auto name = dosNameOfHostEntry(e->d_name)) out.push_back({*name, e->d_name});
  }
  // One entry per DOS name: the host name already in DOS form wins, then host order.
  std::sort(out.begin(), out.end(), [](const Candidate& a, const Candidate& b) {
    if (a.dosName != b.dosName) return a.dosName < b.dosName;
    bool aExact = a.hostName == hostNameOfDosName(a.dosName);
    bool bExact = b.hostName == hostNameOfDosName(b.dosName);
    if (aExact != bExact) return aExact;
    return a.hostName < b.hostName;
  });
  // Duplicates are still in the list, because a caller may need the second candidate when the
  // first is refused.
  return out;
}

// The entry behind a candidate, unless it is a link that leaves the root or dangles.
std::optional<HostEntry> admit(const std::string& root, const std::string& dir,
                               const Candidate& c) {
  HostEntry e;
  e.dosName = c.dosName;
  std::string path = dir == "/" ? "/" + c.hostName : dir + "/" + c.hostName;
  if (::lstat(path.c_str(), &e.st) != 0) return std::nullopt;
  if (S_ISLNK(e.st.st_mode)) {
    auto real = realPathOf(path);
    // The target is compared as a real path, so ".." or further links inside it cannot hide that
    // it leaves the root. The stat replaces the link's own data with that of the target.
    if (!real || !insideRoot(root, *real) || ::stat(real->c_str(), &e.st) != 0) return std::nullopt;
    path = *real;
  }
  // Devices, sockets and FIFOs are left out.
  if (!S_ISREG(e.st.st_mode) && !S_ISDIR(e.st.st_mode)) return std::nullopt;
  e.linkPath = dir == "/" ? "/" + c.hostName : dir + "/" + c.hostName;
  e.hostPath = path;
  return e;
}

}  // namespace

DosResult<std::string> realRoot(const std::string& hostRoot) {
  auto real = realPathOf(hostRoot);
  struct stat st {};
  if (!real || ::stat(real->c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    return DosResult<std::string>::fail(kErrPathNotFound);
  return *real;
}

// The character after the root must be a slash: with root "/srv/a", "/srv/a/x" is inside but
// "/srv/ab" is not. Root "/" needs its own case because it already ends in the slash.
bool insideRoot(const std::string& root, const std::string& real) {
  if (real == root) return true;
  if (root == "/") return true;
  return real.size() > root.size() && real.compare(0, root.size(), root) == 0 &&
         real[root.size()] == '/';
}

std::optional<HostEntry> lookupEntry(const std::string& root, const std::string& dir,
                                     std::string_view dosName) {
  // The host name already in DOS form is the first candidate; try it without a scan.
  Candidate exact{std::string(dosName), hostNameOfDosName(dosName)};
  if (dosNameOfHostEntry(exact.hostName) == exact.dosName) {
    if (auto e = admit(root, dir, exact)) return e;
  }
  for (const Candidate& c : scanDirectory(dir)) {
    if (c.dosName != dosName) continue;
    if (auto e = admit(root, dir, c)) return e;
  }
  return std::nullopt;
}

std::vector<HostEntry> listEntries(const std::string& root, const std::string& dir) {
  std::vector<HostEntry> out;
  for (const Candidate& c : scanDirectory(dir)) {
    // Compares with the last admitted entry, so a refused candidate does not block the next one of
    // the same DOS name.
    if (!out.empty() && out.back().dosName == c.dosName) continue;
    if (auto e = admit(root, dir, c)) out.push_back(std::move(*e));
  }
  return out;
}

DosResult<std::string> walkDirectories(const std::string& root,
                                       const std::vector<std::string>& parts) {
  std::string dir = root;
  for (const auto& part : parts) {
    auto e = lookupEntry(root, dir, part);
    if (!e || !S_ISDIR(e->st.st_mode)) return DosResult<std::string>::fail(kErrPathNotFound);
    // Continuing from the resolved path keeps dir a real path, as lookupEntry requires. With no
    // parts the result is the root itself.
    dir = e->hostPath;
  }
  return dir;
}

}  // namespace lx::dos
