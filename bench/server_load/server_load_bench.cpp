// Load on one real lxserver over loopback: N workstations at once, each a process of its
// own (the front end's connection state is one per process) with its own station, NET.CFG,
// password file, login and user. Each opens its receive journal of 1,000 entries (request
// 81, then request 32 until a reply holds no number) and pages through it, one screen page
// of list lines (request 31) after the other, without pauses. Figures: the round trip of
// every request (median, 99th percentile), loading and one page per workstation, and the
// requests per second the server answers meanwhile.
//
// Entry numbers are 16-bit per journal kind for the whole server, so 250 users cannot own
// 1,000 entries each. The users form departments (groups) of ten; every user sees the 900
// entries of its department and 100 of its own, interleaved in time: 47,500 entries in all.
#include <benchmark/benchmark.h>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "frontend/api/catalogue.h"
#include "frontend/api/connection.h"
#include "frontend/api/records.h"
#include "frontend/api/server_lookup.h"
#include "platform/ipx/address.h"
#include "platform/netware/station.h"
#include "platform/pc/clock.h"
#include "platform/pc/machine.h"
#include "server/core/bindery.h"
#include "server/faxapi/journal_store.h"
#include "server/store/store.h"
#include "tests/api/live_server.h"

namespace {

using namespace lx;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kMaxUsers = 250;
constexpr int kDepartmentSize = 10;
constexpr int kJournalEntries = 1000;  // what each user sees
constexpr int kOwnEvery = 10;          // every tenth entry of a journal is the user's own
constexpr int kPageLines = 18;         // list lines of one screen page
constexpr uint16_t kKind = api::kReceiveJournal;
constexpr uint16_t kFilter = api::kFilterFaulty | api::kFilterCorrect;
constexpr int kParallelLogins = 2;  // key derivations at once (64 MiB each)
constexpr int kLoginTimeoutMs = 120000;

constexpr size_t kMaxSamples = 1 + kJournalEntries / 256 + 2 + kJournalEntries;
constexpr size_t kMaxPages = (kJournalEntries + kPageLines - 1) / kPageLines;

struct Sample {
  uint16_t function = 0;
  uint32_t micros = 0;      // round trip
  uint32_t doneMicros = 0;  // since the start signal
};

// What one workstation reports, in memory shared with the benchmark.
struct Slot {
  int status = 0;  // kDone or the step that failed
  uint32_t samples = 0;
  uint32_t pages = 0;
  uint32_t entries = 0;        // entry numbers collected
  uint32_t badLines = 0;       // list lines that were not the user's entries
  uint32_t strayReplies = 0;   // replies of another function than the request's
  uint16_t strayFunction = 0;  // the last of them: its function, status, sender's port
  uint16_t strayStatus = 0;
  uint16_t straySender = 0;
  uint16_t pendingFunction = 0;  // the request that has not been answered yet
  uint32_t pendingSince = 0;     // its start, microseconds after the start signal
  uint32_t loadMicros = 0;
  uint64_t cpuMicros = 0;  // the workstation's own CPU time while it ran
  Sample sample[kMaxSamples];
  uint32_t pageMicros[kMaxPages];
};

struct Shared {
  int64_t startNanos = 0;  // steady clock, the same in every process
  Slot slots[kMaxUsers];
};

// Workstations of the large run: LX_LOAD_WORKSTATIONS (10..250, a multiple of 10),
// default 250. Only that many users are created.
int users() {
  static const int count = [] {
    const char* text = std::getenv("LX_LOAD_WORKSTATIONS");
    int n = text ? std::atoi(text) : kMaxUsers;
    if (n < kDepartmentSize || n > kMaxUsers || n % kDepartmentSize != 0) {
      std::fprintf(stderr, "LX_LOAD_WORKSTATIONS must be 10..250, a multiple of 10\n");
      std::exit(2);
    }
    return n;
  }();
  return count;
}
int departments() {
  return users() / kDepartmentSize;
}

enum Status { kDone = 1, kNoStation = 2, kNoFaxServer = 3, kNoReply = 11 };

std::string userName(int i) {
  char name[16];
  std::snprintf(name, sizeof name, "WS%03d", i + 1);
  return name;
}
std::string departmentName(int d) {
  char name[16];
  std::snprintf(name, sizeof name, "DEPT%02d", d + 1);
  return name;
}

// Runs lxserver with `args`, its output appended to `log`; the exit code.
int runServerTool(const std::vector<std::string>& args, const fs::path& log) {
  std::vector<std::string> words{std::string(LX_BIN_DIR) + "/lxserver"};
  words.insert(words.end(), args.begin(), args.end());
  pid_t pid = ::fork();
  if (pid == 0) {
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (out >= 0) {
      ::dup2(out, 1);
      ::dup2(out, 2);
    }
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The server with its users, departments and journals, and one workstation directory per
// user (NET.CFG naming the server and the login, PASSWORD mode 600).
class Office {
 public:
  Office() {
    std::string pattern = (fs::temp_directory_path() / "lx-load-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    root_ = pattern;
    auto begin = Clock::now();
    std::random_device random;
    for (int i = 0; i < users(); ++i) {
      fs::path ws = workstation(i);
      fs::create_directories(ws);
      std::ofstream(ws / "NET.CFG") << "SERVER = FS1 127.0.0.1:" << server_.port() << "\r\n"
                                    << "LOGIN NAME = " << userName(i) << "\r\n";
      fs::path password = ws / "PASSWORD";
      std::ofstream(password) << "pw-" << random() << "-" << i << "\n";
      ::chmod(password.c_str(), 0600);
      if (runServerTool({"user", "add", userName(i), "--password-file", password.string(), "--data",
                         server_.dataDir().string()},
                        root_ / "tool.log") != 0) {
        std::fprintf(stderr, "lxserver user add %s failed (%s)\n", userName(i).c_str(),
                     (root_ / "tool.log").c_str());
        std::abort();
      }
    }
    auto created = Clock::now();
    seed();
    auto seeded = Clock::now();
    std::fprintf(stderr, "setup: %d users with lxserver user add in %.1f s, %d entries in %.1f s\n",
                 users(), seconds(created - begin), entriesStored_, seconds(seeded - created));
  }
  ~Office() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  fs::path workstation(int i) const { return root_ / userName(i); }
  const api::test::LiveServer& server() const { return server_; }
  static double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

  // The column text of the list line of an entry: its owner's name and a serial number.
  static std::string caption(const std::string& owner, int serial) {
    return owner + " " + std::to_string(serial);
  }

 private:
  // Departments as bindery groups, then the receive journal in the order the faxes came.
  void seed() {
    auto store = server::Store::open(server_.storeFile(), false);
    server::Bindery bindery(*store);
    std::vector<uint32_t> ids;
    for (int i = 0; i < users(); ++i) ids.push_back(bindery.find(server::kTypeUser, userName(i))->id);
    std::vector<uint32_t> groups;
    {
      server::Transaction tx(*store);
      for (int d = 0; d < departments(); ++d) {
        uint32_t group = bindery.create(server::kTypeGroup, departmentName(d), 0x00, 0x31);
        std::vector<uint8_t> members(128, 0);
        for (int m = 0; m < kDepartmentSize; ++m)
          ipx::writeBe32(&members[4 * m], ids[d * kDepartmentSize + m]);
        bindery.writeProperty(group, "GROUP_MEMBERS", 0x02, 0x31, members);
        groups.push_back(group);
      }
      tx.commit();
    }
    faxapi::JournalStore journals(*store);
    server::Transaction tx(*store);
    int64_t first = std::time(nullptr) - int64_t{kJournalEntries} * 600;
    auto add = [&](uint32_t owner, const std::string& name, int serial) {
      faxapi::JournalRow row;
      row.kind = kKind;
      row.owner = owner;
      row.created = first + int64_t{serial} * 600;
      row.entry.setCsid(caption(name, serial));
      row.entry.setPages(static_cast<uint16_t>(1 + serial % 12));
      row.entry.setLine(static_cast<uint8_t>(1 + serial % 4));
      row.entry.setFaxFile("FS1\\SYS:LUMAREX\\IN\\IMG\\R" + std::to_string(entriesStored_));
      if (journals.add(row) == 0) std::abort();
      ++entriesStored_;
    };
    for (int serial = 0; serial < kJournalEntries; ++serial) {
      if (serial % kOwnEvery == kOwnEvery - 1) {
        for (int i = 0; i < users(); ++i) add(ids[i], userName(i), serial);
      } else {
        for (int d = 0; d < departments(); ++d) add(groups[d], departmentName(d), serial);
      }
    }
    tx.commit();
  }

  api::test::LiveServer server_;
  fs::path root_;
  int entriesStored_ = 0;
};

Office& office() {
  static Office instance;
  return instance;
}

// ---- one workstation (a forked process) ----

Slot* gSlot = nullptr;
int gReadyFd = -1;

[[noreturn]] void endWorkstation(int status) {
  gSlot->status = status;
  if (gReadyFd >= 0) {
    char byte = 'F';
    (void)!::write(gReadyFd, &byte, 1);
  }
  ::_exit(status);
}

// The catalogue's exit path: no reply after the retransmissions.
void noReply(int) {
  endWorkstation(kNoReply);
}

uint64_t cpuMicros() {
  rusage u{};
  ::getrusage(RUSAGE_SELF, &u);
  auto us = [](const timeval& t) { return uint64_t(t.tv_sec) * 1000000 + uint64_t(t.tv_usec); };
  return us(u.ru_utime) + us(u.ru_stime);
}

uint32_t micros(Clock::duration d) {
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::microseconds>(d).count());
}

[[noreturn]] void runWorkstation(int index, const Shared& shared, Slot& slot, int readyFd,
                                 int startFd) {
  gSlot = &slot;
  gReadyFd = readyFd;
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  ::setenv("LX_WORKSTATION", office().workstation(index).c_str(), 1);
  pc::machine().reset(std::make_unique<pc::RealClock>());
  api::setExitPath(noReply);

  // The session start of the front end: station and login, server lookup, session.
  std::string error;
  netware::Station* station = netware::processStation(&error);
  if (station && !station->warnings().empty()) error = station->warnings().front();
  if (!station || !error.empty()) {
    std::fprintf(stderr, "%s: %s\n", userName(index).c_str(), error.c_str());
    endWorkstation(kNoStation);
  }
  api::installIpxDriver(&station->ipx());
  api::installNetWareShell(&station->shell());
  if (!api::Connect(api::test::LiveServer::kFaxName)) endWorkstation(kNoFaxServer);
  api::OpenSession();
  api::WhoAmI();
  api::GetUserRights();
  char byte = 'R';
  if (::write(readyFd, &byte, 1) != 1) ::_exit(kNoStation);
  while (::read(startFd, &byte, 1) > 0) {
  }
  ::close(startFd);
  gReadyFd = -1;
  // The wait above ran outside the machine's host wait: bring the BIOS tick count up to
  // date, as a program's own waits would, before the reply timeouts count from it.
  pc::machine().host.runDue();

  Clock::time_point origin{std::chrono::nanoseconds(shared.startNanos)};
  uint64_t cpuBefore = cpuMicros();
  auto timed = [&](uint16_t function, auto&& request) {
    auto begin = Clock::now();
    slot.pendingFunction = function;
    slot.pendingSince = micros(begin - origin);
    request();
    auto end = Clock::now();
    slot.pendingFunction = 0;
    if (const api::Connection& c = api::connection(); c.reply.function() != function) {
      ++slot.strayReplies;
      slot.strayFunction = c.reply.function();
      slot.strayStatus = c.reply.status();
      slot.straySender = ipx::readBe16(&c.receiveBlock.immediateAddress[4]);
    }
    if (slot.samples < kMaxSamples)
      slot.sample[slot.samples++] = {function, micros(end - begin), micros(end - origin)};
  };

  // Opening the journal: the user's name for the title, then the entry numbers.
  auto loadBegin = Clock::now();
  std::string name;
  timed(81, [&] { name = api::WhoAmI().name; });
  std::vector<uint16_t> entries;
  std::array<uint16_t, api::kDataMax / 2> numbers{};
  uint32_t cursor = 0;
  for (bool first = true;; first = false) {
    api::EntryNumbersReply reply;
    timed(32, [&] { reply = api::ReadEntryNumbers(kKind, kFilter, cursor, numbers); });
    if (first && reply.total == 0) break;
    for (size_t i = 0; i < std::min<size_t>(reply.count, numbers.size()); ++i)
      if (numbers[i] != 0xFFFF) entries.push_back(numbers[i]);
    if (reply.count == 0) break;
  }
  slot.loadMicros = micros(Clock::now() - loadBegin);
  slot.entries = static_cast<uint32_t>(entries.size());

  // Paging: each page fetches the list lines it shows.
  std::string department = departmentName(index / kDepartmentSize) + " ";
  for (size_t top = 0; top < entries.size(); top += kPageLines) {
    auto pageBegin = Clock::now();
    for (size_t i = top; i < std::min(top + kPageLines, entries.size()); ++i) {
      api::JournalListRecord line;
      timed(31, [&] { api::ReadListLine(kKind, entries[i], line); });
      std::string caption = line.column1();
      if (api::connection().reply.status() != 0 ||
          (caption.rfind(name + " ", 0) != 0 && caption.rfind(department, 0) != 0))
        ++slot.badLines;
    }
    if (slot.pages < kMaxPages) slot.pageMicros[slot.pages++] = micros(Clock::now() - pageBegin);
  }
  slot.cpuMicros = cpuMicros() - cpuBefore;
  slot.status = kDone;
  api::CloseSession();
  ::_exit(0);
}

// ---- the benchmark ----

double loadAverage() {
  double load = -1;
  if (FILE* f = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(f, "%lf", &load) != 1) load = -1;
    std::fclose(f);
  }
  return load;
}

// CPU seconds of the lxserver process that this process started.
double serverCpuSeconds() {
  double total = -1;
  DIR* proc = ::opendir("/proc");
  if (!proc) return total;
  while (dirent* e = ::readdir(proc)) {
    if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
    std::ifstream in(std::string("/proc/") + e->d_name + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t open = text.find('('), close = text.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    if (text.substr(open + 1, close - open - 1) != "lxserver") continue;
    // After the name: state, ppid, ..., utime (field 14) and stime (15).
    std::vector<std::string> fields;
    size_t at = close + 2;
    while (at < text.size() && fields.size() < 13) {
      size_t space = text.find(' ', at);
      fields.push_back(text.substr(at, space - at));
      at = space == std::string::npos ? text.size() : space + 1;
    }
    if (fields.size() < 13 || std::stol(fields[1]) != ::getpid()) continue;
    total =
        double(std::stoull(fields[11]) + std::stoull(fields[12])) / double(::sysconf(_SC_CLK_TCK));
  }
  ::closedir(proc);
  return total;
}

// Datagrams the kernel dropped at the loopback UDP socket of `port` (its receive buffer
// was full).
long socketDrops(uint16_t port) {
  std::ifstream in("/proc/net/udp");
  std::string line;
  char local[16];
  std::snprintf(local, sizeof local, "0100007F:%04X", port);
  while (std::getline(in, line)) {
    if (line.find(local) == std::string::npos) continue;
    size_t end = line.find_last_not_of(' ');
    size_t begin = line.find_last_of(' ', end);
    return std::stol(line.substr(begin + 1, end - begin));
  }
  return -1;
}

template <typename T>
double percentile(std::vector<T>& v, double p) {
  if (v.empty()) return 0;
  size_t k = static_cast<size_t>(p * double(v.size() - 1));
  std::nth_element(v.begin(), v.begin() + static_cast<long>(k), v.end());
  return double(v[k]);
}

void stopAll(const std::vector<pid_t>& pids) {
  for (pid_t pid : pids) ::kill(pid, SIGKILL);
  for (pid_t pid : pids) ::waitpid(pid, nullptr, 0);
}

void BM_Workstations(benchmark::State& state) {
  const int stations = static_cast<int>(state.range(0));
  office();
  void* memory =
      ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return state.SkipWithError("mmap failed");
  Shared& shared = *new (memory) Shared();
  int ready[2], start[2];
  if (::pipe2(ready, O_CLOEXEC) != 0 || ::pipe2(start, O_CLOEXEC) != 0)
    return state.SkipWithError("pipe failed");

  // Logins, a few at a time: each derives its key with 64 MiB.
  auto loginBegin = Clock::now();
  std::vector<pid_t> pids;
  int readyCount = 0;
  std::string failure;
  std::fflush(stdout);
  std::fflush(stderr);
  while (readyCount < stations && failure.empty()) {
    while (static_cast<int>(pids.size()) < stations &&
           static_cast<int>(pids.size()) - readyCount < kParallelLogins) {
      int index = static_cast<int>(pids.size());
      pid_t pid = ::fork();
      if (pid == 0) {
        ::close(ready[0]);
        ::close(start[1]);
        runWorkstation(index, shared, shared.slots[index], ready[1], start[0]);
      }
      if (pid < 0) {
        failure = "fork failed";
        break;
      }
      pids.push_back(pid);
    }
    pollfd p{ready[0], POLLIN, 0};
    char byte = 0;
    if (::poll(&p, 1, kLoginTimeoutMs) != 1 || ::read(ready[0], &byte, 1) != 1)
      failure = "a workstation did not log in in time";
    else if (byte != 'R')
      failure = "a workstation failed to start";
    else
      ++readyCount;
  }
  ::close(ready[1]);
  ::close(start[0]);
  if (!failure.empty()) {
    stopAll(pids);
    ::close(ready[0]);
    ::close(start[1]);
    return state.SkipWithError(failure.c_str());
  }
  double loginSeconds = Office::seconds(Clock::now() - loginBegin);

  double load = loadAverage();
  double serverCpu = 0;
  double wallSeconds = 0;
  long drops = 0;
  int failed = 0;
  for (auto _ : state) {
    double serverBefore = serverCpuSeconds();
    long dropsBefore = socketDrops(office().server().port());
    auto begin = Clock::now();
    shared.startNanos = std::chrono::nanoseconds(begin.time_since_epoch()).count();
    ::close(start[1]);  // every workstation starts at once
    for (size_t i = 0; i < pids.size(); ++i) {
      int status = 0;
      ::waitpid(pids[i], &status, 0);
      const Slot& s = shared.slots[i];
      bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
      if (!ok) ++failed;
      if (!ok || s.entries != kJournalEntries || s.strayReplies)
        std::fprintf(stderr,
                     "%s: exit %d signal %d, status %d, %u entries, %u requests, %u stray "
                     "replies (function %u status %04X from port %u), last request %u took %u us, "
                     "done at %u ms, pending %u since %u ms\n",
                     userName(static_cast<int>(i)).c_str(),
                     WIFEXITED(status) ? WEXITSTATUS(status) : -1,
                     WIFSIGNALED(status) ? WTERMSIG(status) : 0, s.status, s.entries, s.samples,
                     s.strayReplies, s.strayFunction, s.strayStatus, s.straySender,
                     s.samples ? s.sample[s.samples - 1].function : 0,
                     s.samples ? s.sample[s.samples - 1].micros : 0,
                     s.samples ? s.sample[s.samples - 1].doneMicros / 1000 : 0, s.pendingFunction,
                     s.pendingSince / 1000);
    }
    wallSeconds = Office::seconds(Clock::now() - begin);
    serverCpu = serverCpuSeconds() - serverBefore;
    drops = socketDrops(office().server().port()) - dropsBefore;
  }
  ::close(ready[0]);

  std::vector<uint32_t> all, numbers, lines, pages, loads;
  uint32_t lastDone = 0, firstFinished = UINT32_MAX;
  uint64_t clientCpu = 0;
  long gaveUp = 0, badLines = 0, shortJournals = 0, stray = 0, slow = 0;
  for (int i = 0; i < stations; ++i) {
    const Slot& s = shared.slots[i];
    if (s.status == kNoReply) ++gaveUp;
    if (s.status == kDone) {
      if (s.entries != kJournalEntries) ++shortJournals;
      clientCpu += s.cpuMicros;
      loads.push_back(s.loadMicros);
      pages.insert(pages.end(), s.pageMicros, s.pageMicros + s.pages);
      if (s.entries == kJournalEntries)
        firstFinished = std::min(firstFinished, s.sample[s.samples - 1].doneMicros);
    }
    badLines += s.badLines;
    stray += s.strayReplies;
    for (uint32_t k = 0; k < s.samples; ++k) {
      const Sample& sample = s.sample[k];
      all.push_back(sample.micros);
      if (sample.function == 32) numbers.push_back(sample.micros);
      if (sample.function == 31) lines.push_back(sample.micros);
      if (sample.micros > 1000000) ++slow;
      lastDone = std::max(lastDone, sample.doneMicros);
    }
  }
  long whileAll = 0;
  for (int i = 0; i < stations; ++i)
    for (uint32_t k = 0; k < shared.slots[i].samples; ++k)
      if (shared.slots[i].sample[k].doneMicros <= firstFinished) ++whileAll;
  double requests = double(all.size());
  ::munmap(memory, sizeof(Shared));
  if (failed > gaveUp) return state.SkipWithError("a workstation failed (see above)");

  state.counters["requests"] = requests;
  state.counters["p50_us"] = percentile(all, 0.5);
  state.counters["p99_us"] = percentile(all, 0.99);
  state.counters["max_ms"] = percentile(all, 1.0) / 1000;
  state.counters["numbers_p99_us"] = percentile(numbers, 0.99);
  state.counters["lines_p99_us"] = percentile(lines, 0.99);
  state.counters["load_p50_ms"] = percentile(loads, 0.5) / 1000;
  state.counters["load_p99_ms"] = percentile(loads, 0.99) / 1000;
  state.counters["page_p50_ms"] = percentile(pages, 0.5) / 1000;
  state.counters["page_p99_ms"] = percentile(pages, 0.99) / 1000;
  state.counters["req_per_s"] = requests / (double(lastDone) / 1e6);
  state.counters["all_busy_req_per_s"] =
      firstFinished == UINT32_MAX ? 0 : double(whileAll) / (double(firstFinished) / 1e6);
  state.counters["over_1s"] = double(slow);
  state.counters["server_cpu_pct"] = 100 * serverCpu / wallSeconds;
  state.counters["clients_cpu_pct"] = 100 * (double(clientCpu) / 1e6) / wallSeconds;
  state.counters["login_s"] = loginSeconds;
  state.counters["server_cpu_us_per_req"] = serverCpu * 1e6 / requests;
  state.counters["server_drops"] = double(drops);
  state.counters["gave_up"] = double(gaveUp);
  state.counters["short_journals"] = double(shortJournals);
  state.counters["stray_replies"] = double(stray);
  state.counters["wrong_lines"] = double(badLines);
  state.counters["load1"] = load;
}
BENCHMARK(BM_Workstations)
    ->ArgName("workstations")
    ->Apply([](benchmark::internal::Benchmark* b) { b->Arg(1)->Arg(users()); })
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
