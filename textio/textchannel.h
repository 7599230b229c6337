#pragma once
// Opening and reading the program's text files. How a file splits into items is in itemreader.h.

#include <filesystem>
#include <fstream>
#include <string>

namespace keno {

// Why a file could not be read, and which one.
struct FileError {
    std::filesystem::path path;
    std::string reason;
};

// Opens a regular file for reading; on failure says why.
bool openForReading(const std::filesystem::path &path, std::ifstream &in, FileError &error);

// The whole content of a regular file.
bool readWholeFile(const std::filesystem::path &path, std::string &bytes, FileError &error);

} // namespace keno
