// TRecordList: an entry list that holds its entries itself, as equal-size records (the
// entry text is the record read as a length-prefixed string of at most size - 1
// characters). Each record carries a 16-bit header word: bit 15 is the entry's mark,
// bits 0 ... 11 a number the caller stores with the entry. The table of records grows by
// 10 slots whenever it is full; when memory runs out OutOfMemory is set and the entry is
// not added.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "toolkit/entry_list.h"

namespace lx {

inline constexpr Word kRecordMarkBit = 0x8000;
inline constexpr Word kRecordNumberMask = 0x0FFF;
inline constexpr int kRecordTableStep = 10;

class TRecordList : public TEntryList {
 public:
  // Records of `recordSize` bytes (1 ... 256).
  TRecordList(int width, int height, Word flags, int recordSize, int* resultVar = nullptr);

  int EntryCount() override;
  void EntryText(int i, String& s) override;
  bool IsMarked(int i) override;
  void SetMark(int i, SetMarkeType how) override;
  void SetAllMarks(bool on) override;
  int MarkedCount() override;

  // Appends a copy of `record` (cut or zero-filled to the record size) with `number`
  // (bits 0 ... 11); false when it could not be added.
  bool AddRecord(std::span<const uint8_t> record, Word number);
  // Adds a text entry (a length-prefixed string record).
  bool AddText(std::string_view text, Word number = 0);
  // Deletes entry i; the later entries move up one place.
  void DeleteRecord(int i);
  // The record of entry i; empty beyond the count.
  std::span<const uint8_t> Record(int i) const;
  Word Number(int i) const;
  // Calls fn with every index and record.
  void ForEachRecord(const std::function<void(int, std::span<const uint8_t>)>& fn) const;
  // Visits the entries until fn answers false; returns the index where it stopped (0 when
  // it went through all).
  int VisitWhile(const std::function<bool(int, std::span<const uint8_t>)>& fn) const;
  int RecordSize() const { return recordSize_; }
  size_t TableCapacity() const { return table_.capacity(); }

  bool OutOfMemory = false;

 private:
  struct Entry {
    Word header = 0;
    std::unique_ptr<uint8_t[]> bytes;
  };
  bool Valid(int i) const { return i >= 1 && i <= static_cast<int>(table_.size()); }
  int recordSize_;
  std::vector<Entry> table_;
};

}  // namespace lx
