#include "platform.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

void startUp()
{
#if defined(__GLIBC__)
    // A key file is held in a few large blocks. glibc would otherwise keep such a block in its heap
    // once freed, so every reload would leave the memory of the list before it behind.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
}

} // namespace platform
