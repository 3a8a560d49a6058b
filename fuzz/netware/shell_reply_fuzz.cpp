// The shell against a server that answers every request with the input: byte 0 is the
// completion code, the rest the payload of a reply frame that matches the request. Each
// input runs the calls that parse replies (attach, login, bindery, messages, time,
// volume). The input also goes through the shell state parser and the frame decoder.
#include <stdlib.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/ipx/driver.h"
#include "platform/netware/protocol.h"
#include "platform/netware/shell.h"
#include "platform/netware/shell_state.h"

namespace {

using namespace lx;

class ReplyingServer {
 public:
  ReplyingServer() {
    if (!endpoint_.open({"127.0.0.1", 0, {}}).empty()) std::abort();
    thread_ = std::thread([this] { serve(); });
  }
  ~ReplyingServer() {
    stop_ = true;
    thread_.join();
  }
  void setReply(std::vector<uint8_t> reply) {
    std::lock_guard<std::mutex> lock(mutex_);
    reply_ = std::move(reply);
  }
  ipx::Address address() const { return endpoint_.address(ipx::kFileServerSocket); }

 private:
  void serve() {
    while (!stop_) {
      if (!endpoint_.waitReadable(10)) continue;
      auto d = endpoint_.receive();
      if (!d || d->data().size() < netware::kFrameSize) continue;
      netware::Frame f;
      f.direction = netware::kDirectionReply;
      f.sequence = d->data()[1];
      f.function = d->data()[2];
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!reply_.empty()) {
          f.completion = reply_[0];
          f.payload.assign(reply_.begin() + 1, reply_.end());
        }
      }
      std::vector<uint8_t> data = netware::encodeFrame(f);
      std::vector<uint8_t> packet(ipx::kHeaderSize + data.size());
      ipx::Header h;
      h.packetType = netware::kShellPacketType;
      h.destination = d->header.source;
      h.source.socket = ipx::kFileServerSocket;
      ipx::writeHeader(h, std::span<uint8_t>(packet).first<ipx::kHeaderSize>());
      std::copy(data.begin(), data.end(), packet.begin() + ipx::kHeaderSize);
      endpoint_.send(packet);
    }
  }

  ipx::Endpoint endpoint_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<uint8_t> reply_;
};

struct TempDir {
  std::string path;
  TempDir() {
    path = (std::filesystem::temp_directory_path() / "lxshellfuzzXXXXXX").string();
    if (!mkdtemp(path.data())) std::abort();
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

// A login challenge whose cost would make the derivation slow is left out: the shell
// accepts up to 256 MiB, which is right for a server but too slow for fuzzing.
bool cheapChallenge(const std::vector<uint8_t>& reply) {
  if (reply.size() != 1 + netware::kChallengeSize) return true;
  uint32_t ops = ipx::readBe32(&reply[1 + netware::kSaltSize]);
  uint32_t mem = ipx::readBe32(&reply[1 + netware::kSaltSize + 4]);
  return ops <= 1 && mem <= (1u << 16);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ReplyingServer server;
  static ipx::Driver driver([] {
    ipx::Endpoint e;
    if (!e.open({"127.0.0.1", 0, {}}).empty()) std::abort();
    return e;
  }());
  std::vector<uint8_t> input(data, data + size);
  netware::parseShellState(std::string(input.begin(), input.end()));
  netware::decodeFrame(input);
  if (input.empty()) return 0;
  server.setReply(input);

  // Every run starts attached to FS1 (the replying server) from a fresh state file.
  static const TempDir temp;
  const std::string& dir = temp.path;
  netware::ShellState state;
  netware::ShellConnection fs1;
  fs1.serverName = "FS1";
  fs1.server = server.address();
  fs1.loginName = "DEMO";
  fs1.objectId = 2;
  state.connections[0] = fs1;
  netware::saveShellState(dir, state);

  netware::Shell shell(driver, dir);
  uint8_t id = 1;
  uint8_t completion = 0;
  shell.attach("FS2", server.address(), completion);
  if (cheapChallenge(input)) shell.login(id, "DEMO", "password");
  std::vector<uint8_t> scan = {10, 0, 0x37, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x03, 1, '*'};
  std::vector<uint8_t> reply(2 + 57);
  reply[0] = 57;
  shell.bindery(scan, reply);
  std::vector<uint8_t> get = {1, 0, 0x01};
  std::vector<uint8_t> message(2 + 200);
  message[0] = 200;
  shell.message(get, message);
  std::array<uint8_t, 7> time{};
  shell.serverDateTime(time);
  shell.volumeDirectory("", "SYS");
  shell.verifyLogin(id);
  return 0;
}
