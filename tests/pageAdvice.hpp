#pragma once
// What the kernel keeps of a block's page advice: the flags of the mapping that holds an address.
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

namespace page_advice {

// Whether this kernel has large pages at all.
inline bool kernelHasLargePages() { return bool(std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled")); }

// The VmFlags of the mapping of this process that holds address, each flag between spaces, or ""
// when no mapping holds it.
inline std::string mappingFlags(const void* address)
{
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        std::uintptr_t from = 0, to = 0;
        char dash = 0;
        std::istringstream range(line);
        if (range >> std::hex >> from >> dash >> to && dash == '-' && line.find(':') > line.find(' ')) {
            inside = from <= at && at < to;
        } else if (inside && line.rfind("VmFlags:", 0) == 0) {
            return line + " ";
        }
    }
    return "";
}

// Whether the mapping that holds address was advised for large pages.
inline bool advisedForLargePages(const void* address) { return mappingFlags(address).find(" hg ") != std::string::npos; }

}  // namespace page_advice
