/*
 * Sets up a job engine that tests drive by hand: store and settings are prepared first, then the
 * engine starts on a clock that reads now_. Job files come in through writeJob, runFor moves the
 * clock and ticks the engine, and rows and messages_ show the outcome.
 */
#include "engine_fixture.h"

#include "server/core/schema.h"
#include "server/faxapi/schema.h"

namespace lx::jobs::test {

std::optional<std::string> FakeDirectory::objectName(uint32_t id) {
  if (id == kAdler) return "ADLER";
  if (id == kBerg) return "BERG";
  if (id == kVerkauf) return "VERKAUF";
  return std::nullopt;
}

EngineTest::EngineTest() {
  store_ = server::Store::open(dir_.path() / "lxserver.db", true);
  store_->exec("PRAGMA synchronous=OFF");  // the tests need no durability, only speed
  server::createCoreSchema(*store_);
  faxapi::createSchema(*store_);
}

void EngineTest::SetUp() {
  setting("dial_seconds", "2");
  setting("page_seconds", "3");
  setting("redial_interval", "60");
  setting("redial_count", "2");
  // The hooks reach now_ and messages_ through this; engine_ is declared after both, so it is
  // destroyed before them.
  engine_ = std::make_unique<JobEngine>(
      *store_, directory_, EngineConfig{"FS1", dir_.path() / "SYS"},
      EngineHooks{
          [this] { return now_; },
          [this](uint32_t user, const std::string& text) { messages_.emplace_back(user, text); },
          {}});
  ASSERT_EQ(engine_->start(), "");
}

void EngineTest::setting(const std::string& name, const std::string& value) {
  ASSERT_TRUE(storeJobSetting(*store_, name, value)) << name;
}

std::filesystem::path EngineTest::sys(const std::string& relative) const {
  return dir_.path() / "SYS" / relative;
}

std::string EngineTest::writeJob(const std::string& text, uint32_t owner) {
  char name[16];
  // Seven hex digits after the J give an 8.3 name, the first being J0000001.JOB.
  std::snprintf(name, sizeof name, "J%07X.JOB", ++jobFiles_);
  auto st =
      store_->prepare("INSERT INTO fax_reservations (name, owner, reserved) VALUES (?1, ?2, ?3)");
  st.bind(1, std::string(name)).bind(2, owner).bind(3, now_);
  st.run();
  writeBytes(engine_->spoolDir() / name, text);
  return name;
}

void EngineTest::runFor(int64_t seconds) {
  int64_t end = now_ + seconds;
  engine_->tick();
  // Jumps from one due time to the next: at 100, with 10 seconds to run and a job due at 103, the
  // clock goes to 103, and to 104 if the job stays due. A due time of 0 ends the loop, and the
  // last tick falls exactly on end.
  for (int64_t due = engine_->nextDue(); due != 0 && due <= end && now_ < end;
       due = engine_->nextDue()) {
    now_ = std::max(now_ + 1, due);  // a paused job stays due: time goes on
    engine_->tick();
  }
  now_ = end;
  engine_->tick();
}

std::vector<faxapi::JournalRow> EngineTest::rows(uint16_t kind) {
  auto st = store_->prepare("SELECT number FROM fax_journal WHERE kind = ?1 ORDER BY number");
  st.bind(1, kind);
  std::vector<uint32_t> numbers;
  while (st.step()) numbers.push_back(static_cast<uint32_t>(st.columnInt(0)));
  faxapi::JournalStore journals(*store_);
  std::vector<faxapi::JournalRow> result;
  for (uint32_t n : numbers) result.push_back(*journals.find(kind, n));
  return result;
}

}  // namespace lx::jobs::test
