// The loudspeaker through timer channel 2.
#pragma once

#include <cstdint>

namespace lx {

// Programs divisor 1193181 / hz and switches the speaker on; below 19 Hz nothing happens.
void Sound(uint32_t hz);
void NoSound();
// 10 tones of 810, 820 ... 900 Hz, 5 ms each, then silence.
void Beep();

}  // namespace lx
