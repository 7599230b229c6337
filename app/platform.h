#pragma once
// The few things that differ between operating systems, kept in one place.

#include <cstdint>

namespace platform {

// Process-wide settings made once at start-up.
void startUp();

// Memory the process can still have: the machine's available memory, within the process's own
// address-space limit. UINT64_MAX where the system does not tell.
std::uint64_t availableMemoryBytes();

} // namespace platform
