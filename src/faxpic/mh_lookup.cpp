/*
 * Finds the code word at the top of a window either by scanning the code tables or by indexing an
 * array per colour that is filled once from the same tables. Both ways report a miss as a match of
 * 0 bits.
 */
#include "faxpic/mh_lookup.h"

namespace lx::faxpic {

namespace {

template <typename Table>
MhMatch firstMatch(const Table& table, uint16_t window, bool makeup) {
  for (const MhCode& c : table)
    if (c.matches(window)) return {c.run, c.bits, makeup};
  return {};
}

}  // namespace

MhMatch findMakeupLinear(MhColour colour, uint16_t window) {
  return firstMatch(mhMakeupCodes(colour), window, true);
}

MhMatch findTerminatingLinear(MhColour colour, uint16_t window) {
  return firstMatch(mhTerminatingCodes(colour), window, false);
}

const MhLookup& MhLookup::instance() {
  // Built on the first call and then shared by the decoders, which keep a reference to it.
  static const MhLookup lookup;
  return lookup;
}

MhLookup::MhLookup() {
  for (MhColour colour : {MhColour::White, MhColour::Black}) {
    uint16_t* table = colour == MhColour::White ? white_ : black_;
    int indexBits = colour == MhColour::White ? kWhiteIndexBits : kBlackIndexBits;
    for (const MhCode& c : mhMakeupCodes(colour)) enter(table, indexBits, c, true);
    for (const MhCode& c : mhTerminatingCodes(colour)) enter(table, indexBits, c, false);
  }
}

// Fills every index whose top bits are the code word.
void MhLookup::enter(uint16_t* table, int indexBits, const MhCode& code, bool makeup) {
  // No code may be longer than the index. A 4-bit code in the 9-bit white table leaves 5 free bits
  // and fills 32 entries; indexes no code reaches stay 0, which reads as no match.
  int free = indexBits - code.bits;
  // A 9-bit make-up code for 1728 pixels becomes 9EC0h: 9 in the top four bits, the flag 0800h and
  // the run 6C0h.
  uint16_t entry = static_cast<uint16_t>((code.bits << 12) | (makeup ? kMakeupFlag : 0) | code.run);
  int first = code.code << free;
  for (int i = 0; i < (1 << free); ++i) table[first + i] = entry;
}

}  // namespace lx::faxpic
