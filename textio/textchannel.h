#pragma once
// Opening and reading the program's text files. How a file splits into items is in itemreader.h.
//
// Every file is read as 8-bit text. A UTF-8 byte-order mark at its start is skipped; a file that
// starts with a UTF-16 mark (what Notepad calls "Unicode") is read as UTF-16, each character below
// 256 as that byte and any other as '?', so that it reads like its 8-bit twin.

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace keno {

// Why a file could not be read, and which one. The reason is the system's own wording where there
// is one, else one of the program's short texts (textio/messages.h).
struct FileError {
    std::filesystem::path path;
    std::string reason;
};

// Opens a regular file for reading; on failure says why.
bool openForReading(const std::filesystem::path &path, std::ifstream &in, FileError &error);

// The whole content of a regular file, as text (see above).
bool readWholeFile(const std::filesystem::path &path, std::string &bytes, FileError &error);

// The bytes of an open file as text (see above), in blocks.
class TextDecoder {
public:
    explicit TextDecoder(std::ifstream &in) : in_(in) {}
    // Up to n bytes of text into out; 0 at the end.
    std::size_t read(char *out, std::size_t n);
    bool bad() const { return in_.bad(); }
    bool atEnd() { return pending_.empty() && kind_ != Kind::Unknown && in_.peek() == std::char_traits<char>::eof(); }

private:
    enum class Kind { Unknown, Bytes, Utf16Le, Utf16Be };
    std::size_t readUtf16(char *out, std::size_t n);

    std::ifstream &in_;
    Kind kind_ = Kind::Unknown;
    std::string pending_; // bytes read while looking for the mark, not handed out yet
    std::string raw_;
};

// The file called name in folder. When no file has exactly that name, the one file whose name
// matches it in another case (DKULCS10.TXT for dkulcs10.txt, as files copied from Windows often
// are); with none or several such files, the exact name.
std::filesystem::path findIgnoringCase(const std::filesystem::path &folder, std::string_view name);

} // namespace keno
