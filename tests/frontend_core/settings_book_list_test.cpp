// The phone book list of the settings against a scripted server: the enumeration's
// scan records, names cut to 47 characters, and servers that repeat a book or never end
// the enumeration.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "frontend/api/records.h"
#include "frontend/sending/phone_book_select.h"
#include "shared/cp437.h"
#include "tests/api/fake_server.h"
#include "toolkit/entry_list.h"

namespace lx::sending {
namespace {

using namespace lx::literals;
using api::FaxPacket;
using api::ScanRecord;
using api::test::ClientRig;
using api::test::FakeServer;
using api::test::replyTo;

constexpr uint16_t kServerSocket = 0x8511;
// The scripted server gives this id in its replies, so it is also the id expected for the personal
// book.
constexpr uint32_t kUser = 0x0300002A;

// Answers request 50 with `next(previous id)`: the id and name of the next book, or
// nothing for the end; every other request with the user id.
class BookServer {
 public:
  using Next = std::function<std::optional<std::pair<uint32_t, std::string>>(uint32_t)>;
  // The answer function is set before connecting, so requests made while connecting are already
  // served. It holds `this`, so the object must stay where it was built.
  explicit BookServer(Next next) {
    server_.setAnswer([this, next](const FaxPacket& rq) -> std::optional<FaxPacket> {
      if (rq.function() != 50) return replyTo(rq, kUser);
      ScanRecord in;
      std::memcpy(in.data(), rq.payload(), in.kSize);
      // The request is recorded before the answer is chosen, so the scan that meets the end of the
      // list is counted too.
      scans.push_back(in);
      ScanRecord out;
      if (auto book = next(in.objectId())) {
        out.setObjectId(book->first);
        out.setName(book->second);
      } else {
        // The end is told twice in the record: by the missing id and by the end flag.
        out.setObjectId(api::kNoObject);
        out.setEndFlag(1);
      }
      FaxPacket reply = replyTo(rq, kUser, out.kSize);
      std::memcpy(reply.payload(), out.data(), out.kSize);
      return reply;
    });
    // EXPECT is used because a constructor cannot hold the ASSERT macros, which return a
    // value-less result from the function around them.
    EXPECT_TRUE(rig_.connect(kServerSocket));
  }
  std::vector<ScanRecord> scans;

 private:
  FakeServer server_;
  ClientRig rig_{server_};
};

TEST(BookList, PersonalBookThenTheSharedBooksInTheServersOrder) {
  std::map<uint32_t, std::string> books = {{0x50000001, "Kunden"},
                                           {0x50000007, std::string(60, 'x')}};
  // The map is ordered by id, so upper_bound gives the book after the one named; kNoObject asks
  // for the first.
  BookServer server([&](uint32_t after) -> std::optional<std::pair<uint32_t, std::string>> {
    auto it = after == api::kNoObject ? books.begin() : books.upper_bound(after);
    if (it == books.end()) return std::nullopt;
    return *it;
  });
  std::vector<BookItem> list = ReadBookList();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].name, "(Persönlich)"_cp);
  EXPECT_EQ(list[0].id, kUser);
  EXPECT_EQ(list[1].name, "Kunden");
  EXPECT_EQ(list[2].name, std::string(47, 'x'));
  EXPECT_EQ(list[2].id, 0x50000007u);
  // Two books need three scans: from the start, after 50000001h, and after 50000007h, which gets
  // the end.
  ASSERT_EQ(server.scans.size(), 3u);
  EXPECT_EQ(server.scans[0].objectId(), api::kNoObject);
  EXPECT_EQ(server.scans[0].endFlag(), 0u);
  EXPECT_EQ(server.scans[0].name(), "");
  EXPECT_EQ(server.scans[1].objectId(), 0x50000001u);
  EXPECT_EQ(server.scans[2].objectId(), 0x50000007u);
  // Positions count from 1, so index 2 is position 3. An id not in the list falls back to position
  // 1, the personal book.
  EXPECT_EQ(BookPosition(list, 0x50000007), 3);
  EXPECT_EQ(BookPosition(list, 0x12345678), 1);
}

TEST(BookList, ServerRepeatingABookEndsTheList) {
  BookServer server([](uint32_t) { return std::make_pair(0x50000001u, std::string("Kunden")); });
  std::vector<BookItem> list = ReadBookList();
  // The second scan returns the id just received. It is not added again and no third scan follows,
  // which leaves the personal book and one shared book.
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1].name, "Kunden");
  EXPECT_EQ(server.scans.size(), 2u);
}

TEST(BookList, ServerThatNeverEndsStopsAtTheListLimit) {
  // The ids rise 1, 2, 3 and so on, so the check for a repeated book cannot stop the reading; only
  // the limit does. The personal book counts towards kMaxEntries.
  BookServer server([](uint32_t after) {
    return std::make_pair(after == api::kNoObject ? 1u : after + 1, std::string("B"));
  });
  std::vector<BookItem> list = ReadBookList();
  EXPECT_EQ(list.size(), static_cast<size_t>(kMaxEntries));
}

}  // namespace
}  // namespace lx::sending
