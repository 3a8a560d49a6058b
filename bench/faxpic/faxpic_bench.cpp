// Decodes a text, a noise and a stripes page (full A4 pages of 1143 lines made by
// pbmtog3): in process with the lookup and the linear search, and as whole processes,
// faxpic against netpbm's g3topbm on the same page files in the same run.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "tests/faxpic/fax_testkit.h"
#include "faxpic/page_converter.h"

extern char** environ;

namespace {

using namespace lx::faxpic;
using namespace lx::faxpic::testkit;

constexpr int kPageLines = 1143;

Bitmap benchPage(const std::string& name) {
  if (name == "noise") return noisePage(kPageLines, 3);
  if (name == "stripes") return stripesPage(kPageLines);
  std::string text;
  for (int line = 0; text.size() < 12000; ++line)
    text += "Zeile " + std::to_string(line) +
            ": Sehr geehrte Damen und Herren, anbei die Unterlagen zu Ihrer Anfrage vom "
            "12. Dezember, mit freundlichen Gruessen.\n";
  Bitmap page = textPage(text);
  page.resize(kPageLines, whiteLine());
  return page;
}

// The page's MH data, and its page file and MH file in a directory kept for the run.
struct BenchFiles {
  Bytes mh;
  std::filesystem::path dir;
};

const BenchFiles& files(const std::string& name) {
  static TempDir dir;
  static std::map<std::string, BenchFiles> made;
  auto it = made.find(name);
  if (it != made.end()) return it->second;
  BenchFiles f;
  f.dir = dir.path() / name;
  std::filesystem::create_directories(f.dir);
  f.mh = pbmtog3(benchPage(name)).value_or(Bytes{});
  writeFile(f.dir / "PAGE.001", pageFile(f.mh));
  writeFile(f.dir / "page.g3", f.mh);
  return made.emplace(name, f).first->second;
}

void setRates(benchmark::State& state, size_t bytes, uint64_t lines) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.counters["lines/s"] =
      benchmark::Counter(static_cast<double>(state.iterations() * lines), benchmark::Counter::kIsRate);
}

void decodePage(benchmark::State& state, const std::string& name, MhSearch search) {
  const Bytes& mh = files(name).mh;
  if (mh.empty()) return state.SkipWithError("pbmtog3 is not installed");
  uint64_t lines = 0;
  for (auto _ : state) {
    MhMemorySource source(mh);
    MhDecoder decoder(source, search);
    lines = 0;
    while (!decoder.atEnd()) {
      decoder.decodeLine();
      ++lines;
    }
    benchmark::DoNotOptimize(decoder.workingLine());
  }
  setRates(state, mh.size(), lines);
}

void convertPage(benchmark::State& state, const std::string& name) {
  const Bytes& mh = files(name).mh;
  if (mh.empty()) return state.SkipWithError("pbmtog3 is not installed");
  size_t pcxSize = 0;
  for (auto _ : state) pcxSize = convertPageToPcx(mh).size();
  state.counters["pcx_bytes"] = static_cast<double>(pcxSize);
  setRates(state, mh.size(), kPageLines);
}

// Runs a program in `dir` with its output to /dev/null; false when it fails.
bool runProcess(const std::vector<std::string>& argv, const std::filesystem::path& dir,
                const std::string& stdoutPath) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  posix_spawn_file_actions_addopen(&actions, 1, stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  return rc == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void processFaxpic(benchmark::State& state, const std::string& name) {
  const BenchFiles& f = files(name);
  if (f.mh.empty()) return state.SkipWithError("pbmtog3 is not installed");
  std::string program = std::string(LX_BIN_DIR) + "/faxpic";
  for (auto _ : state)
    if (!runProcess({program, "PAGE", "PAGE.PCX"}, f.dir, "/dev/null"))
      return state.SkipWithError("faxpic failed");
  setRates(state, f.mh.size(), kPageLines);
}

void processG3topbm(benchmark::State& state, const std::string& name) {
  const BenchFiles& f = files(name);
  if (f.mh.empty()) return state.SkipWithError("pbmtog3 is not installed");
  for (auto _ : state)
    if (!runProcess({"g3topbm", "page.g3"}, f.dir, (f.dir / "page.pbm").string()))
      return state.SkipWithError("g3topbm failed");
  setRates(state, f.mh.size(), kPageLines);
}

void registerAll() {
  for (const char* page : {"text", "noise", "stripes"}) {
    std::string p = page;
    benchmark::RegisterBenchmark(("Decode/table/" + p).c_str(), decodePage, p, MhSearch::Table);
    benchmark::RegisterBenchmark(("Decode/linear/" + p).c_str(), decodePage, p, MhSearch::Linear);
    benchmark::RegisterBenchmark(("ConvertToPcx/" + p).c_str(), convertPage, p);
    benchmark::RegisterBenchmark(("Process/faxpic/" + p).c_str(), processFaxpic, p)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Process/g3topbm/" + p).c_str(), processG3topbm, p)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
  }
}

}  // namespace

int main(int argc, char** argv) {
  registerAll();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
