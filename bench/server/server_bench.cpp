// The file server's cost per request: in-process dispatch of a bindery scan, and the
// round trip of a shell request over loopback UDP to a server running in a thread.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "platform/netware/login_crypto.h"
#include "platform/netware/shell.h"
#include "server/core/data_dir.h"
#include "server/core/server.h"

namespace {

using namespace lx;

// Sets up a scratch file server and measures one bindery scan in two ways. BM_ShellRoundTrip runs
// the server in a thread and asks it through a shell, while BM_DispatchScan needs no thread: it
// injects frames it has built itself and reads the replies from its own endpoint. Both log in as
// DEMO before the timed loop. BM_LoginKeyDerivation uses no server and times the key derivation
// alone.
struct BenchServer {
  std::filesystem::path dir;
  std::unique_ptr<server::Server> server;

  BenchServer() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lxbenchXXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    dir = pattern;
    server::InitOptions o;
    o.supervisorPassword = "bench";
    o.demoPassword = "demo";
    o.cost = {1, 8192};
    if (!server::initDataDir(dir / "data", o).empty()) std::abort();
    std::string error;
    server = server::Server::start({dir / "data", "127.0.0.1", 0}, error);
    if (!server) std::abort();
  }
  ~BenchServer() {
    // The server must let go of its data directory before that is deleted.
    server.reset();
    std::filesystem::remove_all(dir);
  }
};

std::vector<uint8_t> scanRequest() {
  return {10, 0, 0x37, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x03, 1, '*'};
}

void BM_ShellRoundTrip(benchmark::State& state) {
  BenchServer s;
  std::atomic<bool> stop{false};
  std::thread serving([&] { s.server->run(stop); });
  ipx::Endpoint e;
  if (!e.open({"127.0.0.1", 0, {}}).empty()) std::abort();
  ipx::Driver driver(std::move(e));
  netware::Shell shell(driver, "");
  uint8_t completion = 0;
  uint8_t id =
      shell.attach("FS1", s.server->endpoint().address(ipx::kFileServerSocket), completion);
  if (!id || shell.login(id, "DEMO", "demo") != 0) std::abort();
  auto request = scanRequest();
  // Two bytes of length come first, then room for the 57 bytes that the length announces.
  std::vector<uint8_t> reply(2 + 57);
  reply[0] = 57;
  for (auto _ : state) {
    if (shell.bindery(request, reply) != 0) state.SkipWithError("scan failed");
    benchmark::DoNotOptimize(reply.data());
  }
  // run() is given this flag to end on, so it must be set before the join, and the join must come
  // before s and stop go out of scope.
  stop = true;
  serving.join();
}
// Part of the work is done in the server's thread, so wall time is counted.
BENCHMARK(BM_ShellRoundTrip)->UseRealTime();

void BM_DispatchScan(benchmark::State& state) {
  BenchServer s;
  ipx::Endpoint sink;
  if (!sink.open({"127.0.0.1", 0, {}}).empty()) std::abort();
  // Wraps one request in a frame and an IPX header, injects it and returns the reply. If several
  // datagrams are waiting the last one counts; if none arrives the result is empty, which the
  // callers test.
  auto feed = [&](uint8_t sequence, uint8_t function, std::vector<uint8_t> payload) {
    netware::Frame f;
    f.sequence = sequence;
    f.function = function;
    f.payload = std::move(payload);
    std::vector<uint8_t> data = netware::encodeFrame(f);
    ipx::Datagram d;
    d.header.packetType = netware::kShellPacketType;
    d.header.destination = s.server->endpoint().address(ipx::kFileServerSocket);
    d.header.source = sink.address(0x4001);
    d.packet.assign(ipx::kHeaderSize + data.size(), 0);
    ipx::writeHeader(d.header, std::span<uint8_t>(d.packet).first<ipx::kHeaderSize>());
    std::copy(data.begin(), data.end(), d.packet.begin() + ipx::kHeaderSize);
    s.server->inject(d);
    std::optional<netware::Frame> reply;
    sink.waitReadable(100);
    while (auto r = sink.receive()) reply = netware::decodeFrame(r->data());
    return reply;
  };
  // The steps build on each other: attach, fetch the challenge, answer it with the proof, then
  // scan, with sequence numbers 1, 2, 3 and from 4 on.
  feed(1, netware::kFnAttach, {});
  // The 4 is the length of the name that follows.
  auto c = feed(2, netware::kFnLoginChallenge, {4, 'D', 'E', 'M', 'O'});
  if (!c) std::abort();
  auto proof = netware::answerChallenge(c->payload, "demo", "DEMO");
  if (!proof) std::abort();
  auto done = feed(3, netware::kFnLoginProof, {proof->begin(), proof->end()});
  if (!done || done->completion != 0) std::abort();
  auto scan = scanRequest();
  // The frame carries the request without its two leading length bytes, which only the shell call
  // takes.
  std::vector<uint8_t> payload(scan.begin() + 2, scan.end());
  // One byte wide, so after 255 it goes on with 0.
  uint8_t sequence = 4;
  for (auto _ : state) {
    auto reply = feed(sequence++, netware::kFnBindery, payload);
    if (!reply || reply->completion != 0) state.SkipWithError("scan failed");
  }
}
BENCHMARK(BM_DispatchScan);

// What a login costs the workstation: the key derivation at the interactive cost.
void BM_LoginKeyDerivation(benchmark::State& state) {
  netware::Salt salt{};
  for (auto _ : state) {
    auto keys = netware::deriveLoginKeys("a password", salt, netware::defaultKdfCost());
    if (!keys) state.SkipWithError("derivation failed");
    benchmark::DoNotOptimize(keys);
  }
}
BENCHMARK(BM_LoginKeyDerivation)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
