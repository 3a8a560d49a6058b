// Directory search (find first / find next). The search state lives in the record's
// reserved bytes: search attribute, 11-byte mask, next entry index and directory key.
#include <algorithm>

#include "platform/dos/dos.h"
#include "platform/dos/dos_internal.h"
#include "shared/byte_record.h"

namespace lx::dos {

namespace {

// The fields fill the 21 reserved bytes without a gap: attribute at 0, mask at 1 to 11, index at
// 12 and 13, key at 14 to 17, tag at 18 to 20. A wider field would have to push the later ones
// along.
constexpr size_t kMaskAt = 1;
constexpr size_t kIndexAt = 12;
constexpr size_t kKeyAt = 14;
constexpr size_t kMagicAt = 18;
constexpr uint8_t kMagic[3] = {'L', 'X', 0x01};


// The dot names are laid out by hand, as one or two dots padded with blanks; other names go
// through toFcbName.
FcbName fcbOfEntry(const std::string& name) {
  if (name == "." || name == "..") {
    FcbName f;
    f.fill(' ');
    for (size_t i = 0; i < name.size(); ++i) f[i] = '.';
    return f;
  }
  return toFcbName(name);
}

void fillRecord(SearchRecord& rec, const HostEntry& e) {
  rec.setAttribute(attributesOf(e.hostPath, e.st));
  PackedStamp s = packedStampOf(e.st.st_mtime);
  rec.setTime(s.time);
  rec.setDate(s.date);
  bool dir = S_ISDIR(e.st.st_mode);
  // A 5 GB file is reported as 4294967295 bytes, the most the 32-bit field can hold.
  rec.setSize(dir ? 0 : static_cast<uint32_t>(std::min<off_t>(e.st.st_size, 0xFFFFFFFF)));
  rec.setName(e.dosName);
}

}  // namespace

// A key is the position in searchDirs_ plus one, which leaves 0 free for "no directory". A known
// pair gets its old key back and new pairs go to the end, so keys already stored in records keep
// their meaning.
uint32_t Dos::directoryKey(const std::string& root, const std::string& dir) {
  for (size_t i = 0; i < searchDirs_.size(); ++i)
    if (searchDirs_[i].first == root && searchDirs_[i].second == dir)
      return static_cast<uint32_t>(i + 1);
  searchDirs_.emplace_back(root, dir);
  return static_cast<uint32_t>(searchDirs_.size());
}

uint16_t Dos::findFirst(std::string_view mask, uint8_t attr, SearchRecord& rec) {
  enterService();
  // Clearing the record first drops an old tag, so a find next after a failed find first ends with
  // kErrNoMoreFiles.
  rec = SearchRecord{};
  auto loc = resolve(mask, true);
  if (!loc) return loc.error;
  if (loc.value.parts.empty()) return kErrNoMoreFiles;
  if (attr == kAttrVolume) return kErrNoMoreFiles;  // no volume labels here
  uint8_t* r = rec.reserved();
  r[0] = attr;
  FcbName fcb = toFcbName(loc.value.name());
  std::copy(fcb.begin(), fcb.end(), r + kMaskAt);
  storeLe16(r + kIndexAt, 0);
  storeLe32(r + kKeyAt, directoryKey(loc.value.root, loc.value.parentHost));
  std::copy(std::begin(kMagic), std::end(kMagic), r + kMagicAt);
  return continueSearch(rec);
}

uint16_t Dos::findNext(SearchRecord& rec) {
  enterService();
  return continueSearch(rec);
}

// Caches the listing of one directory and rereads it when the key or the directory's modification
// time differs. The key must be in range, as continueSearch checks, and the result refers to the
// cache that the next call may refill.
const std::vector<HostEntry>& Dos::searchListing(uint32_t key) {
  const auto& [root, dir] = searchDirs_[key - 1];
  struct stat dirStat {};
  bool known = ::stat(dir.c_str(), &dirStat) == 0;
  if (known && listing_.key == key && listing_.mtime.tv_sec == dirStat.st_mtim.tv_sec &&
      listing_.mtime.tv_nsec == dirStat.st_mtim.tv_nsec)
    return listing_.entries;
  // Key 0 matches no valid key, so the next call tries the directory again.
  listing_.key = known ? key : 0;
  listing_.mtime = dirStat.st_mtim;
  listing_.entries.clear();
  if (!known) return listing_.entries;
  if (dir != root) {
    for (const char* dots : {".", ".."}) {
      HostEntry e;
      e.dosName = dots;
      e.hostPath = dir;
      listing_.entries.push_back(e);
    }
  }
  for (auto& e : listEntries(root, dir)) listing_.entries.push_back(std::move(e));
  return listing_.entries;
}

uint16_t Dos::continueSearch(SearchRecord& rec) {
  uint8_t* r = rec.reserved();
  if (!std::equal(std::begin(kMagic), std::end(kMagic), r + kMagicAt)) return kErrNoMoreFiles;
  uint32_t key = loadLe32(r + kKeyAt);
  if (key == 0 || key > searchDirs_.size()) return kErrNoMoreFiles;
  FcbName mask;
  std::copy(r + kMaskAt, r + kMaskAt + mask.size(), mask.begin());
  uint8_t attr = r[0];

  const std::vector<HostEntry>& entries = searchListing(key);
  size_t index = static_cast<size_t>(r[kIndexAt] | (r[kIndexAt + 1] << 8));
  // The bound keeps i + 1 within the 16-bit index: a match at entry 4 stores 5, and the last
  // usable entry, 65534, stores 65535.
  for (size_t i = index; i < entries.size() && i < 0xFFFF; ++i) {
    HostEntry e = entries[i];
    if (!fcbMatches(mask, fcbOfEntry(e.dosName))) continue;
    // The fresh stat also picks up a new size or time, since writing to a file leaves its
    // directory's modification time, and so the cached listing, unchanged.
    if (::stat(e.hostPath.c_str(), &e.st) != 0) continue;  // gone since the listing
    if (!searchAdmits(attr, attributesOf(e.hostPath, e.st))) continue;
    fillRecord(rec, e);
    storeLe16(r + kIndexAt, static_cast<uint16_t>(i + 1));
    return kErrNone;
  }
  storeLe16(r + kIndexAt, static_cast<uint16_t>(std::min<size_t>(entries.size(), 0xFFFF)));
  return kErrNoMoreFiles;
}

}  // namespace lx::dos
