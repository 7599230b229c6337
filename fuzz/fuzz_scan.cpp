// The scan over any history and any key row, against the plain version: same rows, same final
// draw number.

#include "analysis/scan.h"
#include "reference.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 3)
        return 0;
    const int gameSize = 8 + data[0] % 3;
    const std::int32_t kept = static_cast<std::int16_t>(data[1] | (data[2] << 8));
    std::string rest(reinterpret_cast<const char *>(data + 3), size - 3);
    // The key row is everything up to the first NUL (at most 40 bytes); the history follows.
    const std::size_t cut = std::min(rest.find('\0'), std::min<std::size_t>(rest.size(), 40));
    const std::string row = rest.substr(0, cut);
    const std::string history = cut < rest.size() ? rest.substr(cut + 1) : std::string();

    const keno::ScanResult got = keno::scanHistory(history, row, gameSize, kept);
    const reference::Scan want = reference::scan(history, row, gameSize, kept);
    if (got.rows.toStrings() != want.rows || got.drawNumber != want.drawNumber)
        std::abort();

    // The same history read from a file, mapped as the window reads it and in blocks.
    static const TempFile file("keno-fuzz-scan-");
    const std::filesystem::path &path = file.path;
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(history.data(), static_cast<std::streamsize>(history.size()));
    const reference::Scan wantFromFile = reference::scan(reference::fileText(history), row, gameSize, kept);
    for (const auto reading : {keno::HistoryReading::mapped, keno::HistoryReading::blocks}) {
        keno::ScanResult fromFile;
        keno::FileError error;
        if (!keno::scanHistoryFile(path, row, gameSize, kept, fromFile, error, keno::chosenCpuPath(), reading))
            std::abort();
        if (fromFile.rows.toStrings() != wantFromFile.rows || fromFile.drawNumber != wantFromFile.drawNumber)
            std::abort();
    }
    return 0;
}
