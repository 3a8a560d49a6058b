// One file through the kit, as lxpack and lxunpack do it: the input opened for reading,
// the output created or replaced, IMPLODE or EXPLODE between them. Faults are reported
// on standard error; the output is created in every case.
#pragma once

#include <string_view>

namespace lx::packing {

enum class Direction { Pack, Unpack };

// The kit's result code, or -1 when a file could not be opened or created.
int transferFile(std::string_view inFile, std::string_view outFile, Direction direction);

}  // namespace lx::packing
