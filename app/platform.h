#pragma once
// The few things that differ between operating systems, kept in one place.

namespace platform {

// Process-wide settings made once at start-up.
void startUp();

// Highest resident memory of the process since start-up or the last resetPeakMemory(), in KiB;
// -1 where the system does not tell.
long peakMemoryKiB();
long currentMemoryKiB();
void resetPeakMemory();

} // namespace platform
