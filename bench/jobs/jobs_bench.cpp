// Speed of the job path: setting and coding one full text page; the time from a closed
// job file to its job list entry; a burst of 1,000 job files through the spool watch.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <stdlib.h>

#include <cstdio>
#include <fstream>

#include "server/core/schema.h"
#include "server/faxapi/schema.h"
#include "server/jobs/job_engine.h"
#include "server/jobs/page_file.h"
#include "server/jobs/spool_watch.h"

namespace {

using namespace lx;
namespace fs = std::filesystem;

// Measures the job engine on a scratch directory and store that a Bench sets up and removes again.
// One benchmark renders and codes a page; the other two write job files with Bench::job() and hand
// the names reported by SpoolWatch to takeJobFile(), then check the job list count against the
// files written. The watch is opened before the first file is written, since it reports events and
// not what already lies there. NoDirectory stands in for the users and groups, with one fixed name
// and no rights.
class NoDirectory : public faxapi::Directory {
 public:
  std::optional<std::string> objectName(uint32_t) override { return "BENCH"; }
  std::vector<faxapi::DirectoryObject> groups() override { return {}; }
  std::vector<faxapi::DirectoryObject> users() override { return {}; }
  std::vector<uint32_t> groupsOf(uint32_t) override { return {}; }
  uint16_t rights(uint32_t) override { return 0; }
};

std::vector<std::string> fullPage() {
  std::vector<std::string> lines;
  for (int row = 0; row < 65; ++row) {
    std::string line;
    // The literal is split after \xe1 because a hex escape would take the following e as a further
    // digit. The phrase has 25 characters, so five of them make 125, cut to 104 below.
    while (line.size() < 104)
      line +=
          "Gr\x94\xe1"
          "e aus dem B\x81ro \xc4\xc4\xc5\xc4\xc4 ";
    lines.push_back(line.substr(0, 104));
  }
  return lines;
}

struct Bench {
  Bench() {
    std::string pattern = (fs::temp_directory_path() / "lxjobs-bench-XXXXXX").string();
    dir = ::mkdtemp(pattern.data());
    // Both schemas must be in the store before the engine starts on it.
    store = server::Store::open(dir / "lxserver.db", true);
    server::createCoreSchema(*store);
    faxapi::createSchema(*store);
    engine = std::make_unique<jobs::JobEngine>(
        *store, directory, jobs::EngineConfig{"FS1", dir / "SYS"},
        jobs::EngineHooks{[] { return int64_t{1766235600}; }, {}, {}});
    if (!engine->start().empty()) throw std::runtime_error("engine start");
  }
  // The engine works on the store, so it goes first, and both are gone before their files are
  // removed. The error code keeps remove_all() from throwing in a destructor.
  ~Bench() {
    engine.reset();
    store.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // Number 1000 gives J00003E8.JOB. The reservation is stored before the file exists, so the name
  // has its owner by the time the watch can report it. The stream is a temporary and closes the
  // file before the name is returned.
  std::string job(int n) {
    char name[16];
    std::snprintf(name, sizeof name, "J%07X.JOB", n);
    auto st =
        store->prepare("INSERT INTO fax_reservations (name, owner, reserved) VALUES (?1, 1, 0)");
    st.bind(1, std::string(name));
    st.run();
    std::ofstream(engine->spoolDir() / name, std::ios::binary)
        << "@@NUMMER 0711 " << n << "@@\r\n@@MELDUNG 2@@\r\nSehr geehrte Damen und Herren,\r\n"
        << "anbei unser Angebot Nr. " << n << ".\r\n";
    return name;
  }
  fs::path dir;
  NoDirectory directory;
  std::unique_ptr<server::Store> store;
  std::unique_ptr<jobs::JobEngine> engine;
};

void BM_RenderAndEncodePage(benchmark::State& state) {
  Bench b;
  auto lines = fullPage();
  for (auto _ : state) {
    auto pages = b.engine->renderText(lines);
    auto bytes = jobs::pageFileBytes(pages[0], {1, 1, "", 0});
    benchmark::DoNotOptimize(bytes.data());
  }
}
BENCHMARK(BM_RenderAndEncodePage)->Unit(benchmark::kMillisecond);

// From the close of a job file to its job list entry: the watch event and the intake.
void BM_ClosedJobFileToJobList(benchmark::State& state) {
  Bench b;
  std::string error;
  auto watch = jobs::SpoolWatch::open(b.engine->spoolDir(), error);
  int n = 0;
  for (auto _ : state) {
    b.job(++n);
    // Sleeps until the watch has an event, for one second at most, so the wake-up is part of the
    // measured time.
    pollfd p{watch->fd(), POLLIN, 0};
    ::poll(&p, 1, 1000);
    bool overflow = false;
    for (const auto& name : watch->take(overflow)) b.engine->takeJobFile(name);
  }
  if (faxapi::JournalStore(*b.store).count(api::kJobList) != static_cast<uint32_t>(n))
    state.SkipWithError("a job file was lost");
}
BENCHMARK(BM_ClosedJobFileToJobList)->Unit(benchmark::kMillisecond);

// 1,000 job files written at once, then taken through the watch: none lost or doubled.
void BM_BurstOf1000JobFiles(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Bench b;
    std::string error;
    auto watch = jobs::SpoolWatch::open(b.engine->spoolDir(), error);
    for (int i = 1; i <= 1000; ++i) b.job(i);
    state.ResumeTiming();
    bool overflow = false;
    for (const auto& name : watch->take(overflow)) b.engine->takeJobFile(name);
    // After an overflow the watch's names are no longer complete, so the spool directory itself is
    // read for the rest.
    if (overflow) b.engine->scanSpool();
    state.PauseTiming();
    // Fewer than 1,000 entries mean lost files and more mean doubled ones; a file left in the
    // spool was not taken.
    if (faxapi::JournalStore(*b.store).count(api::kJobList) != 1000 ||
        !fs::is_empty(b.engine->spoolDir()))
      state.SkipWithError("job files lost or doubled");
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BurstOf1000JobFiles)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
