// Raw datagrams to a running lxserver: the login exchange frame by frame, retransmissions
// and bad input.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <sodium.h>

#include <fstream>
#include <iterator>

#include "platform/netware/login_crypto.h"
#include "platform/netware/protocol.h"
#include "server/store/store.h"
#include "tests/server/server_fixture.h"

namespace lx::testing {
namespace {

class RawStation {
 public:
  explicit RawStation(const ipx::Address& server) : server_(server) {
    EXPECT_EQ(endpoint_.open({"127.0.0.1", 0, {}}), "");
  }

  // Sends a shell frame from socket 4001h; returns the exact datagram sent.
  std::vector<uint8_t> send(uint8_t sequence, uint8_t function, std::vector<uint8_t> payload) {
    netware::Frame f;
    f.sequence = sequence;
    f.function = function;
    f.payload = std::move(payload);
    return sendData(netware::encodeFrame(f));
  }

  std::vector<uint8_t> sendData(const std::vector<uint8_t>& data, uint8_t type = 17) {
    std::vector<uint8_t> packet(ipx::kHeaderSize + data.size());
    ipx::Header h;
    h.packetType = type;
    h.destination = server_;
    h.source.socket = 0x4001;
    ipx::writeHeader(h, std::span<uint8_t>(packet).first<30>());
    std::copy(data.begin(), data.end(), packet.begin() + 30);
    EXPECT_TRUE(endpoint_.send(packet));
    return packet;
  }

  void resend(std::vector<uint8_t> packet) { EXPECT_TRUE(endpoint_.send(packet)); }

  // Raw bytes as one UDP datagram, not necessarily an IPX packet.
  void sendBytes(const std::vector<uint8_t>& bytes) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(ipx::nodeIpv4(server_.node));
    to.sin_port = htons(ipx::nodePort(server_.node));
    ::sendto(endpoint_.fd(), bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to),
             sizeof to);
  }

  std::optional<netware::Frame> reply(int waits = 100) {
    for (int i = 0; i < waits; ++i) {
      if (auto d = endpoint_.receive()) return netware::decodeFrame(d->data());
      endpoint_.waitReadable(20);
    }
    return std::nullopt;
  }

 private:
  ipx::Address server_;
  ipx::Endpoint endpoint_;
};

std::vector<uint8_t> text(std::vector<uint8_t> head, const std::string& s) {
  head.push_back(static_cast<uint8_t>(s.size()));
  head.insert(head.end(), s.begin(), s.end());
  return head;
}

// Attaches and logs in with the shell's exchange, frame by frame.
bool rawLogin(RawStation& raw, const std::string& user, const std::string& password) {
  raw.send(1, netware::kFnAttach, {});
  auto attached = raw.reply();
  raw.send(2, netware::kFnLoginChallenge, text({}, user));
  auto challenge = raw.reply();
  if (!attached || !challenge) return false;
  auto proof = netware::answerChallenge(challenge->payload, password, user);
  if (!proof) return false;
  raw.send(3, netware::kFnLoginProof, std::vector<uint8_t>(proof->begin(), proof->end()));
  auto done = raw.reply();
  return done && done->completion == 0;
}

std::string messageOf(netware::Shell& shell) {
  std::vector<uint8_t> request = {1, 0, 0x01};
  std::vector<uint8_t> reply(2 + 60);
  reply[0] = 60;
  EXPECT_EQ(shell.message(request, reply), 0);
  return std::string(reinterpret_cast<const char*>(&reply[3]), reply[2]);
}

TEST_F(ServerTest, RetransmittedRequestGetsTheCachedReplyAndIsAppliedOnce) {
  Station demo = station("DEMO", kDemoPassword);
  auto target = static_cast<uint8_t>(demo.shell->state().connections[demo.id - 1]->number);
  RawStation raw(server_);
  ASSERT_TRUE(rawLogin(raw, "SUPERVISOR", kSupervisorPassword));

  std::vector<uint8_t> payload = text({0x00, 1, target}, "once");
  auto packet = raw.send(5, netware::kFnMessage, payload);
  auto first = raw.reply();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->payload, (std::vector<uint8_t>{1, 0x00}));
  raw.resend(packet);  // the reply was lost: the same datagram again
  auto cached = raw.reply();
  ASSERT_TRUE(cached);
  EXPECT_EQ(cached->payload, (std::vector<uint8_t>{1, 0x00}));  // not FCh: not applied twice
  raw.send(6, netware::kFnMessage, payload);  // a new request with the same content
  auto second = raw.reply();
  ASSERT_TRUE(second);
  EXPECT_EQ(second->payload, (std::vector<uint8_t>{1, 0xFC}));  // applied: the buffer is full

  EXPECT_EQ(messageOf(*demo.shell), "once");
  EXPECT_EQ(messageOf(*demo.shell), "");
}

TEST_F(ServerTest, BadDatagramsNeitherCrashNorStallTheServer) {
  RawStation raw(server_);
  ASSERT_TRUE(rawLogin(raw, "DEMO", kDemoPassword));
  std::vector<uint8_t> big(600, 0x11);
  raw.sendBytes({});
  raw.sendBytes({0xFF});
  raw.sendBytes(big);                                            // longer than an IPX packet
  raw.sendBytes(std::vector<uint8_t>(30, 0x00));                 // checksum 0000h
  raw.sendData({}, 17);                                          // no frame at all
  raw.sendData({0x01, 9, 0x10}, 17);                             // a short frame
  raw.sendData({0x02, 9, 0x10, 0, 0, 0}, 17);                    // a reply sent to the server
  raw.sendData({0x01, 9, 0x10, 0, 0, 0}, 4);                     // empty E3h request
  raw.sendData({0x01, 9, 0x10, 0, 0, 3, 0x37, 0xFF, 0xFF}, 17);  // scan cut short
  for (uint8_t f : {0x00, 0x7F, 0xFF}) raw.send(10, f, {});

  // Every answer that came back is an error of its own kind; nothing else arrived.
  std::vector<uint8_t> codes;
  while (auto r = raw.reply(15)) codes.push_back(r->completion);
  EXPECT_EQ(codes, (std::vector<uint8_t>{netware::kMalformed, netware::kMalformed,
                                         netware::kUnknownFunction, netware::kUnknownFunction,
                                         netware::kUnknownFunction}));

  // A payload length past the data is refused as malformed.
  raw.sendData({0x01, 11, 0x12, 0, 0x02, 0x00}, 17);
  auto longer = raw.reply();
  ASSERT_TRUE(longer);
  EXPECT_EQ(longer->completion, netware::kMalformed);
  // ... and the server still serves.
  raw.send(12, netware::kFnServerTime, {});
  auto time = raw.reply();
  ASSERT_TRUE(time);
  EXPECT_EQ(time->completion, 0);
  EXPECT_EQ(time->payload.size(), 7u);
}

// A login challenge for `user` and the proof that `makeProof` builds from its nonce and
// station; the completion code of the proof.
template <typename MakeProof>
uint8_t proveWith(RawStation& raw, uint8_t& sequence, const std::string& user, MakeProof makeProof) {
  raw.send(sequence++, netware::kFnLoginChallenge, text({}, user));
  auto challenge = raw.reply();
  if (!challenge || challenge->payload.size() != netware::kChallengeSize) return 0xEE;
  netware::Nonce nonce{};
  netware::StationId station{};
  auto nonceAt = challenge->payload.begin() + netware::kSaltSize + 8;
  std::copy_n(nonceAt, nonce.size(), nonce.begin());
  std::copy_n(nonceAt + netware::kNonceSize, station.size(), station.begin());
  netware::Proof proof = makeProof(challenge->payload, nonce, station);
  raw.send(sequence++, netware::kFnLoginProof, std::vector<uint8_t>(proof.begin(), proof.end()));
  auto done = raw.reply();
  return done ? done->completion : 0xEE;
}

std::string fileText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(ServerTest, TheStoredVerifierAloneCannotLogIn) {
  std::vector<uint8_t> stolen;
  {
    auto store = server::Store::open(data_ / "lxserver.db", false);
    auto row = store->prepare(
        "SELECT v.verify_key FROM login_verifiers v JOIN bindery_objects o ON o.id = v.user_id"
        " WHERE o.name = 'DEMO'");
    ASSERT_TRUE(row.step());
    stolen = row.columnBlob(0);
  }
  ASSERT_EQ(stolen.size(), netware::kVerifyKeySize);

  RawStation raw(server_);
  uint8_t sequence = 1;
  raw.send(sequence++, netware::kFnAttach, {});
  ASSERT_TRUE(raw.reply());
  using Bytes = std::vector<uint8_t>;
  // A key pair seeded with the stolen bytes, signing exactly what the shell signs.
  EXPECT_EQ(proveWith(raw, sequence, "DEMO",
                      [&](const Bytes&, const netware::Nonce& nonce, const netware::StationId& at) {
                        netware::LoginKeys keys;
                        crypto_sign_seed_keypair(keys.verify.data(), keys.secret.data(),
                                                 stolen.data());
                        return netware::loginProof(keys, nonce, at, "DEMO");
                      }),
            netware::kLoginFailed);
  // The stolen bytes as the key of an HMAC over the nonce and name, as a stored login key
  // once allowed.
  EXPECT_EQ(proveWith(raw, sequence, "DEMO",
                      [&](const Bytes&, const netware::Nonce& nonce, const netware::StationId&) {
                        Bytes message(nonce.begin(), nonce.end());
                        message.insert(message.end(), {'D', 'E', 'M', 'O'});
                        netware::Proof proof{};
                        crypto_auth_hmacsha256(proof.data(), message.data(), message.size(),
                                               stolen.data());
                        return proof;
                      }),
            netware::kLoginFailed);
  // The stolen bytes themselves.
  EXPECT_EQ(proveWith(raw, sequence, "DEMO",
                      [&](const Bytes&, const netware::Nonce&, const netware::StationId&) {
                        netware::Proof proof{};
                        std::copy(stolen.begin(), stolen.end(), proof.begin());
                        std::copy(stolen.begin(), stolen.end(), proof.begin() + 32);
                        return proof;
                      }),
            netware::kLoginFailed);
  // The same exchange with the password logs in; a wrong one does not.
  EXPECT_EQ(proveWith(raw, sequence, "DEMO",
                      [&](const Bytes& challenge, const netware::Nonce&, const netware::StationId&) {
                        return *netware::answerChallenge(challenge, "demo pas", "DEMO");
                      }),
            netware::kLoginFailed);
  EXPECT_EQ(proveWith(raw, sequence, "DEMO",
                      [&](const Bytes& challenge, const netware::Nonce&, const netware::StationId&) {
                        return *netware::answerChallenge(challenge, kDemoPassword, "DEMO");
                      }),
            netware::kOk);

  // Neither the store nor the log holds the password.
  stopServer();
  for (const char* file : {"lxserver.db", "lxserver.db-wal"})
    EXPECT_EQ(fileText(data_ / file).find(kDemoPassword), std::string::npos) << file;
  EXPECT_EQ(fileText(log_).find(kDemoPassword), std::string::npos);
}

TEST_F(ServerTest, APasswordOfTheOldSchemeNamesTheCommandThatRenewsIt) {
  stopServer();
  {
    // What the first login scheme left: the login key in `passwords`, no verifier.
    auto store = server::Store::open(data_ / "lxserver.db", false);
    store->exec(
        "CREATE TABLE passwords(user_id INTEGER PRIMARY KEY, salt BLOB NOT NULL,"
        " ops_limit INTEGER NOT NULL, mem_limit INTEGER NOT NULL, login_key BLOB NOT NULL);"
        "INSERT INTO passwords SELECT user_id, salt, ops_limit, mem_limit, zeroblob(32)"
        " FROM login_verifiers WHERE user_id = (SELECT id FROM bindery_objects WHERE name = 'DEMO');"
        "DELETE FROM login_verifiers WHERE user_id IN (SELECT user_id FROM passwords);");
  }
  ASSERT_TRUE(startServer());
  EXPECT_NE(fileText(log_).find("user DEMO has a password of the old login scheme and cannot log "
                                "in: set it again with lxserver user passwd DEMO"),
            std::string::npos)
      << fileText(log_);
  RawStation raw(server_);
  raw.send(1, netware::kFnAttach, {});
  ASSERT_TRUE(raw.reply());
  EXPECT_FALSE(rawLogin(raw, "DEMO", kDemoPassword));
  EXPECT_NE(fileText(log_).find("login failed for DEMO from"), std::string::npos);
  EXPECT_NE(fileText(log_).find("old login scheme; set it again with lxserver user passwd DEMO"),
            std::string::npos);

  std::string out;
  EXPECT_EQ(runLxserver({"status", "--data", data_.string()}, &out), 0);
  EXPECT_NE(out.find("user DEMO cannot log in (a password of the old login scheme): lxserver "
                     "user passwd DEMO"),
            std::string::npos)
      << out;
  ASSERT_EQ(runLxserver({"user", "passwd", "DEMO", "--password-file",
                         writeSecret("new", "renewed pass"), "--data", data_.string()},
                        &out),
            0)
      << out;
  EXPECT_TRUE(rawLogin(raw, "DEMO", "renewed pass"));
  EXPECT_EQ(runLxserver({"status", "--data", data_.string()}, &out), 0);
  EXPECT_EQ(out.find("old login scheme"), std::string::npos) << out;
  auto store = server::Store::open(data_ / "lxserver.db", false);
  EXPECT_FALSE(store->prepare("SELECT 1 FROM passwords").step());  // the old key is gone
}

}  // namespace
}  // namespace lx::testing
