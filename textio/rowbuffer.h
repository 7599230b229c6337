#pragma once
// Many short text rows kept in one byte buffer, so a million of them cost one allocation and an
// index entry each rather than one object each.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace keno {

class RowBuffer {
public:
    // Rows and their offsets are limited to 4 GiB; the loader refuses larger files.
    struct Span {
        std::uint32_t offset;
        std::uint32_t length;
    };
    static constexpr std::uint64_t maxBytes = 0xFFFFFFFFull;

    RowBuffer() = default;
    // Takes over bytes; rows are then added as spans into it.
    explicit RowBuffer(std::string bytes) : bytes_(std::move(bytes)) {}

    std::size_t size() const { return spans_.size(); }
    bool empty() const { return spans_.empty(); }
    std::string_view row(std::size_t i) const
    {
        const Span &s = spans_[i];
        return {bytes_.data() + s.offset, s.length};
    }

    // A row that lies inside the bytes already held.
    void addSpan(std::uint32_t offset, std::uint32_t length) { spans_.push_back({offset, length}); }
    // A row of new text, appended to the bytes.
    void append(std::string_view text)
    {
        spans_.push_back({static_cast<std::uint32_t>(bytes_.size()), static_cast<std::uint32_t>(text.size())});
        bytes_.append(text);
    }
    void reserveRows(std::size_t n) { spans_.reserve(n); }
    // Gives the memory back too: a list about to be replaced must not hold its old rows meanwhile.
    void clear()
    {
        std::string().swap(bytes_);
        std::vector<Span>().swap(spans_);
    }

    const std::string &bytes() const { return bytes_; }
    std::vector<Span> &spans() { return spans_; }
    const std::vector<Span> &spans() const { return spans_; }
    std::vector<std::string> toStrings() const
    {
        std::vector<std::string> out;
        out.reserve(size());
        for (std::size_t i = 0; i < size(); ++i)
            out.emplace_back(row(i));
        return out;
    }

private:
    std::string bytes_;
    std::vector<Span> spans_;
};

} // namespace keno
