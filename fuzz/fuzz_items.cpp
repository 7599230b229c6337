// Items read from memory, from a file in blocks and from the file mapped, over any bytes and any
// block size.

#include "reference.h"
#include "textio/itemreader.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::size_t block = 1 + data[0] % 64;
    const std::size_t headMax = data[1] % 80;
    const std::string text(reinterpret_cast<const char *>(data + 2), size - 2);
    const std::vector<std::string> want = reference::items(text);

    std::vector<std::string> fromMemory;
    keno::ItemReader reader(text);
    while (!reader.atEnd())
        fromMemory.emplace_back(reader.readItem());
    if (fromMemory != want)
        std::abort();

    static const TempFile file("keno-fuzz-items-");
    const std::filesystem::path &path = file.path;
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(text.data(), static_cast<std::streamsize>(text.size()));
    const std::vector<std::string> wantFromFile = reference::items(reference::fileText(text));
    for (const bool mapped : {false, true}) {
        std::vector<std::string> heads;
        keno::FileError error;
        keno::ItemStream stream(block);
        stream.readMapped(mapped);
        if (!stream.forEachItemHead(path, headMax, [&](std::string_view h) { heads.emplace_back(h); }, error))
            std::abort();
        if (heads.size() != wantFromFile.size())
            std::abort();
        for (std::size_t i = 0; i < wantFromFile.size(); ++i)
            if (heads[i] != wantFromFile[i].substr(0, headMax))
                std::abort();
    }
    return 0;
}
