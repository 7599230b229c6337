#pragma once
// Helpers for the core's tests, which build without Qt (and so for Windows too): a scratch folder
// and files written byte for byte.

#include "textio/cpupath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

// A fresh folder, removed with everything in it when the test ends.
class TempDir {
public:
    explicit TempDir(const std::filesystem::path &name = "keno-test")
    {
        std::random_device random;
        path_ = std::filesystem::temp_directory_path() / (name.native() + std::filesystem::path(std::to_string(random())).native());
        std::filesystem::create_directories(path_);
    }
    ~TempDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    const std::filesystem::path &path() const { return path_; }
    std::filesystem::path file(const std::filesystem::path &name) const { return path_ / name; }
    std::filesystem::path write(const std::filesystem::path &name, std::string_view bytes) const
    {
        const auto target = file(name);
        std::ofstream(target, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return target;
    }

private:
    std::filesystem::path path_;
};

// A test run once on every instruction-set path of the program; a path this processor lacks is
// skipped with a line that says so.
class OnEveryPath : public ::testing::TestWithParam<keno::CpuPath> {
protected:
    void SetUp() override
    {
        if (!keno::cpuPathAvailable(GetParam()))
            GTEST_SKIP() << "this processor has no " << keno::cpuPathName(GetParam()) << " path: not tested here";
    }
    keno::CpuPath path() const { return GetParam(); }
};

namespace keno {
inline void PrintTo(CpuPath path, std::ostream *out) { *out << cpuPathName(path); }
} // namespace keno

inline std::string cpuPathTestName(const ::testing::TestParamInfo<keno::CpuPath> &info)
{
    return keno::cpuPathName(info.param);
}
