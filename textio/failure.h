#pragma once
// What kind of failure a call met, as a value: the program decides by the kind, and the reason text
// beside it is only for the user to read.

namespace keno {

enum class Failure {
    None,       // it worked
    Unreadable, // the file could not be opened or read (the reason says why)
    NoMemory,   // the work would need more memory than it may take
    TooLarge,   // the file is larger than the program reads
    Cancelled,  // Mégse, or a newer run took its place
};

} // namespace keno
