// A fax through a real lxserver: the job file reserved and written as the front end does,
// then the job list, the send journal and the recipient's receive journal read through
// the request catalogue; the page files decode (g3topbm) and the PDF filter renders
// (pdftoppm) to the bitmap of the text.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "frontend/api/catalogue.h"
#include "frontend/api/connection.h"
#include "live_server.h"
#include "server/core/accounts.h"
#include "server/faxapi/service_store.h"
#include "server/jobs/job_tables.h"
#include "server/jobs/page_file.h"
#include "server/store/store.h"
#include "test_support.h"

namespace lx::jobs::test {
namespace {

namespace fs = std::filesystem;
using api::test::LiveServer;
using api::test::Station;

// server_ is declared before station_, so it is built first and destroyed last; the station never
// outlives the server it is logged in to.
class LiveJobs : public ::testing::Test {
 protected:
  // Order matters: the station logs in first, then the API connects and opens its session, and
  // only then is the user id known that the extension is mapped to.
  void SetUp() override {
    station_.emplace(server_.address(ipx::kFileServerSocket));
    ASSERT_TRUE(station_->login(LiveServer::kUser, api::test::kPassword));
    ASSERT_TRUE(api::Connect(LiveServer::kFaxName));
    ASSERT_TRUE(api::OpenSession());
    user_ = api::WhoAmI().userId;
    auto store = server::Store::open(server_.storeFile(), false);
    createJobSchema(*store);
    // With 1 s each for dialling and a page, a one-page fax takes about 2 s. That is long enough
    // to be seen in the job list and well inside the 10 s of polling.
    server::writeSetting(*store, "jobs.dial_seconds", "1");
    server::writeSetting(*store, "jobs.page_seconds", "1");
    setExtension(*store, "20", user_);
    faxapi::ServiceStore(*store).addFilter(0, "PDF");
  }
  void TearDown() override {
    // GoogleTest runs TearDown() even when an assertion in SetUp() failed, so there may be no
    // connection whose session could be closed. The session ends before its station goes.
    if (api::connection().ipx) api::CloseSession();
    station_.reset();
  }
  // The entries of a journal the user sees, once there are `count` (polled for 10 s).
  std::vector<uint16_t> entries(uint16_t kind, size_t count) {
    // After the time limit the list may still be too short, so callers must check its size. A
    // count of 0 is met by the first reading and gives a snapshot without waiting.
    std::vector<uint16_t> found;
    for (int i = 0; i < 500; ++i) {
      // Each round starts from the beginning and replaces the list, so entries are not collected
      // twice. One page of up to 256 numbers is read.
      uint32_t cursor = 0;
      std::array<uint16_t, 256> numbers{};
      api::EntryNumbersReply page = api::ReadEntryNumbers(kind, 3, cursor, numbers);
      found.assign(numbers.begin(), numbers.begin() + page.count);
      if (found.size() >= count) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return found;
  }
  static bool waitFor(const fs::path& file) {
    for (int i = 0; i < 500 && !fs::exists(file); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Asked once more after the loop, because the loop ends both on success and when the time is
    // up.
    return fs::exists(file);
  }

  LiveServer server_;
  std::optional<Station> station_;
  uint32_t user_ = 0;
};

TEST_F(LiveJobs, FaxToOwnNumberTravelsThroughAllThreeJournals) {
  api::PathBuffer path{};
  api::GetJobFilePath(path);
  api::ReserveJobFile(path);
  // The path buffer starts with a length byte: path[0] is the number of characters and the text
  // begins at path[1].
  std::string name(reinterpret_cast<const char*>(&path[1]), path[0]);
  ASSERT_EQ(name.rfind("FS1\\SYS:LUMAREX\\OUT\\API\\", 0), 0u) << name;
  // The API returns a server path. The test works on the host's file system, so it joins the last
  // part to the same directory under the server volume.
  fs::path file =
      server_.sysVolume() / "LUMAREX" / "OUT" / "API" / name.substr(name.rfind('\\') + 1);
  std::vector<std::string> body = {"Sehr geehrte Damen und Herren,", "",
                                   "dies ist ein Testfax an die eigene Nummer."};
  {
    // The inner block closes the stream, which writes the whole text out before the polling
    // starts. Until then the engine may meet the reserved file empty, and it leaves such a file
    // alone.
    std::ofstream job(file, std::ios::binary | std::ios::trunc);
    job << "@@NUMMER 0711 4711-20@@\r\n@@REF Testfax@@\r\n@@MELDUNG 2@@\r\n";
    for (const std::string& line : body) job << line << "\r\n";
  }
  // This reading has to catch the job before its call ends, which is why the polling interval of
  // 20 ms is far shorter than the call.
  auto jobs = entries(api::kJobList, 1);
  ASSERT_EQ(jobs.size(), 1u);
  api::JournalListRecord line;
  api::ReadListLine(api::kJobList, jobs[0], line);
  EXPECT_EQ(line.column1(), "0711 4711-20");

  auto sent = entries(api::kSendJournal, 1);
  ASSERT_EQ(sent.size(), 1u);
  api::ReadListLine(api::kSendJournal, sent[0], line);
  EXPECT_EQ(line.sendStatus(), 0);
  EXPECT_EQ(line.column3(), "Testfax");
  // A single look is enough here: the entry is in the send journal already, and the job must have
  // left the job list by then.
  EXPECT_TRUE(entries(api::kJobList, 0).empty());

  auto received = entries(api::kReceiveJournal, 1);
  ASSERT_EQ(received.size(), 1u);
  api::JournalEntry entry;
  api::ReadEntryRecord(api::kReceiveJournal, received[0], entry);
  // The extension 20 in the dialled number leads to the user it was mapped to in SetUp().
  EXPECT_EQ(entry.owner(), user_);
  EXPECT_EQ(entry.pages(), 1);
  EXPECT_EQ(entry.csid(), "+49 711 4711 0");
  std::string fax = entry.faxFile();
  fs::path page =
      server_.sysVolume() / "LUMAREX" / "IN" / "IMG" / (fax.substr(fax.rfind('\\') + 1) + ".001");
  auto data = readPage(page);
  ASSERT_TRUE(data);
  // Three short lines fit on one page, so the first bitmap is the whole fax. It is rendered here
  // independently of the server and serves as the reference for both checks below.
  PageBitmap expected = TextRenderer(serverFont()).render(body)[0];
  TempDir work;
  // Only the MH data goes to g3topbm, without the page file's own header, which that program does
  // not know.
  writeBytes(work.path() / "page.g3", std::string(data->mh.begin(), data->mh.end()));
  ASSERT_TRUE(runCommand("g3topbm " + (work.path() / "page.g3").string() + " > " +
                         (work.path() / "page.pbm").string() + " 2>/dev/null"));
  auto decoded = readPbm(work.path() / "page.pbm");
  ASSERT_TRUE(decoded);
  EXPECT_TRUE(*decoded == expected);

  api::PrintWithFilter(0, entry);  // PDF
  char pdfName[16];
  // E marks the receive journal, as S does the send journal: entry 1 gives E00001.PDF, 10
  // characters and the closing zero, which fits the 16.
  std::snprintf(pdfName, sizeof pdfName, "E%05u.PDF", received[0]);
  fs::path pdf = server_.sysVolume() / "LUMAREX" / "OUT" / "PRINT" / pdfName;
  ASSERT_TRUE(waitFor(pdf));
  // 864 and 432 dpi are four times 216 and 108; the 4 given to readPbm() brings the picture back
  // to the size of the fax.
  ASSERT_TRUE(runCommand("pdftoppm -mono -rx 864 -ry 432 " + pdf.string() + " " +
                         (work.path() / "print").string() + " 2>/dev/null"));
  auto rendered = readPbm(work.path() / "print-1.pbm", 4);
  ASSERT_TRUE(rendered);
  ASSERT_GE(rendered->size(), expected.size());
  // The printed page may have more lines than the fax, so only the leading lines are compared; the
  // size check above keeps the comparison in range.
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), rendered->begin()));
}

}  // namespace
}  // namespace lx::jobs::test
