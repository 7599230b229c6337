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
    struct Span {
        std::uint64_t offset;
        std::uint32_t length;
    };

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
    void addSpan(std::uint64_t offset, std::uint32_t length) { spans_.push_back({offset, length}); }
    // A row of new text, appended to the bytes.
    void append(std::string_view text)
    {
        spans_.push_back({bytes_.size(), static_cast<std::uint32_t>(text.size())});
        bytes_.append(text);
    }
    void reserveRows(std::size_t n) { spans_.reserve(n); }
    void clear()
    {
        bytes_.clear();
        spans_.clear();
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
