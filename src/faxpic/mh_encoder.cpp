#include "faxpic/mh_encoder.h"

#include <bit>

namespace lx::faxpic {

namespace {

// Length of the run of pixels equal to pixel x (a set bit in picture form is white).
int runAt(const MhLine& line, int x) {
  const bool white = (line[x >> 3] >> (7 - (x & 7))) & 1;
  int end = x;
  while (end < kLinePixels) {
    // Bits of the current byte from pixel `end` on, aligned to the top, 1 where the colour
    // changes.
    uint8_t b = white ? static_cast<uint8_t>(~line[end >> 3]) : line[end >> 3];
    int offset = end & 7;
    uint8_t rest = static_cast<uint8_t>(b << offset);
    int same = std::countl_zero(rest);
    if (same < 8 - offset) return end + same - x;
    end += 8 - offset;
  }
  return kLinePixels - x;
}

}  // namespace

void MhEncoder::put(const MhCode& code) {
  pending_ = (pending_ << code.bits) | code.code;
  pendingBits_ += code.bits;
  while (pendingBits_ >= 8) {
    pendingBits_ -= 8;
    out_.push_back(static_cast<uint8_t>(pending_ >> pendingBits_));
  }
  pending_ &= (1u << pendingBits_) - 1;
}

void MhEncoder::putRun(MhColour colour, int run) {
  if (run >= kMhMakeupStep) put(mhMakeupCodes(colour)[run / kMhMakeupStep - 1]);
  put(mhTerminatingCodes(colour)[run % kMhMakeupStep]);
}

void MhEncoder::addLine(const MhLine& picture) {
  MhColour colour = MhColour::White;
  int x = 0;
  if ((picture[0] & 0x80) == 0) {  // a line that starts black has a white run of 0 first
    putRun(MhColour::White, 0);
    colour = MhColour::Black;
  }
  while (x < kLinePixels) {
    int run = runAt(picture, x);
    putRun(colour, run);
    x += run;
    colour = colour == MhColour::White ? MhColour::Black : MhColour::White;
  }
  addEol();
}

std::vector<uint8_t> MhEncoder::finish() {
  if (pendingBits_ > 0) out_.push_back(static_cast<uint8_t>(pending_ << (8 - pendingBits_)));
  pending_ = 0;
  pendingBits_ = 0;
  std::vector<uint8_t> done;
  done.swap(out_);
  return done;
}

}  // namespace lx::faxpic
