#pragma once
// A key made from the player's own numbers: rows of K of his n numbers (n <= 30) that keep the
// guarantee "T ha P": whenever at least P of his numbers are among a draw's 20, at least one row
// holds at least T of them. That is the same as: every P-element subset of the numbers meets some
// row in at least T numbers, which the proof checks subset by subset, on every core.
//
// A row is a bit set over the player's numbers (bit i: the i-th smallest of them). The search
// finds as few rows as it can on two kinds of thread sharing the smallest key: simulated
// annealing over a fixed number of rows (the exchange of one number of one row that covers an
// uncovered subset, after Nurmela and Östergård), and a weighted local search for a set cover
// over the orbits of a group of permutations of the numbers (or over the plain rows, where they
// are few); each goes one row (one orbit) fewer each time no subset is left uncovered. Whatever
// it hands back has been proven.

#include "textio/cpupath.h"
#include "textio/progress.h"

#include <atomic>
#include <filesystem>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace keno::kulcs {

using RowMask = std::uint32_t;

inline constexpr int maxNumbers = 30;
inline constexpr std::uint64_t maxSubsets = 50'000'000;   // C(n, P) the proof goes through
inline constexpr std::uint64_t maxFullRows = 1'000'000;   // C(n, K) of a full key
inline constexpr std::uint64_t maxSearchRows = 65'535;    // what the search's counters hold

struct Guarantee {
    int t = 0; // hits in some row...
    int p = 0; // ...whenever at least this many of the numbers are drawn
};

// C(n, k) for n <= 64, exactly where it fits into 64 bits (all that the limits allow).
std::uint64_t choose(int n, int k);

// The numbers a player typed: 1..80 separated by blanks, commas or semicolons.
struct ParsedNumbers {
    enum class Fault { None, NotANumber, OutOfRange, Twice };
    Fault fault = Fault::None;
    std::string item;         // the offending item as typed (NotANumber, OutOfRange)
    int number = 0;           // the number typed twice (Twice)
    std::vector<int> numbers; // ascending, as far as they were read
};
ParsedNumbers parseNumbers(std::string_view text);

// What stops a key from being made; None when the request is within the limits.
enum class Limit { None, TooFewNumbers, TooManyNumbers, TOutOfRange, PBelowT, POverN, TooManySubsets, FullTooLarge, SearchTooLarge };
// n numbers, rows of k, the guarantee (ignored for a full key).
Limit checkLimits(int n, int k, Guarantee g, bool full);

// The lower bound of the number of rows: for P = T the Schönheim bound
//   L(n, k, t) = ceil(n / k * L(n - 1, k - 1, t - 1)),  L(n, k, 1) = ceil(n / k);
// for P > T the counting bound ceil(C(n, P) / c), c the number of P-subsets that one row covers
// (every row covers the same number, and every P-subset needs at least one row). Saturates at
// UINT64_MAX.
std::uint64_t lowerBound(int n, int k, Guarantee g);

// The P-subsets that one row of k of n numbers covers: sum over j >= T of C(k, j) C(n - k, P - j).
std::uint64_t subsetsCoveredByRow(int n, int k, Guarantee g);

// The chance that at least p of n numbers are among the 20 drawn of 80, as the numerator over
// C(80, 20) (chanceDenominator in analysis/chance.h), and as "1 in so many", rounded (0: never).
std::uint64_t chanceOfAtLeast(int n, int p);
std::uint64_t oddsOneIn(int n, int p);

// The outcome of a proof: proven, or the first subset (in colex order) that no row covers.
struct Proof {
    bool proven = false;
    RowMask uncovered = 0;
    bool cancelled = false;
};

// Every P-subset of n numbers against the rows, on up to `threads` threads (0: every core), on the
// processor path given (as far as the processor has it). progress, when given, is polled for
// cancel.
Proof prove(const std::vector<RowMask> &rows, int n, Guarantee g, unsigned threads = 0,
            CpuPath path = chosenCpuPath(), const Progress *progress = nullptr);
// The same, plainly: every subset against every row, one thread. For the tests.
Proof proveReference(const std::vector<RowMask> &rows, int n, Guarantee g);

// Every k-subset of n numbers: the full key, the guarantee "k ha k".
std::vector<RowMask> fullKey(int n, int k);

struct SearchOptions {
    unsigned threads = 0;        // 0: every core
    double seconds = 120;        // stops after this long at most
    double idleSeconds = 20;     // and after this long without a smaller key
    std::uint64_t seed = 1;
    int groupThreads = -1;       // threads of the orbit covers (-1: half, where they fit)
    CpuPath path = chosenCpuPath(); // of the proofs
    std::atomic<std::size_t> *best = nullptr; // where the best proven row count goes, for a progress line
};

struct SearchResult {
    std::vector<RowMask> rows; // the smallest key found, proven; empty only when cancelled early
    Proof proof;               // its proof, on every core, done last
    std::uint64_t bound = 0;   // lowerBound
    bool tooLarge = false;     // the start needed more rows than the search holds
    bool noMemory = false;     // the work ran out of memory (set by whoever catches it)
};

// The search. progress.done holds the row count of the best proven key so far (0 before the first);
// progress.cancel stops it, keeping that key (the proof still runs).
SearchResult search(int n, int k, Guarantee g, const SearchOptions &options, Progress &progress);

// The orders of the groups of permutations of n numbers whose orbits the search tries (each
// group once, the larger first), for the tests.
std::vector<std::size_t> searchedGroupOrders(int n);

// The full key as the search's result: every k-subset, proven "k ha k", its bound C(n, k).
SearchResult fullKeyResult(int n, int k, const SearchOptions &options);

// The key file of a game size in folder, found whatever the case of its name (else its own name),
// and the name its predecessor keeps ("dkulcs10.bak", likewise).
std::filesystem::path keyFilePath(const std::filesystem::path &folder, int gameSize);
std::filesystem::path backupPath(const std::filesystem::path &folder, int gameSize);

// Writes text as the key file of gameSize in folder. The new file is written aside and flushed
// first; only then does a key file already there become the backup (an older backup replaced),
// and the new one takes its name, the folder flushed. A failure at any step leaves the old key
// file under its name. reason: why it failed, of the call that failed; path: the file it was about.
struct KeySave {
    bool ok = false;
    std::filesystem::path path;
    std::string reason;
};
KeySave saveKeyFile(const std::filesystem::path &folder, int gameSize, std::string_view text);

// The key file's text: each row's numbers ascending as two digits with one blank between, CR LF
// after each, the rows in ascending order. numbers: the player's, ascending.
std::string keyFileText(const std::vector<int> &numbers, const std::vector<RowMask> &rows);
// A subset's numbers, ascending, blank-separated ("3 17 22").
std::string subsetText(const std::vector<int> &numbers, RowMask subset);

} // namespace keno::kulcs
