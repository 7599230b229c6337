// Runs a fuzz target as a plain test, where no fuzzing engine is at hand (the Windows build): every
// file of the seed folder given, then seeded random inputs made from them. A failing check aborts.
//   fuzz_scan CORPUS_DIR [RANDOM_INPUTS]

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s CORPUS_DIR [RANDOM_INPUTS]\n", argv[0]);
        return 2;
    }
    std::vector<std::string> seeds;
    for (const auto &entry : std::filesystem::directory_iterator(argv[1])) {
        std::ifstream in(entry.path(), std::ios::binary);
        seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (seeds.empty())
        seeds.emplace_back();
    for (const std::string &seed : seeds)
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t *>(seed.data()), seed.size());

    // Mutations of the seeds: bytes changed, cut, doubled and spliced, with a fixed generator so
    // that every run checks the same inputs.
    const long count = argc > 2 ? std::atol(argv[2]) : 20000;
    std::uint64_t state = 20121;
    auto next = [&state] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<std::uint32_t>(state >> 33);
    };
    static const char alphabet[] = " 0123456789\r\n,\t-+\xEF\xBB\xBF\xFF\xFE\0x";
    for (long i = 0; i < count; ++i) {
        std::string input = seeds[next() % seeds.size()];
        const unsigned edits = 1 + next() % 8;
        for (unsigned e = 0; e < edits; ++e) {
            const std::size_t at = input.empty() ? 0 : next() % (input.size() + 1);
            switch (next() % 5) {
            case 0:
                if (at < input.size())
                    input[at] = static_cast<char>(next());
                break;
            case 1:
                input.insert(at, 1, alphabet[next() % (sizeof alphabet - 1)]);
                break;
            case 2:
                if (at < input.size())
                    input.erase(at, 1 + next() % 4);
                break;
            case 3:
                input.insert(at, input.substr(0, next() % 70));
                break;
            default:
                input += seeds[next() % seeds.size()].substr(0, next() % 200);
                break;
            }
        }
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t *>(input.data()), input.size());
    }
    std::printf("%s: %zu seeds and %ld mutated inputs agree with the reference\n", argv[0], seeds.size(), count);
    return 0;
}
