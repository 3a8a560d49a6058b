// The record accessors sit at the documented offsets: each field is written through its
// accessor and found in the raw bytes where the other side of the wire looks for it.
#include <gtest/gtest.h>

#include <functional>

#include "frontend/api/packet.h"
#include "frontend/api/records.h"

namespace lx::api {
namespace {

// Tables of fields drive the offset checks: each row names a setter call, an offset and the bytes
// expected there. with() wraps a setter for one record type into a function on raw bytes, so that
// rows of every type fit the same struct. check() runs each row on a record of its own and
// compares only the bytes the row lists.
struct Field {
  const char* name;
  std::function<void(uint8_t*)> write;  // writes through the accessor into a zeroed record
  size_t offset;
  std::vector<uint8_t> bytes;  // what must stand there
};

template <typename Record>
void check(const std::vector<Field>& fields) {
  for (const Field& f : fields) {
    // A new record for each row keeps the bytes of one field from showing up in the check of
    // another.
    Record r;
    f.write(r.data());
    // The slice is as long as the expected list, so a closing zero is checked only where the row
    // lists it, and bytes outside the slice are not looked at.
    std::vector<uint8_t> got(r.data() + f.offset, r.data() + f.offset + f.bytes.size());
    EXPECT_EQ(got, f.bytes) << f.name;
  }
}

// The setter fills a record of its own, which is then copied whole over raw, so raw must have room
// for Record::kSize bytes. The setter is captured by value and may outlive the call that passed
// it.
template <typename Record>
std::function<void(uint8_t*)> with(std::function<void(Record&)> set) {
  return [set](uint8_t* raw) {
    Record r;
    set(r);
    std::copy(r.data(), r.data() + Record::kSize, raw);
  };
}

TEST(Records, JournalEntryOffsets) {
  using E = JournalEntry;
  // Numbers are stored low byte first: 9600 is 0x2580 and stands as 0x80, 0x25. Texts in this
  // record end with a zero byte, so "0815" takes five bytes.
  check<E>({
      {"flags", with<E>([](E& e) { e.setFlags(0x0100); }), 2, {0x00, 0x01}},
      {"owner", with<E>([](E& e) { e.setOwner(0x01020304); }), 4, {4, 3, 2, 1}},
      {"number", with<E>([](E& e) { e.setNumber("0815"); }), 8, {'0', '8', '1', '5', 0}},
      {"pages", with<E>([](E& e) { e.setPages(0x0203); }), 53, {3, 2}},
      {"csid", with<E>([](E& e) { e.setCsid("+4"); }), 59, {'+', '4', 0}},
      {"attempts", with<E>([](E& e) { e.setAttempts(7); }), 104, {7}},
      {"fax file", with<E>([](E& e) { e.setFaxFile("FX"); }), 105, {'F', 'X', 0}},
      {"error class", with<E>([](E& e) { e.setErrorClass(9); }), 226, {9}},
      {"error number", with<E>([](E& e) { e.setErrorNumber(0x1234); }), 227, {0x34, 0x12}},
      {"baud rate", with<E>([](E& e) { e.setBaudRate(9600); }), 237, {0x80, 0x25}},
      {"line", with<E>([](E& e) { e.setLine(3); }), 239, {3}},
      {"duration", with<E>([](E& e) { e.setDuration(61); }), 244, {61, 0}},
      {"reference", with<E>([](E& e) { e.setReference("R"); }), 251, {'R', 0}},
      {"charges", with<E>([](E& e) { e.setCharges(150); }), 293, {150, 0}},
  });
}

TEST(Records, ListLinePhoneBookDistributionScanAndFilterOffsets) {
  using L = JournalListRecord;
  // The columns carry a length byte in front instead of a closing zero: "ab" is stored as 2, 'a',
  // 'b'.
  check<L>({
      {"column 1", with<L>([](L& l) { l.setColumn1("ab"); }), 0, {2, 'a', 'b'}},
      {"column 2", with<L>([](L& l) { l.setColumn2("c"); }), 21, {1, 'c'}},
      {"column 3", with<L>([](L& l) { l.setColumn3("d"); }), 42, {1, 'd'}},
      {"send status", with<L>([](L& l) { l.setSendStatus(2); }), 73, {2}},
      {"job flags", with<L>([](L& l) { l.setJobFlags(0x20); }), 74, {0x20, 0}},
      {"pages", with<L>([](L& l) { l.setPages(12); }), 76, {12}},
      {"line", with<L>([](L& l) { l.setLine(3); }), 77, {3}},
      {"receive flags", with<L>([](L& l) { l.setReceiveFlags(0x100); }), 78, {0, 1}},
  });
  using P = PhoneBookEntry;
  // The name field runs from 2 to 32, one length byte and 30 characters, and the number's length
  // byte follows at 33.
  check<P>({
      {"server word", with<P>([](P& p) { p.setServerWord(0x0102); }), 0, {2, 1}},
      {"name", with<P>([](P& p) { p.setName("N"); }), 2, {1, 'N'}},
      {"number", with<P>([](P& p) { p.setNumber("12"); }), 33, {2, '1', '2'}},
  });
  using D = DistributionRecord;
  check<D>({
      {"csid", with<D>([](D& d) { d.setCsid("C"); }), 2, {1, 'C'}},
      {"station", with<D>([](D& d) { d.setStationName("S"); }), 34, {1, 'S'}},
      {"recipient", with<D>([](D& d) { d.setRecipient(0x01000001); }), 64, {1, 0, 0, 1}},
  });
  using S = ScanRecord;
  // The end flag takes four bytes, so setting 1 must give 1, 0, 0, 0.
  check<S>({
      {"id", with<S>([](S& s) { s.setObjectId(0xFFFFFFFF); }), 0, {0xFF, 0xFF, 0xFF, 0xFF}},
      {"end", with<S>([](S& s) { s.setEndFlag(1); }), 4, {1, 0, 0, 0}},
      {"name", with<S>([](S& s) { s.setName("G"); }), 8, {1, 'G'}},
  });
  using F = PrinterFilterRecord;
  // Unlike the texts of the other records in this test, the filter name is zero-terminated.
  check<F>({
      {"number", with<F>([](F& f) { f.setFilterNumber(5); }), 0, {5, 0}},
      {"name", with<F>([](F& f) { f.setName("HP"); }), 2, {'H', 'P', 0}},
  });
}

TEST(Records, TextsStayInsideTheirFields) {
  PhoneBookEntry p;
  p.setName(std::string(40, 'x'));  // 30 characters at most
  EXPECT_EQ(p.u8(2), 30);
  // Byte 33 is the length of the number; it stays 0 because the cut name does not run into the
  // next field.
  EXPECT_EQ(p.u8(33), 0);
  JournalEntry e;
  // The field covers bytes 8 to 52, so 44 digits fit and the zero stands at 52. The page count at
  // 53 must remain untouched.
  e.setNumber(std::string(60, '9'));  // zero-terminated inside its 45 bytes
  EXPECT_EQ(e.number().size(), 44u);
  EXPECT_EQ(e.u8(52), 0);
  EXPECT_EQ(e.u16(53), 0);
  p.setU8(2, 200);  // a stored length beyond the field reads as the field
  EXPECT_EQ(p.name().size(), 30u);
}

TEST(Records, PacketHeaderOffsets) {
  // The values count up byte by byte from 01 to 1C, with the flag as a plain 1, so a swapped or
  // shifted byte shows in the comparison.
  FaxPacket p;
  p.setFunction(0x0102);
  p.setSubFunction(0x0304);
  p.setFilter(0x0506);
  p.setStart(0x0708090A);
  p.setObject(0x0B0C0D0E);
  p.setFlag(1);
  p.setUserId(0x11121314);
  p.setKey(0x1516);
  p.setPosition(0x1718191A);
  p.setLength(0x1B1C);
  // The slice starts behind the 30 bytes of the IPX header and covers 34 bytes. The start value
  // 0x0708090A, for example, appears as 0A 09 08 07 at offset 36. The zeros at 40 to 43 and 59 to
  // 61 belong to bytes that none of the setters above writes.
  std::vector<uint8_t> header(p.data() + 30, p.data() + 64);
  std::vector<uint8_t> expected = {
      2,    1, 4,    3,    6,    5,    0x0A, 9,    8,    7,    0,    0,    0, 0, 0x0E, 0x0D, 0x0C,
      0x0B, 1, 0x14, 0x13, 0x12, 0x11, 0x16, 0x15, 0x1A, 0x19, 0x18, 0x17, 0, 0, 0,    0x1C, 0x1B};
  EXPECT_EQ(header, expected);
}

}  // namespace
}  // namespace lx::api
