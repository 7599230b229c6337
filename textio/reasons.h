#pragma once
// Why a file operation failed, as the user reads it: the usual causes in the program's own words,
// any other as a Hungarian sentence with the system's number for it.

#include <string>

namespace keno {

enum class FileAccess { Read, Write };

// The reason for the C library's error code (errno) of a call that failed.
std::string errnoReason(int code, FileAccess access);

#if defined(_WIN32)
// The reason for a Windows error code (GetLastError) of a call that failed.
std::string windowsReason(unsigned long code, FileAccess access);
#endif

} // namespace keno
