// Unpacking one installation file with the compression kit's EXPLODE. The stream goes
// into a work file beside the target, which replaces the target only when the stream
// was unpacked completely: a file that turns out not to be packed, or a damaged one,
// leaves an existing target as it was.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace lx::install {

// Results beyond the kit's codes 0 to 4.
inline constexpr int kUnpackNoTarget = 98;  // the target (or its work file) cannot be made
inline constexpr int kUnpackNoSource = 99;  // the source cannot be opened

// Whether a result means "not a packed file": the caller copies it unchanged.
bool IsNotPacked(int result);

// source and target are full DOS paths; onWritten receives the count of every block
// written. Returns the kit's result or one of the values above.
int UnpackFile(std::string_view source, std::string_view target,
               const std::function<void(std::uint32_t)>& onWritten);

// The work file the stream is unpacked into: the target's name with the extension "$$$"
// ("$$~" when the target itself has that extension).
std::string UnpackWorkName(std::string_view target);

}  // namespace lx::install
