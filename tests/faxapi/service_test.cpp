// Distribution, recipients, printer filters, files on the volume, display names, rights
// and the console.
#include <fstream>

#include "fax_api_fixture.h"

namespace lx::faxapi::test {
namespace {

using api::DistributionRecord;
using api::FaxPacket;

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class ServiceTest : public FaxApiTest {};

// Builds the record that functions 12 and 85 take as their payload. Only these three fields are
// set; the rest stays as the constructor leaves it.
DistributionRecord rule(std::string csid, std::string name, uint32_t recipient) {
  DistributionRecord record;
  record.setCsid(csid);
  record.setStationName(name);
  record.setRecipient(recipient);
  return record;
}

TEST_F(ServiceTest, DistributionNeedsTheRight) {
  // The entry starts without an owner, so finding kBob as its owner further down shows that the
  // distribution took effect.
  uint32_t entry = addEntry(api::kReceiveJournal, 0);
  FaxPacket distribute = request(12, api::kReceiveJournal);
  distribute.setPosition(entry);
  putData(distribute, rule("+49 30 1234", "Zentrale", kBob));
  EXPECT_EQ(call(distribute).status(), kStatusDenied);
  FaxPacket store = request(85);
  putData(store, rule("+49 30 1234", "Zentrale", kBob));
  EXPECT_EQ(call(store).status(), kStatusDenied);

  // The right is granted between calls, and the packets refused above are sent again, so the right
  // alone makes the difference.
  directory_.rights_[kAlice] = api::kRightDistribute;
  // A copy keeps the position and the rule, so the journal kind is the one thing that can make
  // this request bad.
  FaxPacket wrongKind = distribute;
  wrongKind.setSubFunction(api::kSendJournal);  // only received faxes are distributed
  EXPECT_EQ(call(wrongKind).status(), kStatusBadRequest);
  EXPECT_EQ(call(distribute).status(), kStatusOk);
  EXPECT_EQ(api_->journals().find(api::kReceiveJournal, entry)->owner, kBob);
  EXPECT_EQ(call(store).status(), kStatusOk);
}

TEST_F(ServiceTest, RulesAreFoundByTheEntrysCsid) {
  directory_.rights_[kAlice] = api::kRightDistribute;
  FaxPacket store = request(85);
  putData(store, rule("+49 30 1234", "Zentrale", kSales));
  call(store);
  putData(store, rule("", "Leer", kSales));
  EXPECT_EQ(call(store).status(), kStatusFailed);  // an empty CSID is no rule
  putData(store, rule("+1", "Niemand", 0x7777));
  EXPECT_EQ(call(store).status(), kStatusFailed);  // unknown recipient

  api::JournalEntry entry;
  entry.setCsid("+49 30 1234");
  FaxPacket lookup = request(86);
  // The lookup is keyed by a journal entry, not by a rule: 128 bytes of the entry go in and a
  // distribution record comes back.
  std::memcpy(lookup.payload(), entry.data(), 128);
  auto found = replyRecord<DistributionRecord>(call(lookup));
  EXPECT_EQ(found.stationName(), "Zentrale");
  EXPECT_EQ(found.recipient(), kSales);
  entry.setCsid("+33");
  std::memcpy(lookup.payload(), entry.data(), 128);
  // A CSID without a rule still gives a reply that reads as a record; its empty station name tells
  // the caller that nothing matched.
  EXPECT_EQ(replyRecord<DistributionRecord>(call(lookup)).stationName(), "");
}

TEST_F(ServiceTest, RecipientsGroupsThenUsers) {
  // Walks a whole scan: each reply's record is sent back as the next request, so the record itself
  // carries the place reached. The record with the end flag closes the list and its name is not
  // collected.
  auto scanAll = [&](uint16_t function) {
    api::ScanRecord scan;
    scan.setObjectId(api::kNoObject);
    std::vector<std::string> names;
    // The bound keeps a scan that never sets its end flag from hanging the test; the list
    // comparison fails instead.
    for (int i = 0; i < 10; ++i) {
      FaxPacket rq = request(function);
      putData(rq, scan);
      scan = replyRecord<api::ScanRecord>(call(rq));
      if (scan.endFlag()) break;
      names.push_back(scan.name());
    }
    return names;
  };
  for (uint16_t function : {51, 52, 86})  // only distributors see targets and rules
    EXPECT_EQ(call(request(function)).status(), kStatusDenied) << function;
  directory_.rights_[kAlice] = api::kRightDistribute;
  EXPECT_EQ(scanAll(51), std::vector<std::string>{"SALES"});
  EXPECT_EQ(scanAll(52), (std::vector<std::string>{"ALICE", "BOB"}));
}

TEST_F(ServiceTest, PrinterFiltersInPagesOfThirteenAndPrintByNumberPlusOne) {
  // Fifteen filters give one full page of 13 and a second page of 2.
  for (uint16_t i = 0; i < 15; ++i) api_->service().addFilter(i, "Filter " + std::to_string(i));
  FaxPacket list = request(58);
  FaxPacket first = call(list);
  EXPECT_EQ(first.count(), 13);
  EXPECT_EQ(replyRecord<api::PrinterFilterRecord>(first).name(), "Filter 0");
  list.setPosition(first.next());
  FaxPacket second = call(list);
  EXPECT_EQ(second.count(), 2);
  api::PrinterFilterRecord last;
  // Records lie 23 bytes apart. The second page holds filters 13 and 14, so filter 14 starts at
  // byte 23.
  last.copyFrom(second.payload() + 23, 23);
  EXPECT_EQ(last.filterNumber(), 14);
  // Going on from the last page is no error: the reply has count 0, which ends the list.
  list.setPosition(second.next());
  EXPECT_EQ(call(list).count(), 0);

  uint32_t number = addEntry(api::kReceiveJournal, kAlice);
  // Printing takes the journal entry itself as payload, so the entry is first read back through
  // function 7.
  FaxPacket read = request(7, api::kReceiveJournal);
  read.setPosition(number);
  auto entry = replyRecord<api::JournalEntry>(call(read));
  FaxPacket print = request(59);
  print.setPosition(1);  // filter 0
  putData(print, entry);
  EXPECT_EQ(call(print).status(), kStatusOk);
  EXPECT_EQ(api_->service().printRequests(), 1);
  // The position is the filter number plus one, so 0 names no filter at all.
  print.setPosition(0);
  EXPECT_EQ(call(print).status(), kStatusFailed);
  print.setPosition(1);
  // The filter is valid again, but the entry was added for Alice. Bob is named both in the packet
  // and as the caller, so the refusal is about the entry and not about a mismatch of the two.
  print.setUserId(kBob);
  EXPECT_EQ(call(print, kBob).status(), kStatusDenied);
}

TEST_F(ServiceTest, JobFileIsReservedOnTheVolume) {
  FaxPacket path = call(request(23));
  auto directory = replyRecord<api::ByteRecord<256>>(path).pstr(0, 255);
  EXPECT_EQ(directory, "FS1\\SYS:LUMAREX\\OUT\\API\\");
  FaxPacket reserve = request(21);
  // The directory from function 23 goes into function 21 unchanged, all 256 bytes of it.
  std::memcpy(reserve.payload(), path.payload(), 256);
  FaxPacket first = call(reserve);
  FaxPacket second = call(reserve);
  auto name = replyRecord<api::ByteRecord<256>>(first).pstr(0, 255);
  EXPECT_EQ(name, "FS1\\SYS:LUMAREX\\OUT\\API\\J0000001.JOB");
  // The reply also carries the job number as its next position, and it matches the file name: 1
  // belongs to J0000001.JOB.
  EXPECT_EQ(first.next(), 1u);
  EXPECT_EQ(second.next(), 2u);
  // The reservation creates the file at once. The volume SYS: of server FS1 is the host directory
  // "sys" here.
  EXPECT_TRUE(std::filesystem::exists(dir_ / "sys" / "LUMAREX" / "OUT" / "API" / "J0000001.JOB"));
}

TEST_F(ServiceTest, ReservationsPerUserAreBounded) {
  std::filesystem::path jobs = dir_ / "sys" / "LUMAREX" / "OUT" / "API";
  // Stops at the first failure, because the file count below means something only when every one
  // of these was granted.
  for (uint32_t i = 0; i < kMaxReservationsPerUser; ++i)
    ASSERT_EQ(call(request(21)).status(), kStatusOk) << i;
  FaxPacket refused = call(request(21));
  EXPECT_EQ(refused.status(), kStatusLimit);
  EXPECT_EQ(refused.length(), 0);  // no path to write to
  size_t files = 0;
  for ([[maybe_unused]] const auto& f : std::filesystem::directory_iterator(jobs)) ++files;
  EXPECT_EQ(files, kMaxReservationsPerUser);  // and no file was made for it
  FaxPacket byBob = request(21);
  byBob.setUserId(kBob);
  EXPECT_EQ(call(byBob, kBob).status(), kStatusOk);  // the bound is per user

  // A file taken in (or refused) ends its reservation and makes room for the next.
  api_->service().release("J0000001.JOB");
  // One release frees exactly one place: this request takes it and the next is over the bound
  // again.
  EXPECT_EQ(call(request(21)).status(), kStatusOk);
  EXPECT_EQ(call(request(21)).status(), kStatusLimit);
}

TEST_F(ServiceTest, ReservationNeverWritesThroughAPlantedLink) {
  std::filesystem::path jobs = dir_ / "sys" / "LUMAREX" / "OUT" / "API";
  // The directory has to exist before the first reservation, so that the link can lie there in
  // advance.
  std::filesystem::create_directories(jobs);
  std::filesystem::path outside = dir_ / "precious";
  std::ofstream(outside) << "keep";
  // The link takes the name that the first reservation would otherwise get.
  std::filesystem::create_symlink(outside, jobs / "J0000001.JOB");
  FaxPacket reserve = call(request(21));
  EXPECT_EQ(reserve.status(), kStatusOk);
  // A name already present is passed over and the next number is used; the request itself
  // succeeds.
  EXPECT_EQ(replyRecord<api::ByteRecord<256>>(reserve).pstr(0, 255),
            "FS1\\SYS:LUMAREX\\OUT\\API\\J0000002.JOB");
  // Had the file been opened for writing through the link, its text would be gone and nothing
  // would be read here.
  std::ifstream in(outside);
  std::string text;
  in >> text;
  EXPECT_EQ(text, "keep");
}

TEST_F(ServiceTest, ServerDirectoriesEndInABackslash) {
  // Returns status and path together, so the same helper serves known and unknown directory
  // numbers.
  auto dir = [&](uint16_t which) {
    FaxPacket reply = call(request(24, which));
    return std::make_pair(reply.status(), replyRecord<api::ByteRecord<256>>(reply).zstr(0, 256));
  };
  EXPECT_EQ(dir(11).second, "FS1\\SYS:LUMAREX\\RESOURCE\\DATA\\");
  EXPECT_EQ(dir(12).second, "FS1\\SYS:LUMAREX\\RESOURCE\\COVER\\");
  EXPECT_EQ(dir(13).first, kStatusBadRequest);
}

TEST_F(ServiceTest, AttachmentNamesComeInPiecesUntilEmpty) {
  auto append = dir_ / "sys" / "LUMAREX" / "RESOURCE" / "APPEND";
  std::filesystem::create_directories(append);
  // Ten names of 11 characters and fifty of 12, each with its newline, make 770 bytes. That is
  // more than one 512-byte reply holds, so the list must come in several pieces.
  for (int i = 0; i < 60; ++i) std::ofstream(append / ("ANLAGE" + std::to_string(i) + ".TXT"));
  // Too long and with blanks, this name does not fit the 8.3 form; the count of 60 below shows
  // that it is left out.
  std::ofstream(append / "not a dos name.txt");
  std::set<std::string> names;
  FaxPacket rq = request(55);
  for (int round = 0; round < 10; ++round) {
    FaxPacket reply = call(rq);
    std::string text = replyRecord<api::ByteRecord<512>>(reply).zstr(0, 512);
    if (text.empty()) break;
    // One byte of the 512 stays free for the terminating zero.
    EXPECT_LE(text.size(), 511u);
    // Each name must be followed by a newline, the last one in a piece included, since the next
    // start is taken as end + 1.
    for (size_t at = 0, end; at < text.size(); at = end + 1) {
      end = text.find('\n', at);
      names.insert(text.substr(at, end - at));
    }
    rq.setPosition(reply.next());
  }
  EXPECT_EQ(names.size(), 60u);
  EXPECT_TRUE(names.contains("ANLAGE59.TXT"));
}

TEST_F(ServiceTest, DisplayNameFitsTheWidth) {
  // The width travels in the subfunction field, the name in a 150-byte area that also takes the
  // answer.
  auto shown = [&](uint16_t width, std::string name) {
    FaxPacket rq = request(100, width);
    api::ByteRecord<150> area;
    area.setPstr(0, 149, name);
    putData(rq, area);
    return replyRecord<api::ByteRecord<150>>(call(rq)).pstr(0, 149);
  };
  // The path has 35 characters and fits into 55, so it comes back unchanged.
  EXPECT_EQ(shown(55, "FS1\\SYS:LUMAREX\\IN\\IMG\\FX000001.001"),
            "FS1\\SYS:LUMAREX\\IN\\IMG\\FX000001.001");
  // Three dots and the last seven characters make exactly 10: the end of the path is kept, not its
  // start.
  EXPECT_EQ(shown(10, "FS1\\SYS:LUMAREX\\IN\\IMG\\FX000001.001"), "...001.001");
}

TEST_F(ServiceTest, RightsWordAndConsoleBlocks) {
  auto rights = [&] { return replyRecord<api::ByteRecord<2>>(call(request(87))).u16(0); };
  EXPECT_EQ(rights(), 0);
  FaxPacket console = request(60, 15);
  FaxPacket refused = call(console);
  EXPECT_EQ(refused.length(), 0);
  EXPECT_EQ(refused.u8(api::field::kPosition) & 1, 1);  // ends the operator's console

  directory_.rights_[kAlice] = api::kRightConsole | api::kRightDistribute;
  // The word is the bitwise or of the rights granted, here 6.
  EXPECT_EQ(rights(), 6);
  FaxPacket block0 = call(console);
  EXPECT_EQ(block0.length(), 480);
  EXPECT_EQ(block0.u8(api::field::kPosition) & 1, 0);
  std::string title(reinterpret_cast<const char*>(block0.payload()), 60);
  EXPECT_NE(title.find("Z"), std::string::npos);
  console.setPosition(8);
  EXPECT_EQ(call(console).length(), 160);  // line 25 only
  console.setPosition(9);
  EXPECT_EQ(call(console).status(), kStatusBadRequest);
}

}  // namespace
}  // namespace lx::faxapi::test
