#pragma once
// The few things that differ between operating systems, kept in one place.

namespace platform {

// Process-wide settings made once at start-up.
void startUp();

} // namespace platform
