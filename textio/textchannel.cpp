#include "textchannel.h"

#include "textio/messages.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace keno {

bool openForReading(const std::filesystem::path &path, std::ifstream &in, FileError &error)
{
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(status)) {
        error = {path, text::reasonMissing};
        return false;
    }
    if (ec) {
        error = {path, ec.message()};
        return false;
    }
    // A folder, a pipe or a device in place of a data file would fail or never end.
    if (std::filesystem::is_directory(status)) {
        error = {path, text::reasonFolder};
        return false;
    }
    if (!std::filesystem::is_regular_file(status)) {
        error = {path, text::reasonNotRegular};
        return false;
    }
    errno = 0;
    in.open(path, std::ios::binary);
    if (!in.is_open()) {
        const int code = errno;
        error = {path, code ? std::strerror(code) : text::reasonCannotOpen};
        return false;
    }
    return true;
}

std::size_t TextDecoder::read(char *out, std::size_t n)
{
    if (kind_ == Kind::Unknown) {
        char head[3];
        in_.read(head, 3);
        pending_.assign(head, static_cast<std::size_t>(in_.gcount()));
        const auto byte = [this](std::size_t i) { return static_cast<unsigned char>(pending_[i]); };
        kind_ = Kind::Bytes;
        if (pending_.size() == 3 && byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF) {
            pending_.clear();
        } else if (pending_.size() >= 2 && byte(0) == 0xFF && byte(1) == 0xFE) {
            kind_ = Kind::Utf16Le;
            pending_.erase(0, 2);
        } else if (pending_.size() >= 2 && byte(0) == 0xFE && byte(1) == 0xFF) {
            kind_ = Kind::Utf16Be;
            pending_.erase(0, 2);
        }
    }
    if (kind_ != Kind::Bytes)
        return readUtf16(out, n);
    std::size_t got = 0;
    if (!pending_.empty()) {
        got = std::min(n, pending_.size());
        std::memcpy(out, pending_.data(), got);
        pending_.erase(0, got);
        if (got == n)
            return got;
    }
    in_.read(out + got, static_cast<std::streamsize>(n - got));
    return got + static_cast<std::size_t>(in_.gcount());
}

std::size_t TextDecoder::readUtf16(char *out, std::size_t n)
{
    // pending_ holds at most one byte of a unit cut by the block end, or what the mark check read.
    raw_.resize(2 * n);
    std::size_t have = pending_.size();
    std::memcpy(raw_.data(), pending_.data(), have);
    pending_.clear();
    in_.read(raw_.data() + have, static_cast<std::streamsize>(2 * n - have));
    have += static_cast<std::size_t>(in_.gcount());
    const std::size_t units = have / 2;
    const bool little = kind_ == Kind::Utf16Le;
    for (std::size_t i = 0; i < units; ++i) {
        const auto a = static_cast<unsigned char>(raw_[2 * i]);
        const auto b = static_cast<unsigned char>(raw_[2 * i + 1]);
        const unsigned unit = little ? (a | (b << 8)) : ((a << 8) | b);
        out[i] = unit < 256 ? static_cast<char>(unit) : '?';
    }
    if (have % 2)
        pending_.assign(1, raw_[have - 1]);
    return units;
}

bool readWholeFile(const std::filesystem::path &path, std::string &bytes, FileError &error)
{
    std::ifstream in;
    if (!openForReading(path, in, error))
        return false;
    TextDecoder text(in);
    // Read the size the file claims in one go, then whatever it has grown by since.
    std::error_code ec;
    const auto expected = std::filesystem::file_size(path, ec);
    std::size_t want = ec ? 0 : static_cast<std::size_t>(expected);
    bytes.clear();
    constexpr std::size_t chunk = std::size_t{1} << 20;
    for (;;) {
        const std::size_t old = bytes.size();
        const std::size_t ask = want > 0 ? want : chunk;
        bytes.resize(old + ask);
        const std::size_t got = text.read(bytes.data() + old, ask);
        bytes.resize(old + got);
        // Growing the buffer to look for more would double it; ask the file first.
        if (got == 0 || text.atEnd())
            break;
        want = 0;
    }
    if (text.bad()) {
        error = {path, text::reasonReadError};
        return false;
    }
    return true;
}

std::filesystem::path findIgnoringCase(const std::filesystem::path &folder, std::string_view name)
{
    const std::filesystem::path exact = folder / std::filesystem::path(name);
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(exact, ec)))
        return exact;
    const auto lower = [](std::string s) {
        for (char &c : s)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return s;
    };
    const std::string wanted = lower(std::string(name));
    std::filesystem::path found;
    int matches = 0;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (lower(it->path().filename().string()) == wanted) {
            found = it->path();
            ++matches;
        }
    }
    return matches == 1 ? found : exact;
}

} // namespace keno
