// Phone book requests: count, read in name order, add, update, find, delete, shared
// books and book names; a user reaches only his own personal book.
#include "fax_api_fixture.h"

namespace lx::faxapi::test {
namespace {

using api::FaxPacket;
using api::PhoneBookEntry;

class PhoneBookTest : public FaxApiTest {
 protected:
  // The book goes into the object field. A personal book has the id of its user, so kAlice names
  // both Alice and her book.
  FaxPacket bookRequest(uint16_t function, uint16_t sub, uint32_t book, uint32_t user = kAlice) {
    FaxPacket rq = request(function, sub, user);
    rq.setObject(book);
    return rq;
  }
  // Returns the whole reply, because the tests need its status or, in next(), the index of the new
  // entry.
  FaxPacket add(uint32_t book, std::string name, std::string number, uint32_t user = kAlice) {
    PhoneBookEntry entry;
    entry.setName(name);
    entry.setNumber(number);
    FaxPacket rq = bookRequest(44, 15, book, user);
    putData(rq, entry);
    return call(rq, user);
  }
  // The status is not looked at here, so tests of a refusal send the request themselves.
  uint16_t count(uint32_t book, uint32_t user = kAlice) {
    return call(bookRequest(40, 15, book, user), user).count();
  }
  // Indexes start at 0. The length check fails for an index behind the last entry, so that case is
  // tested without this helper.
  PhoneBookEntry at(uint32_t book, uint16_t index) {
    FaxPacket rq = bookRequest(42, 15, book);
    rq.setPosition(index);
    FaxPacket reply = call(rq);
    EXPECT_EQ(reply.length(), 122);
    return replyRecord<PhoneBookEntry>(reply);
  }
  // Only the name is filled in as the key; sub function 0 finds the entry and 1 deletes it.
  FaxPacket keyed(uint16_t sub, uint32_t book, std::string name) {
    PhoneBookEntry key;
    key.setName(name);
    FaxPacket rq = bookRequest(46, sub, book);
    putData(rq, key);
    return call(rq);
  }
};

// Adler moves Müller from index 0 to 1, then meier goes between them and Müller ends at 2. If case
// counted, the small m would sort behind Müller.
TEST_F(PhoneBookTest, EntriesAreKeptInNameOrder) {
  EXPECT_EQ(add(kAlice, "Müller", "0815").next(), 0u);
  EXPECT_EQ(add(kAlice, "Adler", "4711").next(), 0u);  // index of the new entry
  EXPECT_EQ(add(kAlice, "meier", "1234").next(), 1u);  // case does not count
  EXPECT_EQ(count(kAlice), 3);
  EXPECT_EQ(at(kAlice, 0).name(), "Adler");
  EXPECT_EQ(at(kAlice, 1).name(), "meier");
  EXPECT_EQ(at(kAlice, 2).number(), "0815");
  FaxPacket past = bookRequest(42, 15, kAlice);
  past.setPosition(3);
  EXPECT_EQ(call(past).status(), kStatusFailed);
}

TEST_F(PhoneBookTest, UpdateFindsTheEntryByItsServerWord) {
  add(kAlice, "Adler", "4711");
  add(kAlice, "Berg", "0815");
  // The record read here brings the server word along, so the entry is still found after its name
  // has changed.
  PhoneBookEntry entry = at(kAlice, 1);
  entry.setName("Zander");
  entry.setNumber("999");
  FaxPacket rq = bookRequest(43, 15, kAlice);
  putData(rq, entry);
  FaxPacket reply = call(rq);
  EXPECT_EQ(reply.status(), kStatusOk);
  EXPECT_EQ(reply.next(), 1u);
  EXPECT_EQ(count(kAlice), 2);
  EXPECT_EQ(at(kAlice, 1).number(), "999");
  // No entry has this server word, so the update fails although the name Zander is in the book.
  entry.setServerWord(77);
  putData(rq, entry);
  EXPECT_EQ(call(rq).status(), kStatusFailed);
}

TEST_F(PhoneBookTest, FindAndDeleteByName) {
  add(kAlice, "Adler", "4711");
  FaxPacket found = keyed(0, kAlice, "ADLER");
  EXPECT_EQ(found.status(), kStatusOk);
  EXPECT_EQ(replyRecord<PhoneBookEntry>(found).number(), "4711");
  // A failed search still returns the key record, with the name asked for and an empty number.
  FaxPacket missing = keyed(0, kAlice, "Nobody");
  EXPECT_EQ(missing.status(), kStatusFailed);
  EXPECT_EQ(replyRecord<PhoneBookEntry>(missing).name(), "Nobody");
  EXPECT_EQ(replyRecord<PhoneBookEntry>(missing).number(), "");
  EXPECT_EQ(keyed(1, kAlice, "Adler").status(), kStatusOk);
  EXPECT_EQ(count(kAlice), 0);
  EXPECT_EQ(keyed(1, kAlice, "Adler").status(), kStatusFailed);
}

TEST_F(PhoneBookTest, AnotherUsersPersonalBookIsClosed) {
  add(kBob, "Geheim", "110", kBob);
  EXPECT_EQ(add(kBob, "Eindringling", "1", kAlice).status(), kStatusDenied);
  EXPECT_EQ(call(bookRequest(40, 15, kBob)).status(), kStatusDenied);
  // Bob still counts one entry, so Alice's refused add left nothing behind.
  EXPECT_EQ(count(kBob, kBob), 1);
}

TEST_F(PhoneBookTest, SharedBooksAreListedAndOpenToAll) {
  uint32_t firm = api_->phoneBooks().createSharedBook("FIRMA");
  uint32_t club = api_->phoneBooks().createSharedBook("VEREIN");
  // The scan starts with kNoObject, and each reply is the next request. Two books need three
  // rounds, the last bringing only the end flag; the limit of five keeps a scan that does not end
  // from hanging the test.
  api::ScanRecord scan;
  scan.setObjectId(api::kNoObject);
  std::vector<std::pair<uint32_t, std::string>> seen;
  for (int i = 0; i < 5; ++i) {
    FaxPacket rq = request(50, 0);
    putData(rq, scan);
    scan = replyRecord<api::ScanRecord>(call(rq));
    if (scan.endFlag()) break;
    seen.emplace_back(scan.objectId(), scan.name());
  }
  EXPECT_EQ(seen,
            (std::vector<std::pair<uint32_t, std::string>>{{firm, "FIRMA"}, {club, "VEREIN"}}));
  EXPECT_EQ(add(firm, "Lieferant", "5", kBob).status(), kStatusOk);
  EXPECT_EQ(count(firm, kAlice), 1);
}

// An id that is neither a book nor a directory object gives a name of the single character 2, not
// an empty one.
TEST_F(PhoneBookTest, BookNamesAndTheMarkOfAMissingBook) {
  uint32_t firm = api_->phoneBooks().createSharedBook("FIRMA");
  auto name = [&](uint32_t id) {
    FaxPacket reply = call(bookRequest(82, 0, id));
    return replyRecord<api::ByteRecord<81>>(reply).pstr(0, 80);
  };
  EXPECT_EQ(name(firm), "FIRMA");
  EXPECT_EQ(name(kBob), "BOB");  // owners of entries are named the same way
  EXPECT_EQ(name(0x12345678), "\x02");
}

}  // namespace
}  // namespace lx::faxapi::test
