// Fax API figures against a real lxserver on loopback: the round trip of one request
// (median and 99th percentile), the requests per second one server answers to several
// stations at once, and reading a journal of 16,000 entry numbers.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>
#include <vector>

#include "frontend/api/catalogue.h"
#include "frontend/api/connection.h"
#include "frontend/api/packet.h"
#include "server/faxapi/journal_store.h"
#include "server/store/store.h"
#include "tests/api/live_server.h"

namespace {

using namespace lx;
using Clock = std::chrono::steady_clock;

// Measures the fax API through one LiveServer, built on first use and shared by the benchmarks in
// the process, so what one of them stores stays for the next. BM_RoundTrip and BM_ReadJournal16000
// use the catalogue calls inside a Client; BM_ServerThroughput gives each thread its own endpoint,
// driver, shell and packets. Both ways log in first and fetch the user id before the requests that
// are measured.
api::test::LiveServer& server() {
  static api::test::LiveServer instance;
  return instance;
}

// The catalogue's connection, logged in and in a session.
struct Client {
  api::test::Station station{server().address(ipx::kFileServerSocket)};
  uint32_t user = 0;
  // A failed login or connection ends the process, since figures taken without them would mean
  // nothing.
  Client() {
    if (!station.login(api::test::LiveServer::kUser, api::test::kPassword)) std::abort();
    if (!api::Connect(api::test::LiveServer::kFaxName)) std::abort();
    api::OpenSession();
    user = api::WhoAmI().userId;
  }
  ~Client() { api::CloseSession(); }
};

// Sorts its own copy and picks one sample at the rounded-down index, without interpolating: 5,000
// samples and p = 0.99 give 4949.01, so v[4949]. It needs at least one sample.
double percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(p * static_cast<double>(v.size() - 1))];
}

void BM_RoundTrip(benchmark::State& state) {
  Client client;
  std::vector<double> micros;
  for (auto _ : state) {
    auto start = Clock::now();
    benchmark::DoNotOptimize(api::GetUserRights());
    micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  state.counters["median_us"] = percentile(micros, 0.5);
  state.counters["p99_us"] = percentile(micros, 0.99);
}
BENCHMARK(BM_RoundTrip)->Iterations(5000)->Unit(benchmark::kMicrosecond);

// One station with its own driver, login and session, sending request 87 in a loop.
void stationLoop(std::atomic<bool>& go, std::atomic<bool>& stop, std::atomic<long>& done) {
  ipx::Endpoint endpoint;
  if (!endpoint.open(ipx::EndpointConfig{}).empty()) std::abort();
  ipx::Driver driver(std::move(endpoint));
  netware::Shell shell(driver, "");
  uint8_t completion = 0;
  uint8_t id = shell.attach("FS1", server().address(ipx::kFileServerSocket), completion);
  if (id == 0 || shell.login(id, api::test::LiveServer::kUser, api::test::kPassword) != 0)
    std::abort();
  api::FaxPacket request, reply;
  ipx::Ecb send, receive;
  uint16_t socket = 0x8511;
  driver.openSocket(socket);
  auto address = server().address(0x8511).bytes();
  std::copy(address.begin(), address.end(), request.data() + api::kIpxDestination);
  request.setU8(api::kIpxPacketType, api::kPacketTypeExchange);
  request.setFunction(87);
  send.socket = socket;
  send.fragmentCount = 1;
  send.fragments[0] = {request.data(), static_cast<uint16_t>(api::kPacketSize)};
  uint16_t ticks = 0;
  driver.getLocalTarget(address, send.immediateAddress, ticks);
  // The listen is posted before the send, so a quick reply finds a buffer waiting. The wait ends
  // with the reply or after 2 seconds.
  auto exchange = [&] {
    receive.socket = socket;
    receive.fragmentCount = 1;
    receive.fragments[0] = {reply.data(), static_cast<uint16_t>(api::kPacketSize)};
    driver.listenForPacket(receive);
    driver.sendPacket(send);
    auto deadline = Clock::now() + std::chrono::seconds(2);
    while (receive.inUse != ipx::kInUseDone && Clock::now() < deadline) driver.relinquishControl();
    // A listen still pending must be withdrawn before receive is filled in again for the next
    // exchange.
    if (receive.inUse != ipx::kInUseDone) driver.cancelEvent(receive);
    return receive.completionCode == ipx::kCompletionOk;
  };
  // Request 81 goes out once for its reply, which carries the user id that request 87 then sends
  // in each round.
  request.setFunction(81);
  exchange();
  request.setUserId(reply.userId());
  request.setFunction(87);
  while (!go) std::this_thread::yield();
  while (!stop)
    if (exchange()) ++done;
}

void BM_ServerThroughput(benchmark::State& state) {
  int stations = static_cast<int>(state.range(0));
  std::atomic<bool> go{false}, stop{false};
  std::atomic<long> done{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < stations; ++i)
    threads.emplace_back(stationLoop, std::ref(go), std::ref(stop), std::ref(done));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // logins
  for (auto _ : state) {
    long before = done;
    go = true;
    std::this_thread::sleep_for(std::chrono::seconds(2));
    state.counters["requests_per_s"] = static_cast<double>(done - before) / 2.0;
  }
  stop = true;
  // The threads hold references to go, stop and done, so they must end before these locals do.
  for (auto& t : threads) t.join();
}
BENCHMARK(BM_ServerThroughput)->Arg(1)->Arg(4)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ReadJournal16000(benchmark::State& state) {
  Client client;
  {
    auto store = server::Store::open(server().storeFile(), false);
    faxapi::JournalStore journals(*store);
    // One transaction holds all 16,000 entries, and the store is closed with this block before the
    // first timed read.
    store->exec("BEGIN");
    faxapi::JournalRow row;
    row.kind = api::kReceiveJournal;
    row.owner = client.user;
    row.created = std::time(nullptr);
    for (int i = 0; i < 16000; ++i) journals.add(row);
    store->exec("COMMIT");
  }
  std::array<uint16_t, 256> numbers{};
  for (auto _ : state) {
    // The loop never changes the cursor itself, so moving on is left to ReadEntryNumbers; a count
    // of 0 ends the pass. With room for 256 numbers, 16,000 entries take at least 63 filled calls.
    uint32_t cursor = 0;
    size_t read = 0;
    for (;;) {
      api::EntryNumbersReply reply =
          api::ReadEntryNumbers(api::kReceiveJournal, 3, cursor, numbers);
      if (reply.count == 0) break;
      read += reply.count;
    }
    if (read != 16000) state.SkipWithError("wrong number of entries");
  }
}
BENCHMARK(BM_ReadJournal16000)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
