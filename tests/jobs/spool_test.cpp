// The spool watch on a real directory: files closed after writing and files moved in are
// reported, and a burst of job files through the watch gives each exactly one job.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <set>

#include "engine_fixture.h"
#include "server/jobs/spool_watch.h"

namespace lx::jobs::test {
namespace {

// The temporary name counts too: writeBytes closes B.TMP before the rename, so that file is
// reported once for the closing and again as B.JOB for the move.
TEST(SpoolWatchTest, ReportsClosedAndMovedInFiles) {
  TempDir dir;
  std::string error;
  auto watch = SpoolWatch::open(dir.path(), error);
  ASSERT_TRUE(watch) << error;
  int fd = ::open((dir.path() / "A.JOB").c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, "x", 1), 1);
  bool overflow = false;
  EXPECT_TRUE(watch->take(overflow).empty());  // still open
  ::close(fd);
  writeBytes(dir.path() / "B.TMP", "y");
  std::filesystem::rename(dir.path() / "B.TMP", dir.path() / "B.JOB");
  // Waits up to a second for the descriptor to become readable, so that a late event does not fail
  // the test.
  pollfd p{watch->fd(), POLLIN, 0};
  ASSERT_EQ(::poll(&p, 1, 1000), 1);
  auto names = watch->take(overflow);
  EXPECT_FALSE(overflow);
  // Compared as a set, because neither the order nor a repeated name matters here.
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()),
            (std::set<std::string>{"A.JOB", "B.TMP", "B.JOB"}));
  EXPECT_FALSE(SpoolWatch::open(dir.path() / "missing", error));
  EXPECT_FALSE(error.empty());
}

TEST_F(EngineTest, BurstThroughTheWatchGivesOneJobEach) {
  std::string error;
  auto watch = SpoolWatch::open(engine_->spoolDir(), error);
  ASSERT_TRUE(watch) << error;
  constexpr int kFiles = 50;
  for (int i = 0; i < kFiles; ++i)
    writeJob("@@NUMMER " + std::to_string(1000 + i) + "@@\r\nText " + std::to_string(i) + "\r\n");
  bool overflow = false;
  for (const std::string& name : watch->take(overflow)) engine_->takeJobFile(name);
  // After an overflow the names taken may be incomplete, so a scan of the directory has to find
  // the rest.
  if (overflow) engine_->scanSpool();
  auto jobs = rows(api::kJobList);
  ASSERT_EQ(jobs.size(), static_cast<size_t>(kFiles));
  // Fifty rows could still hold one job twice and miss another; fifty different numbers rule that
  // out.
  std::set<std::string> numbers;
  for (const auto& job : jobs) numbers.insert(job.entry.number());
  EXPECT_EQ(numbers.size(), static_cast<size_t>(kFiles));
  // Taking a job must also remove its file from the spool.
  EXPECT_TRUE(std::filesystem::is_empty(engine_->spoolDir()));
}

}  // namespace
}  // namespace lx::jobs::test
