#pragma once

#include <cstdint>

namespace tesselux {

// The process's resident set size in bytes (the working set), read from the
// kernel's accounting of this process; 0 when it cannot be read.
std::uint64_t WorkingSetBytes();

// Whole mebibytes, rounded, as the status bar shows them.
int WorkingSetMegabytes();

}  // namespace tesselux
