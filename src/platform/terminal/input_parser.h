// Turns the bytes a VT/xterm-compatible terminal sends into PC keys and mouse reports.
// A pure state machine: bytes and the time they arrived go in, events come out. It reads
// CSI sequences with modifier parameters (xterm, tmux, rxvt, the Linux console), SS3,
// modifyOtherKeys, the kitty keyboard protocol, SGR and X10 mouse reports, UTF-8 text
// and the terminal's answers to the queries of the backend. An ESC that nothing follows
// within the timeout is the Esc key. Any byte sequence yields a key, a reply, nothing, or
// a skip; a sequence left incomplete is dropped at the timeout.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "platform/pc/host_input.h"

namespace lx::term {

using Micros = std::chrono::microseconds;

// An answer of the terminal to a query.
struct TerminalReply {
  enum class Kind : uint8_t {
    KeyboardFlags,     // kitty keyboard protocol supported; value = its current flags
    DeviceAttributes,  // primary device attributes; value = bit n set for attribute n < 32
  };
  Kind kind;
  uint32_t value = 0;
  bool operator==(const TerminalReply&) const = default;
};

using InputEvent = std::variant<HostKey, HostMouse, TerminalReply>;

class InputParser {
 public:
  static constexpr Micros kDefaultEscTimeout{50000};
  explicit InputParser(Micros escTimeout = kDefaultEscTimeout) : escTimeout_(escTimeout) {}

  // Bytes that arrived at `now`. A sequence pending since before now - timeout is settled
  // first.
  void feed(std::span<const uint8_t> bytes, Micros now, std::vector<InputEvent>& out);
  // When the pending sequence is settled by the timeout, if one is pending.
  std::optional<Micros> deadline() const;
  // Settles a pending sequence whose deadline has passed.
  void expire(Micros now, std::vector<InputEvent>& out);

 private:
  enum class State : uint8_t { Ground, Escape, Csi, Ss3, LinuxFn, Utf8, X10Mouse };
  static constexpr size_t kMaxParams = 16;
  static constexpr size_t kMaxSub = 4;
  static constexpr size_t kMaxSequence = 256;
  static constexpr uint32_t kMaxValue = 0xFFFFFF;

  void ground(uint8_t b, std::vector<InputEvent>& out);
  void escape(uint8_t b, std::vector<InputEvent>& out);
  void csi(uint8_t b, std::vector<InputEvent>& out);
  void ss3(uint8_t b, std::vector<InputEvent>& out);
  void utf8(uint8_t b, std::vector<InputEvent>& out);
  void startSequence(State s);
  void paramByte(uint8_t b);
  void dispatchCsi(uint8_t final, std::vector<InputEvent>& out);
  void dispatchKey(uint8_t final, uint8_t mods, std::vector<InputEvent>& out);
  void dispatchTilde(uint8_t finalMods, std::vector<InputEvent>& out);
  void dispatchCsiU(std::vector<InputEvent>& out);
  void sgrMouse(bool release, std::vector<InputEvent>& out);
  void x10Mouse(std::vector<InputEvent>& out);
  void mouseEvent(uint32_t code, uint32_t x, uint32_t y, bool release,
                  std::vector<InputEvent>& out);
  uint32_t param(size_t i, uint32_t fallback = 0) const;
  uint32_t sub(size_t i, size_t k) const;
  uint8_t modifiers(size_t i) const;
  void emit(std::optional<HostKey> key, std::vector<InputEvent>& out);

  Micros escTimeout_;
  State state_ = State::Ground;
  Micros now_{0};
  Micros started_{0};
  bool meta_ = false;       // the sequence followed an extra ESC (Alt held)
  bool doubleEsc_ = false;  // ESC ESC seen: a lone pair is two Esc keys
  // CSI / SS3 collection.
  uint8_t private_ = 0;
  uint8_t intermediate_ = 0;
  size_t length_ = 0;
  bool overflow_ = false;
  size_t paramCount_ = 0;
  std::array<std::array<uint32_t, kMaxSub>, kMaxParams> params_{};
  std::array<uint8_t, kMaxParams> subCount_{};
  // UTF-8 and X10 collection.
  std::array<uint8_t, 4> pending_{};
  size_t pendingSize_ = 0;
  size_t pendingNeed_ = 0;
  uint8_t buttons_ = 0;  // mouse buttons held, HostMouse bits
};

}  // namespace lx::term
