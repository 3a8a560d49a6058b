// Feeds datagrams to an in-process lxserver: byte 0 picks the station (bit 0: the
// logged-in one or a stranger) and the socket (bit 1: 0451h or the fax API socket), byte 1
// is the packet type, the rest is the data after the IPX header. The whole input also
// goes through the IPX packet parser.
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/ipx/endpoint.h"
#include "platform/netware/login_crypto.h"
#include "platform/netware/protocol.h"
#include "server/core/data_dir.h"
#include "server/core/server.h"

namespace {

using namespace lx;

// Runs a real server on a temporary data folder and hands it datagrams directly through inject,
// while its replies go to a local endpoint. The constructor creates the data, starts the server,
// opens the endpoint and then logs in the member address; that order matters because login already
// needs both sides. The stranger address never logs in. One harness serves all inputs, so whatever
// an input changes in the server is still there for the next one.
struct Harness {
  std::filesystem::path dir;
  std::unique_ptr<server::Server> server;
  ipx::Endpoint sink;  // replies go here
  ipx::Address member, stranger;
  uint16_t faxSocket = 0;

  Harness() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lxfuzzXXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    dir = pattern;
    server::InitOptions o;
    o.supervisorPassword = "fuzz";
    o.demoPassword = "demo";
    // Low cost settings keep the key derivations of setup and login short.
    o.cost = {1, 8192};
    if (!server::initDataDir(dir / "data", o).empty()) std::abort();
    std::string error;
    server = server::Server::start({dir / "data", "127.0.0.1", 0}, error);
    if (!server || !sink.open({"127.0.0.1", 0, {}}).empty()) std::abort();
    member = sink.address(0x4001);
    stranger = sink.address(0x4002);
    // The stranger differs from the member in its node as well as its socket.
    stranger.node[5] ^= 1;
    auto fax = server->context().bindery.scan(0xFFFFFFFF, server::kTypeFaxApi, "*");
    // The socket follows 4 network and 6 node bytes in an IPX address, so it is read at offset 10.
    // Without the object or its property faxSocket stays 0, and inputs fall back to 0451h.
    if (fax)
      if (auto p = server->context().bindery.readProperty(fax->id, "NET_ADDRESS"))
        faxSocket = ipx::readBe16(p->value.data() + 10);
    login();
  }

  ~Harness() {
    // The server must be gone before its data folder is deleted.
    server.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  // Sends one request as the member and decodes the reply; no reply and an undecodable one both
  // give an empty result.
  std::optional<netware::Frame> ask(uint8_t function, std::vector<uint8_t> payload) {
    netware::Frame f;
    f.function = function;
    f.payload = std::move(payload);
    feed(member, ipx::kFileServerSocket, netware::kShellPacketType, netware::encodeFrame(f));
    sink.waitReadable(100);
    auto d = sink.receive();
    return d ? netware::decodeFrame(d->data()) : std::nullopt;
  }

  void login() {
    ask(netware::kFnAttach, {});
    // The name goes with a length byte in front: 4, then DEMO. The password answered below must be
    // the demoPassword set in the constructor, or the harness aborts.
    auto c = ask(netware::kFnLoginChallenge, {4, 'D', 'E', 'M', 'O'});
    if (!c) std::abort();
    auto proof = netware::answerChallenge(c->payload, "demo", "DEMO");
    if (!proof) std::abort();
    auto done = ask(netware::kFnLoginProof, {proof->begin(), proof->end()});
    if (!done || done->completion != 0) std::abort();
  }

  void feed(const ipx::Address& from, uint16_t socket, uint8_t type,
            const std::vector<uint8_t>& data) {
    ipx::Datagram d;
    d.header.packetType = type;
    d.header.destination = server->endpoint().address(socket);
    d.header.source = from;
    // The length covers header and data; the caller keeps the data small enough for 16 bits.
    d.header.length = static_cast<uint16_t>(ipx::kHeaderSize + data.size());
    d.packet.assign(ipx::kHeaderSize, 0);
    // The header is also written into the raw packet, so that the parsed fields and the bytes
    // agree.
    ipx::writeHeader(d.header, std::span<uint8_t>(d.packet).first<ipx::kHeaderSize>());
    d.packet.insert(d.packet.end(), data.begin(), data.end());
    server->inject(d);
  }

  void drain() {
    // Replies left here would pile up from input to input.
    while (sink.receive()) {
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Harness harness;
  std::span<const uint8_t> input(data, size);
  // The parser comes before the size check, so that inputs of 0 or 1 byte reach it too.
  lx::ipx::parsePacket(input);
  if (size < 2) return 0;
  bool member = (data[0] & 1) == 0;
  // A first byte of 2 means the member on the fax socket, 3 the stranger on it.
  uint16_t socket = (data[0] & 2) && harness.faxSocket ? harness.faxSocket : 0x0451;
  std::vector<uint8_t> payload(data + 2, data + std::min<size_t>(size, 2 + lx::ipx::kMaxDataSize));
  harness.feed(member ? harness.member : harness.stranger, socket, data[1], payload);
  harness.drain();
  return 0;
}
