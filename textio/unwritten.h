#pragma once
// An allocator for large vectors of plain records whose every element is written before it is
// read: growing the vector (resize) takes the room without writing it, so that its pages are
// first touched by whoever fills them, several threads at once, instead of being cleared one by
// one by the thread that grew it. Elements given a value (assign, push_back, a copy) are written
// as with any vector.

#include <memory>
#include <type_traits>
#include <utility>

namespace keno {

template <class T>
struct UnwrittenAllocator : std::allocator<T> {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                  "only for plain records, whose room is their value");
    template <class U>
    struct rebind {
        using other = UnwrittenAllocator<U>;
    };
    UnwrittenAllocator() = default;
    template <class U>
    UnwrittenAllocator(const UnwrittenAllocator<U> &) noexcept
    {
    }
    template <class U, class... Args>
    void construct(U *p, Args &&...args)
    {
        if constexpr (sizeof...(Args) > 0)
            ::new (static_cast<void *>(p)) U(std::forward<Args>(args)...);
    }
};

} // namespace keno
