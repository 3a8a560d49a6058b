// The request protocol between the workstation shell and the file server on IPX socket
// 0451h (packet type 17). Every packet's data area starts with a 6-byte frame:
//   0 direction (01h request, 02h reply)   1 sequence (the reply echoes it)
//   2 function                              3 completion code (reply; 00h in a request)
//   4 payload length (big-endian)           6 payload
// The bindery (E3h) and message (E1h) functions carry the shell call's own buffers: the
// request without its length word, the reply without its size word.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/ipx/header.h"

namespace lx::netware {

// UDP port of a file server whose address the workstation does not name.
inline constexpr uint16_t kDefaultServerPort = 4451;

inline constexpr uint8_t kDirectionRequest = 0x01;
inline constexpr uint8_t kDirectionReply = 0x02;
inline constexpr size_t kFrameSize = 6;
inline constexpr size_t kMaxPayload = ipx::kMaxDataSize - kFrameSize;
inline constexpr uint8_t kShellPacketType = ipx::kPacketNcp;

enum Function : uint8_t {
  kFnAttach = 0x01,          // -> connection number (BE word), server name (48)
  kFnDetach = 0x02,          // ends the connection and its login
  kFnLoginChallenge = 0x03,  // name length, name -> salt (16), opslimit (BE 32),
                             //   memlimit (BE 32, bytes), nonce (32), station (10)
  kFnLoginProof = 0x04,      // proof (64) -> object id (BE 32), access level
  kFnLogout = 0x05,
  kFnSetBroadcastMode = 0x06,  // mode (00h..03h)
  kFnBindery = 0x10,           // E3h request -> E3h reply
  kFnMessage = 0x11,           // E1h request -> E1h reply
  kFnServerTime = 0x12,        // -> 7 bytes as E7h fills them
  kFnVolume = 0x13,            // name length, name -> volume number, path length (BE 16),
                               //   host path (UTF-8) of the volume's root directory
};

// Completion codes of the protocol beyond those of the calls it carries.
enum Completion : uint8_t {
  kOk = 0x00,
  kNotLoggedIn = 0xF1,  // the station has no login: the request was not carried out
  kUnknownFunction = 0xFB,
  kNoSuchVolume = 0x98,
  kLoginFailed = 0xFF,   // unknown user or wrong password (not told apart)
  kMalformed = 0xFE,     // a length that runs past the data, or a short frame
  kNoConnection = 0xFD,  // the server's connection table is full or the station unknown
};

// Sizes of the login exchange (libsodium crypto_pwhash and crypto_sign, Ed25519).
inline constexpr size_t kSaltSize = 16;
inline constexpr size_t kNonceSize = 32;
inline constexpr size_t kStationIdSize = 10;  // the station's network and node
inline constexpr size_t kChallengeSize = kSaltSize + 8 + kNonceSize + kStationIdSize;
inline constexpr size_t kProofSize = 64;
inline constexpr size_t kVerifyKeySize = 32;
inline constexpr size_t kSecretKeySize = 64;

struct Frame {
  uint8_t direction = kDirectionRequest;
  uint8_t sequence = 0;
  uint8_t function = 0;
  uint8_t completion = 0;
  std::vector<uint8_t> payload;
};

// The data area of a frame (without the IPX header).
std::vector<uint8_t> encodeFrame(const Frame& frame);
// Nothing when the data is shorter than a frame or its payload length runs past it.
std::optional<Frame> decodeFrame(std::span<const uint8_t> data);

}  // namespace lx::netware
