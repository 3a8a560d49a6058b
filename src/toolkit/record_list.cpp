/*
 * Keeps list entries in a vector of header words and separately allocated, equal-size byte
 * records. Entry indexes are 1-based and go through Valid, so an index outside the list reads as
 * empty, 0 or unmarked and changes nothing. AddText builds a length-prefixed record and passes it
 * to AddRecord, and EntryText reads that form back. Successful additions and deletions call
 * Refresh, while mark changes do not.
 */
#include "toolkit/record_list.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace lx {

TRecordList::TRecordList(int width, int height, Word flags, int recordSize, int* resultVar)
    : TEntryList(width, height, flags, resultVar), recordSize_(std::clamp(recordSize, 1, 256)) {}

int TRecordList::EntryCount() {
  return static_cast<int>(table_.size());
}

// The stored length byte is capped at the record size less one, so a raw record whose first byte
// is too large cannot make the read leave its buffer. In a 21-byte record a first byte of 200
// gives 20 characters.
void TRecordList::EntryText(int i, String& s) {
  s.clear();
  if (!Valid(i)) return;
  const uint8_t* r = table_[static_cast<size_t>(i - 1)].bytes.get();
  size_t len = std::min<size_t>(r[0], static_cast<size_t>(recordSize_ - 1));
  s.assign(std::string_view(reinterpret_cast<const char*>(r + 1), len));
}

bool TRecordList::IsMarked(int i) {
  return Valid(i) && (table_[static_cast<size_t>(i - 1)].header & kRecordMarkBit) != 0;
}

void TRecordList::SetMark(int i, SetMarkeType how) {
  if (!Valid(i)) return;
  Word& h = table_[static_cast<size_t>(i - 1)].header;
  switch (how) {
    case SetMarkeType::MFalse:
      h = static_cast<Word>(h & ~kRecordMarkBit);
      break;
    case SetMarkeType::MTrue:
      h = static_cast<Word>(h | kRecordMarkBit);
      break;
    case SetMarkeType::MSwap:
      h = static_cast<Word>(h ^ kRecordMarkBit);
      break;
    case SetMarkeType::MNoChange:
      break;
  }
}

void TRecordList::SetAllMarks(bool on) {
  for (size_t i = 1; i <= table_.size(); ++i)
    SetMark(static_cast<int>(i), on ? SetMarkeType::MTrue : SetMarkeType::MFalse);
}

int TRecordList::MarkedCount() {
  return static_cast<int>(std::count_if(table_.begin(), table_.end(), [](const Entry& e) {
    return (e.header & kRecordMarkBit) != 0;
  }));
}

// A full table answers false without setting OutOfMemory, which tells the two failures apart. If
// an allocation throws, the new entry has not joined the table, and the existing entries stay as
// they were.
bool TRecordList::AddRecord(std::span<const uint8_t> record, Word number) {
  if (table_.size() >= static_cast<size_t>(kMaxEntries)) return false;
  try {
    if (table_.size() == table_.capacity()) table_.reserve(table_.capacity() + kRecordTableStep);
    Entry e;
    // The mask drops bits 12 ... 15 of the number, so a new entry starts unmarked whatever the
    // caller passes.
    e.header = static_cast<Word>(number & kRecordNumberMask);
    // The trailing () zeroes the buffer, which supplies the fill after a record shorter than
    // recordSize_.
    e.bytes.reset(new uint8_t[static_cast<size_t>(recordSize_)]());
    std::memcpy(e.bytes.get(), record.data(), std::min(record.size(), size_t(recordSize_)));
    table_.push_back(std::move(e));
  } catch (const std::bad_alloc&) {
    OutOfMemory = true;
    return false;
  }
  Refresh();
  return true;
}

bool TRecordList::AddText(std::string_view text, Word number) {
  std::vector<uint8_t> r(static_cast<size_t>(recordSize_), 0);
  // One byte is taken by the length, so the text is cut to recordSize_ - 1 characters; at the
  // largest size, 256, that is 255 and still fits the length byte.
  size_t len = std::min({text.size(), static_cast<size_t>(recordSize_ - 1), size_t(255)});
  r[0] = static_cast<uint8_t>(len);
  std::memcpy(r.data() + 1, text.data(), len);
  return AddRecord(r, number);
}

void TRecordList::DeleteRecord(int i) {
  if (!Valid(i)) return;
  table_.erase(table_.begin() + (i - 1));
  Refresh();
}

// The span points into the entry's own buffer, not a copy. Growth of the table leaves that buffer
// in place, but deleting the entry ends the span's validity.
std::span<const uint8_t> TRecordList::Record(int i) const {
  if (!Valid(i)) return {};
  return {table_[static_cast<size_t>(i - 1)].bytes.get(), static_cast<size_t>(recordSize_)};
}

Word TRecordList::Number(int i) const {
  return Valid(i) ? static_cast<Word>(table_[static_cast<size_t>(i - 1)].header & kRecordNumberMask)
                  : 0;
}

void TRecordList::ForEachRecord(
    const std::function<void(int, std::span<const uint8_t>)>& fn) const {
  for (size_t i = 1; i <= table_.size(); ++i) fn(static_cast<int>(i), Record(static_cast<int>(i)));
}

int TRecordList::VisitWhile(const std::function<bool(int, std::span<const uint8_t>)>& fn) const {
  for (size_t i = 1; i <= table_.size(); ++i)
    if (!fn(static_cast<int>(i), Record(static_cast<int>(i)))) return static_cast<int>(i);
  return 0;
}

}  // namespace lx
