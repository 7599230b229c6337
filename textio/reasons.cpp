#include "reasons.h"

#include "textio/messages.h"

#include <cerrno>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace keno {

std::string errnoReason(int code, FileAccess access)
{
    switch (code) {
    case ENOSPC:
#if defined(EDQUOT)
    case EDQUOT:
#endif
        return text::reasonNoSpace;
    case EACCES:
    case EPERM:
        return access == FileAccess::Write ? text::reasonNoWriteRight : text::reasonNoReadRight;
#if defined(EROFS)
    case EROFS:
        return text::reasonReadOnlyDisk;
#endif
    case ENAMETOOLONG:
        return text::reasonPathTooLong;
    case EIO:
        return text::reasonIoError;
    case EFBIG:
        return text::reasonFileSizeLimit;
#if defined(ELOOP)
    case ELOOP:
        return text::reasonLinkLoop;
#endif
#if defined(ETXTBSY)
    case ETXTBSY:
        return text::reasonRunningProgram;
#endif
    case EBUSY:
        return text::reasonBusy;
    case ENOENT:
        return access == FileAccess::Read ? text::reasonMissing : text::reasonNoFolder;
    case EISDIR:
        return text::reasonFolder;
    case ENOTDIR:
        return text::reasonNotAFolder;
    case ENOMEM:
        return text::reasonNoMemory;
    case 0:
        return access == FileAccess::Read ? text::reasonReadError : text::reasonIoError;
    default:
        // The system's own wording would be English; its number still helps whoever looks it up.
        return text::reasonSystemError(code);
    }
}

#if defined(_WIN32)
std::string windowsReason(unsigned long code, FileAccess access)
{
    switch (code) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return text::reasonNoSpace;
    case ERROR_ACCESS_DENIED:
        return access == FileAccess::Write ? text::reasonNoWriteRight : text::reasonNoReadRight;
    case ERROR_WRITE_PROTECT:
        return text::reasonReadOnlyDisk;
    case ERROR_FILENAME_EXCED_RANGE:
        return text::reasonPathTooLong;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return text::reasonBusy;
    case ERROR_FILE_NOT_FOUND:
        return text::reasonMissing;
    case ERROR_PATH_NOT_FOUND:
        return text::reasonNoFolder;
    case ERROR_DIRECTORY:
        return text::reasonNotAFolder;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
        return text::reasonBadName;
    case ERROR_INVALID_DRIVE:
        return text::reasonNoDrive;
    case ERROR_NOT_READY:
        return text::reasonDriveNotReady;
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_NETWORK_UNREACHABLE:
        return text::reasonNetworkPath;
    case ERROR_CANT_RESOLVE_FILENAME:
        return text::reasonLinkLoop;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return text::reasonNoMemory;
    default:
        // The system's own wording is in the language of the system (often English), never
        // shown; its number still helps whoever looks it up.
        return text::reasonWindowsError(code);
    }
}
#endif

} // namespace keno
