/*
 * Reads the resident memory from the VmRSS line of /proc/self/status, given in kilobytes, and
 * rounds it to mebibytes for display.
 */
#include "common/ProcessMemory.h"

#include <fstream>
#include <string>

#include "common/Rounding.h"

namespace tesselux {

std::uint64_t WorkingSetBytes() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            std::uint64_t kilobytes = 0;
            status >> kilobytes;
            return kilobytes * 1024;
        }
        // Skips the rest of a line whose key is not wanted.
        status.ignore(4096, '\n');
    }
    return 0;
}

int WorkingSetMegabytes() { return Round(static_cast<double>(WorkingSetBytes()) / 1048576.0); }

}  // namespace tesselux
