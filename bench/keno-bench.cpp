// Times the key-file load, the scan through the window and the core scan on large files.
//
//   keno-bench [--draws N] [--rows N] [--seed N] [--runs N] [--keep DIR | --data DIR] [--no-reference]
//
// Without --data it writes a seeded KENO.OLD and dkulcs10.txt into a scratch folder (kept with
// --keep). It also times `wc -l` and `LC_ALL=C sort` on the same files for reference. Every figure
// is one line "name: value unit".

#include "analysis/scan.h"
#include "app/hatos.h"
#include "app/platform.h"
#include "bench/memory.h"
#include "app/rowlistmodel.h"
#include "examples/samplegen.h"

#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>


namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    std::size_t draws = 1'000'000;
    std::size_t rows = 1'000'000;
    std::uint64_t seed = 20121;
    int runs = 5;
    std::string keep;
    std::string data;
    bool reference = true;
};

bool parse(int argc, char **argv, Options &o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--no-reference") {
            o.reference = false;
            continue;
        }
        if (i + 1 >= argc)
            return false;
        const std::string v = argv[++i];
        if (a == "--draws")
            o.draws = std::strtoull(v.c_str(), nullptr, 10);
        else if (a == "--rows")
            o.rows = std::strtoull(v.c_str(), nullptr, 10);
        else if (a == "--seed")
            o.seed = std::strtoull(v.c_str(), nullptr, 10);
        else if (a == "--runs")
            o.runs = std::max(1, std::atoi(v.c_str()));
        else if (a == "--keep")
            o.keep = v;
        else if (a == "--data")
            o.data = v;
        else
            return false;
    }
    return o.draws > 0;
}

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double timeOnce(const std::function<void()> &f)
{
    const auto start = Clock::now();
    f();
    return seconds(Clock::now() - start) * 1000.0;
}

void report(const char *name, std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    std::printf("%s_median: %.1f ms\n", name, ms[ms.size() / 2]);
    std::printf("%s_min: %.1f ms\n", name, ms.front());
    std::fflush(stdout);
}

// Median and minimum of `runs` timings of f, in milliseconds.
void timeIt(const char *name, int runs, const std::function<void()> &f)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i)
        ms.push_back(timeOnce(f));
    report(name, ms);
}

void writeFile(const std::filesystem::path &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string quoted(const std::filesystem::path &p) { return "'" + p.string() + "'"; }

} // namespace

int main(int argc, char **argv)
{
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr, "usage: keno-bench [--draws N] [--rows N] [--seed N] [--runs N] "
                             "[--keep DIR | --data DIR] [--no-reference]\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::startUp();
    QApplication app(argc, argv);

    QTemporaryDir scratch;
    std::filesystem::path folder = o.data.empty() ? (o.keep.empty() ? scratch.path().toStdString() : o.keep) : o.data;
    if (o.data.empty()) {
        std::filesystem::create_directories(folder);
        keno::sample::Random random(o.seed);
        std::vector<keno::sample::Draw> draws;
        writeFile(folder / "KENO.OLD", keno::sample::makeHistory(random, o.draws, draws));
        writeFile(folder / "dkulcs10.txt", keno::sample::makeKeyFile(random, o.rows, 10, draws));
    }
    const auto history = folder / "KENO.OLD";
    const auto keys = folder / "dkulcs10.txt";
    std::error_code ec;
    std::printf("folder: %s\n", folder.string().c_str());
    std::printf("history_bytes: %llu\n", static_cast<unsigned long long>(std::filesystem::file_size(history, ec)));
    std::printf("keyfile_bytes: %llu\n", static_cast<unsigned long long>(std::filesystem::file_size(keys, ec)));

    const std::string wc = "wc -l " + quoted(history) + " >/dev/null";
    const std::string sort = "LC_ALL=C sort " + quoted(keys) + " >/dev/null";
    if (o.reference) {
        // Once each first, so every figure below reads from the page cache.
        (void)std::system(wc.c_str());
        (void)std::system(sort.c_str());
    }

    hatos window(QString::fromStdString(folder.string()));
    window.show();
    QCoreApplication::processEvents();
    auto *List1 = window.findChild<QListView *>(QStringLiteral("List1"));
    auto *List4 = window.findChild<QListView *>(QStringLiteral("List4"));
    auto *Command3D2 = window.findChild<QPushButton *>(QStringLiteral("Command3D2"));
    auto *SSCommand1 = window.findChild<QPushButton *>(QStringLiteral("SSCommand1"));
    auto *List1Rows = static_cast<const RowListModel *>(List1->model());
    std::printf("rss_window_empty: %.1f MB\n", bench::currentMemoryMB());

    // Each figure takes turns with the one it is compared with, so that both see the machine in
    // the same state.
    std::vector<double> sortMs, loadMs;
    for (int i = 0; i < o.runs; ++i) {
        if (o.reference)
            sortMs.push_back(timeOnce([&] { (void)std::system(sort.c_str()); }));
        loadMs.push_back(timeOnce([&] { Command3D2->click(); }));
    }
    if (o.reference)
        report("sort", sortMs);
    report("load", loadMs);
    std::printf("rss_list_loaded: %.1f MB\n", bench::currentMemoryMB());
    std::printf("rows_loaded: %d\n", List1->model()->rowCount());
    std::printf("tooltip: \"%s\"\n", List1->toolTip().toStdString().c_str());
    if (List1->model()->rowCount() == 0)
        return 1;

    // What the eye sees: jump to a row far down, select it and draw the window.
    const int pick = List1->model()->rowCount() / 2;
    int step = 0;
    timeIt("scroll_select_paint", o.runs, [&] {
        const QModelIndex index = List1->model()->index(pick + (step++ % 2) * 1000, 0);
        List1->scrollTo(index, QAbstractItemView::PositionAtCenter);
        List1->setCurrentIndex(index);
        (void)window.grab();
    });
    List1->setCurrentIndex(List1->model()->index(pick, 0));
    const std::string row(List1Rows->rowBytes(pick));

    std::vector<double> wcMs, windowMs, coreMs;
    std::size_t resultRows = 0;
    for (int i = 0; i < o.runs; ++i) {
        if (o.reference)
            wcMs.push_back(timeOnce([&] { (void)std::system(wc.c_str()); }));
        windowMs.push_back(timeOnce([&] { SSCommand1->click(); }));
        coreMs.push_back(timeOnce([&] {
            keno::ScanResult result;
            keno::FileError error;
            if (!keno::scanHistoryFile(history, row, 10, 0, result, error))
                std::fprintf(stderr, "scan failed: %s\n", error.reason.c_str());
            resultRows = result.rows.size();
        }));
    }
    if (o.reference)
        report("wc_l", wcMs);
    report("scan_window", windowMs);
    std::printf("result_rows: %d\n", List4->model()->rowCount());
    report("scan_core", coreMs);
    std::printf("result_rows_core: %zu\n", resultRows);
    std::printf("peak_rss: %.1f MB\n", bench::peakMemoryMB());
    return 0;
}
