// Writes the sample data: KENO.OLD, the three key files and an operator's keno.csv whose older
// draws are those of KENO.OLD, into the folder given.
//   keno-sample DIR [--draws N] [--rows N] [--seed N] [--newer N]

#include "examples/samplegen.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

bool writeFile(const std::filesystem::path &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", path.string().c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: keno-sample DIR [--draws N] [--rows N] [--seed N] [--newer N]\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::size_t draws = 3000, rows = 200, newer = 7600;
    std::uint64_t seed = 20121;
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string opt = argv[i];
        const auto value = std::strtoull(argv[i + 1], nullptr, 10);
        if (opt == "--draws")
            draws = value;
        else if (opt == "--rows")
            rows = value;
        else if (opt == "--seed")
            seed = value;
        else if (opt == "--newer")
            newer = value;
        else {
            std::fprintf(stderr, "unknown option %s\n", opt.c_str());
            return 2;
        }
    }
    if (draws == 0) {
        std::fprintf(stderr, "--draws must be at least 1\n");
        return 2;
    }
    std::filesystem::create_directories(dir);
    keno::sample::Random random(seed);
    std::vector<keno::sample::Draw> history;
    bool ok = writeFile(dir / "KENO.OLD", keno::sample::makeHistory(random, draws, history));
    for (int size : {10, 9, 8})
        ok = writeFile(dir / ("dkulcs" + std::to_string(size) + ".txt"),
                       keno::sample::makeKeyFile(random, rows, size, history)) && ok;
    // Made last, so that the other files stay what they were.
    ok = writeFile(dir / "keno.csv", keno::sample::makeOperatorFile(random, history, newer)) && ok;
    return ok ? 0 : 1;
}
