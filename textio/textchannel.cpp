#include "textchannel.h"

#include <system_error>

namespace keno {

bool openForReading(const std::filesystem::path &path, std::ifstream &in, FileError &error)
{
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) {
        error = {path, ec ? ec.message() : "no such file"};
        return false;
    }
    // A folder, a pipe or a device in place of a data file would fail or never end.
    if (!std::filesystem::is_regular_file(status)) {
        error = {path, "not a regular file"};
        return false;
    }
    in.open(path, std::ios::binary);
    if (!in.is_open()) {
        error = {path, "cannot be opened"};
        return false;
    }
    return true;
}

bool readWholeFile(const std::filesystem::path &path, std::string &bytes, FileError &error)
{
    std::ifstream in;
    if (!openForReading(path, in, error))
        return false;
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
        in.read(bytes.data() + old, static_cast<std::streamsize>(ask));
        const auto got = static_cast<std::size_t>(in.gcount());
        bytes.resize(old + got);
        if (got < ask)
            break;
        want = 0;
        // Growing the buffer to look for more would double it; ask the stream first.
        if (in.peek() == std::char_traits<char>::eof())
            break;
    }
    if (in.bad()) {
        error = {path, "read error"};
        return false;
    }
    return true;
}

} // namespace keno
