// Decodes a text, a noise and a stripes page (full A4 pages of 1143 lines made by
// pbmtog3): in process with the lookup and the linear search, and as whole processes,
// faxpic against netpbm's g3topbm on the same page files in the same run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "faxpic/page_converter.h"
#include "tests/faxpic/fax_testkit.h"

// Times the decoding of fax pages at three depths: the line decoder alone, the conversion to PCX
// in process, and whole programs started with posix_spawnp. files() makes a page's data when it is
// first asked for and keeps it, so all benchmarks of one page work on the same bytes. Empty MH
// data means the page could not be coded, and each benchmark then skips itself with an error.
// registerAll() must run before the benchmarks are started.
extern char** environ;

namespace {

using namespace lx::faxpic;
using namespace lx::faxpic::testkit;

constexpr int kPageLines = 1143;

Bitmap benchPage(const std::string& name) {
  if (name == "noise") return noisePage(kPageLines, 3);
  if (name == "stripes") return stripesPage(kPageLines);
  // Any name other than noise and stripes ends up here as the text page.
  std::string text;
  for (int line = 0; text.size() < 12000; ++line)
    text += "Zeile " + std::to_string(line) +
            ": Sehr geehrte Damen und Herren, anbei die Unterlagen zu Ihrer Anfrage vom "
            "12. Dezember, mit freundlichen Gruessen.\n";
  Bitmap page = textPage(text);
  // Cuts the page or fills it with white lines to exactly kPageLines, the count the conversion and
  // process benchmarks use for their line rate.
  page.resize(kPageLines, whiteLine());
  return page;
}

// The page's MH data, its page file on drive C: of a workstation kept for the run (as
// <NAME>.001) and its MH data as a file for g3topbm.
struct BenchFiles {
  Bytes mh;
  std::string dosName;
  std::filesystem::path g3;
};

const TempDir& workstation() {
  static TempDir dir;
  return dir;
}

const BenchFiles& files(const std::string& name) {
  // References into a std::map stay valid when more pages are added, so callers may keep what
  // files() returns. A page that failed is kept too and not tried again.
  static std::map<std::string, BenchFiles> made;
  auto it = made.find(name);
  if (it != made.end()) return it->second;
  BenchFiles f;
  std::filesystem::path driveC = workstation().path() / "C";
  std::filesystem::create_directories(driveC);
  // A failed pbmtog3 becomes empty data here, which is what the benchmarks test for.
  f.mh = pbmtog3(benchPage(name)).value_or(Bytes{});
  // toupper() is undefined for negative values, hence the cast to unsigned char first.
  for (char c : name) f.dosName += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  f.dosName = f.dosName.substr(0, 8);
  writeFile(driveC / (f.dosName + ".001"), pageFile(f.mh));
  f.g3 = workstation().path() / (name + ".g3");
  writeFile(f.g3, f.mh);
  return made.emplace(name, f).first->second;
}

// Takes the coded size and the line count of one page and multiplies both by the iterations: 100
// passes over 1143 lines are 114,300 lines, which kIsRate divides by the time.
void setRates(benchmark::State& state, size_t bytes, uint64_t lines) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(state.iterations() * lines),
                                                 benchmark::Counter::kIsRate);
}

void decodePage(benchmark::State& state, const std::string& name, MhSearch search) {
  const Bytes& mh = files(name).mh;
  if (mh.empty()) return state.SkipWithError("pbmtog3 is not installed");
  uint64_t lines = 0;
  for (auto _ : state) {
    // Decoding uses up the source, so each pass needs a new source and decoder.
    MhMemorySource source(mh);
    MhDecoder decoder(source, search);
    // Starts again for each pass, because setRates() expects the lines of one page and multiplies
    // them itself.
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

// Runs a program with its standard output to `stdoutPath`; false when it fails.
bool runProcess(const std::vector<std::string>& argv, const std::string& stdoutPath) {
  // Static because env holds a pointer into this string. The loop below leaves out an inherited
  // LX_WORKSTATION, so the child sees one value; 15 is the length of the name with its equals
  // sign.
  static const std::string wsVar = "LX_WORKSTATION=" + workstation().path().string();
  std::vector<char*> env = {const_cast<char*>(wsVar.c_str())};
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "LX_WORKSTATION=", 15) != 0) env.push_back(*e);
  env.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // These actions take effect in the child only, so the benchmark's own output stays where it was.
  posix_spawn_file_actions_addopen(&actions, 1, stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  // A name without a slash, such as g3topbm, is looked up in PATH, while faxpic comes with its
  // full path.
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  // The start is checked first, since pid means nothing if it failed. A child ended by a signal
  // counts as a failure, as does any exit status but 0.
  return rc == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

void processFaxpic(benchmark::State& state, const std::string& name) {
  const BenchFiles& f = files(name);
  if (f.mh.empty()) return state.SkipWithError("pbmtog3 is not installed");
  std::vector<std::string> argv = {std::string(LX_BIN_DIR) + "/faxpic", f.dosName,
                                   f.dosName + ".PCX"};
  // This run is not timed: it brings out a failure before the loop starts and leaves the program
  // and its page in the system's file cache.
  if (!runProcess(argv, "/dev/null")) return state.SkipWithError("faxpic failed");
  for (auto _ : state)
    if (!runProcess(argv, "/dev/null")) return state.SkipWithError("faxpic failed");
  setRates(state, f.mh.size(), kPageLines);
}

void processG3topbm(benchmark::State& state, const std::string& name) {
  const BenchFiles& f = files(name);
  if (f.mh.empty()) return state.SkipWithError("pbmtog3 is not installed");
  std::string out = (workstation().path() / (name + ".pbm")).string();
  for (auto _ : state)
    if (!runProcess({"g3topbm", f.g3.string()}, out)) return state.SkipWithError("g3topbm failed");
  setRates(state, f.mh.size(), kPageLines);
}

void registerAll() {
  for (const char* page : {"text", "noise", "stripes"}) {
    std::string p = page;
    benchmark::RegisterBenchmark(("Decode/table/" + p).c_str(), decodePage, p, MhSearch::Table);
    benchmark::RegisterBenchmark(("Decode/linear/" + p).c_str(), decodePage, p, MhSearch::Linear);
    benchmark::RegisterBenchmark(("ConvertToPcx/" + p).c_str(), convertPage, p);
    // The work happens in a child process, whose CPU time is not the benchmark's own, so wall time
    // is used.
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
