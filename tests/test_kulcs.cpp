// The key made from the player's numbers: the proof against a plain reference on every path, the
// bounds, the chance, the limits, the key file's text and the search, whose result is proven.

#include "analysis/chance.h"
#include "analysis/kulcs.h"
#include "coretest.h"

#include <algorithm>
#include <bit>
#include <random>

using namespace keno;
using namespace keno::kulcs;

namespace {

// The Fano plane: the 7 lines of 3 points, every pair of the 7 points on exactly one.
const std::vector<RowMask> fano = {0b0000111, 0b0011001, 0b1100001, 0b0101010, 0b1010010, 0b1001100, 0b0110100};

std::vector<RowMask> randomRows(int n, int k, std::size_t count, std::mt19937 &random)
{
    std::vector<RowMask> rows;
    for (std::size_t r = 0; r < count; ++r) {
        RowMask row = 0;
        while (std::popcount(row) < k)
            row |= RowMask{1} << (random() % static_cast<unsigned>(n));
        rows.push_back(row);
    }
    return rows;
}

std::vector<int> firstNumbers(int n)
{
    std::vector<int> v;
    for (int i = 1; i <= n; ++i)
        v.push_back(i);
    return v;
}

} // namespace

class KulcsProof : public OnEveryPath {};

// Random keys of many shapes, proven or refuted as the plain reference does, with the same first
// uncovered subset; among them keys that cover all but a few subsets.
TEST_P(KulcsProof, AgreesWithTheReference)
{
    std::mt19937 random(7);
    struct Case {
        int n, k, t, p;
        std::size_t rows;
    };
    const Case cases[] = {{7, 3, 2, 2, 7},    {9, 4, 3, 3, 20},   {10, 5, 3, 4, 12},  {12, 6, 4, 5, 30},
                          {12, 6, 3, 6, 8},   {14, 7, 5, 5, 90},  {16, 8, 4, 6, 40},  {16, 5, 1, 1, 3},
                          {18, 10, 6, 8, 60}, {20, 10, 6, 6, 400}, {20, 9, 5, 7, 50}, {11, 10, 10, 10, 5}};
    for (const Case &c : cases)
        for (int round = 0; round < 3; ++round) {
            const auto rows = randomRows(c.n, c.k, c.rows, random);
            const Proof want = proveReference(rows, c.n, {c.t, c.p});
            const Proof got = prove(rows, c.n, {c.t, c.p}, 0, path());
            SCOPED_TRACE(testing::Message() << "n=" << c.n << " k=" << c.k << " t=" << c.t << " p=" << c.p);
            EXPECT_EQ(got.proven, want.proven);
            EXPECT_EQ(got.uncovered, want.uncovered);
        }
}

// The Fano plane is a 2-(7,3,1) design, so it covers every pair (C(7,3,2) = 7, the Schönheim bound);
// without any one of its lines the pair of that line (and only its pairs) is uncovered.
TEST_P(KulcsProof, KnownDesignAndAKeyMissingOneSubset)
{
    EXPECT_TRUE(prove(fano, 7, {2, 2}, 0, path()).proven);
    EXPECT_EQ(lowerBound(7, 3, {2, 2}), 7u);
    for (std::size_t drop = 0; drop < fano.size(); ++drop) {
        auto rows = fano;
        rows.erase(rows.begin() + static_cast<long>(drop));
        const Proof proof = prove(rows, 7, {2, 2}, 0, path());
        EXPECT_FALSE(proof.proven);
        EXPECT_EQ(std::popcount(proof.uncovered), 2);
        EXPECT_EQ(proof.uncovered & fano[drop], proof.uncovered) << "the pair lies on the dropped line";
        EXPECT_EQ(proof.uncovered, proveReference(rows, 7, {2, 2}).uncovered);
    }

    // Every 5-subset of 16 as a row, but one far in the colex order (past the proof's first shares
    // of subsets): exactly that one is named.
    auto full = fullKey(16, 5);
    ASSERT_EQ(full.size(), 4368u);
    EXPECT_TRUE(prove(full, 16, {5, 5}, 0, path()).proven);
    std::sort(full.begin(), full.end());
    const RowMask missing = full[4000];
    full.erase(full.begin() + 4000);
    std::shuffle(full.begin(), full.end(), std::mt19937(3));
    const Proof proof = prove(full, 16, {5, 5}, 0, path());
    EXPECT_FALSE(proof.proven);
    EXPECT_EQ(proof.uncovered, missing);
}

INSTANTIATE_TEST_SUITE_P(Paths, KulcsProof, testing::ValuesIn(allCpuPaths), cpuPathTestName);

TEST(Kulcs, LowerBounds)
{
    // L(n, k, 1) = ceil(n / k), and the recursion above it.
    EXPECT_EQ(lowerBound(20, 10, {1, 1}), 2u);
    EXPECT_EQ(lowerBound(21, 10, {1, 1}), 3u);
    EXPECT_EQ(lowerBound(8, 5, {2, 2}), 4u);  // ceil(8/5 * ceil(7/4))
    EXPECT_EQ(lowerBound(12, 9, {6, 6}), 18u); // 7/4 -> 2, 8/5 -> 4, 9/6 -> 6, 10/7 -> 9, 11/8 -> 13, 12/9 -> 18
    EXPECT_EQ(lowerBound(12, 10, {10, 10}), 66u); // every 10-subset is a row: C(12, 10)
    // P > T: C(n, P) over the subsets one row covers.
    EXPECT_EQ(subsetsCoveredByRow(10, 5, {3, 4}), 55u); // C(5,3)C(5,1) + C(5,4)
    EXPECT_EQ(lowerBound(10, 5, {3, 4}), (210u + 54) / 55);
    EXPECT_EQ(lowerBound(30, 10, {1, 30}), 1u);
}

TEST(Kulcs, ChanceOfTheGuarantee)
{
    // Against the chance of a row: at least p of a row's K numbers are drawn.
    for (int k : {8, 9, 10})
        for (int p = 0; p <= k; ++p) {
            std::uint64_t sum = 0;
            for (int j = p; j <= k; ++j)
                sum += chanceNumerator(k, j);
            EXPECT_EQ(chanceOfAtLeast(k, p), sum) << k << " " << p;
        }
    EXPECT_EQ(chanceOfAtLeast(30, 0), chanceDenominator());
    EXPECT_EQ(oddsOneIn(30, 0), 1u);
    EXPECT_EQ(oddsOneIn(30, 21), 0u); // never: a draw has 20 numbers
    EXPECT_EQ(oddsOneIn(10, 10), 8911711u);
    EXPECT_GT(oddsOneIn(20, 7), oddsOneIn(20, 6));
}

TEST(Kulcs, NumbersAsTyped)
{
    using Fault = ParsedNumbers::Fault;
    struct Case {
        const char *text;
        Fault fault;
        std::vector<int> numbers;
        std::string item;
        int twice;
    };
    const Case cases[] = {
        {"3 1 2", Fault::None, {1, 2, 3}, "", 0},
        {" 80,1;;7\t 05 ", Fault::None, {1, 5, 7, 80}, "", 0},
        {"", Fault::None, {}, "", 0},
        {"1 2 x3", Fault::NotANumber, {1, 2}, "x3", 0},
        {"1 -2", Fault::NotANumber, {1}, "-2", 0},
        {"1 81", Fault::OutOfRange, {1}, "81", 0},
        {"0", Fault::OutOfRange, {}, "0", 0},
        {"99999999999999999999", Fault::OutOfRange, {}, "99999999999999999999", 0},
        {"4 5 04", Fault::Twice, {4, 5}, "", 4},
    };
    for (const Case &c : cases) {
        const ParsedNumbers got = parseNumbers(c.text);
        EXPECT_EQ(got.fault, c.fault) << c.text;
        if (c.fault == Fault::None) {
            EXPECT_EQ(got.numbers, c.numbers) << c.text;
        }
        EXPECT_EQ(got.item, c.item) << c.text;
        EXPECT_EQ(got.number, c.twice) << c.text;
    }
}

TEST(Kulcs, Limits)
{
    struct Case {
        int n, k, t, p;
        bool full;
        Limit limit;
    };
    const Case cases[] = {
        {20, 10, 6, 6, false, Limit::None},         {10, 10, 6, 6, false, Limit::TooFewNumbers},
        {11, 10, 6, 6, false, Limit::None},         {31, 10, 6, 6, false, Limit::TooManyNumbers},
        {20, 10, 11, 11, false, Limit::TOutOfRange}, {20, 10, 0, 1, false, Limit::TOutOfRange},
        {20, 10, 6, 5, false, Limit::PBelowT},      {20, 10, 6, 21, false, Limit::POverN},
        {30, 10, 5, 12, false, Limit::TooManySubsets}, {30, 10, 5, 10, false, Limit::None},
        {30, 10, 10, 10, false, Limit::SearchTooLarge}, {20, 10, 6, 6, true, Limit::None},
        {25, 10, 0, 0, true, Limit::FullTooLarge},  {10, 9, 0, 0, true, Limit::None},
    };
    for (const Case &c : cases)
        EXPECT_EQ(checkLimits(c.n, c.k, {c.t, c.p}, c.full), c.limit) << c.n << " " << c.k << " " << c.t << " " << c.p;
}

TEST(Kulcs, FullKeyAndItsFile)
{
    const auto rows = fullKey(11, 10);
    EXPECT_EQ(rows.size(), 11u);
    EXPECT_TRUE(prove(rows, 11, {10, 10}).proven);
    const std::vector<int> numbers = {3, 7, 10, 22, 33, 44, 50, 61, 70, 79, 80};
    const std::string text = keyFileText(numbers, rows);
    EXPECT_EQ(text.substr(0, 31), "03 07 10 22 33 44 50 61 70 79\r\n");
    EXPECT_EQ(text.substr(text.size() - 31), "07 10 22 33 44 50 61 70 79 80\r\n");
    EXPECT_EQ(text.size(), 11u * 31);
    EXPECT_EQ(subsetText(numbers, 0b101), "3 10");
    EXPECT_EQ(keyFileText({1, 2, 3}, {0b11, 0b101}), "01 02\r\n01 03\r\n");
}

// Each way of searching (the annealing alone, the orbit covers alone, both as the dialog runs
// them) reaches the Fano plane's 7 rows, the 12 triples of 9 numbers and the 13 lines of the
// plane of 13 points (each the bound, so the search stops at once), finds small keys of other
// shapes, and whatever it hands back is proven.
TEST(Kulcs, SearchResultIsProven)
{
    struct Case {
        int n, k, t, p;
        std::size_t atMost;
    };
    const Case cases[] = {{7, 3, 2, 2, 7},   {9, 3, 2, 2, 12},  {13, 4, 2, 2, 13},
                          {9, 4, 3, 3, 30},  {10, 5, 3, 4, 12}, {12, 6, 4, 4, 45}, {16, 10, 6, 6, 200}};
    for (int groupThreads : {0, 4, -1})
        for (const Case &c : cases) {
            SearchOptions options;
            options.seconds = 3;
            options.idleSeconds = 1;
            options.threads = 4;
            options.groupThreads = groupThreads;
            std::atomic<std::size_t> best{0};
            options.best = &best;
            Progress progress;
            const SearchResult r = search(c.n, c.k, {c.t, c.p}, options, progress);
            SCOPED_TRACE(testing::Message() << "n=" << c.n << " k=" << c.k << " t=" << c.t << " p=" << c.p
                                            << " group threads " << groupThreads);
            ASSERT_FALSE(r.rows.empty());
            EXPECT_TRUE(r.proof.proven);
            EXPECT_TRUE(proveReference(r.rows, c.n, {c.t, c.p}).proven);
            EXPECT_LE(r.rows.size(), c.atMost);
            EXPECT_GE(r.rows.size(), r.bound);
            EXPECT_EQ(best.load(), r.rows.size());
            EXPECT_EQ(progress.done.load(), r.rows.size());
            for (RowMask row : r.rows)
                EXPECT_EQ(std::popcount(row), c.k);
        }
}

// Where the plain rows are too many for the orbit cover (C(20, 9, 6): 167,960 rows), its one
// thread searches over the orbits of groups only; what it finds is proven.
TEST(Kulcs, SearchOverGroupOrbitsIsProven)
{
    SearchOptions options;
    options.seconds = 3;
    options.idleSeconds = 3;
    options.threads = 1;
    options.groupThreads = 1;
    Progress progress;
    const SearchResult r = search(20, 9, {6, 6}, options, progress);
    ASSERT_FALSE(r.rows.empty());
    EXPECT_TRUE(r.proof.proven);
    EXPECT_TRUE(proveReference(r.rows, 20, {6, 6}).proven);
    EXPECT_GE(r.rows.size(), r.bound);
    for (RowMask row : r.rows)
        EXPECT_EQ(std::popcount(row), 9);
}

// The groups whose orbits the search tries are the ones meant: each of these has this order only
// if its generators are permutations of the numbers that make that group (x -> -1/x on the
// projective line, the alternating groups from a three-cycle and an odd cycle, a group of points
// carried to their ordered pairs, pairs or triples).
TEST(Kulcs, GroupsOfTheSearch)
{
    struct Case {
        int n;
        std::vector<std::size_t> orders;
    };
    const Case cases[] = {
        // PSL(2, 19), PSL(2, 17) with two fixed, S6 and A6 on the triples of 6, x -> ax + b modulo 19
        // with one fixed, S5 on ordered pairs of 5, A5, a cycle of 20, of 19.
        {20, {3420, 2448, 720, 360, 342, 171, 120, 60, 57, 20, 19}},
        // PGL(2, 11), PSL(2, 11), S4 on the ordered pairs of 4, A4.
        {12, {1320, 660, 110, 24, 12}},
        // S5 and A5 on the pairs of 5, PGL(2, 7) and PSL(2, 7) with two fixed.
        {10, {336, 168, 120, 60}},
        // S6 and A6 on the pairs of 6, PGL(2, 13) and PSL(2, 13) with one fixed.
        {15, {2184, 1092, 720, 360}},
        // A7 on the pairs of 7 (S7 has more elements than a search takes).
        {21, {2520}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "n=" << c.n);
        const std::vector<std::size_t> orders = searchedGroupOrders(c.n);
        for (std::size_t order : c.orders)
            EXPECT_NE(std::find(orders.begin(), orders.end(), order), orders.end()) << order;
        EXPECT_TRUE(std::is_sorted(orders.rbegin(), orders.rend()));
        EXPECT_TRUE(std::all_of(orders.begin(), orders.end(), [](std::size_t o) { return o >= 2 && o <= 4096; }));
    }
}

TEST(Kulcs, SearchStoppedAtTheStart)
{
    Progress stopped;
    stopped.cancel = true;
    SearchOptions options;
    const SearchResult r = search(14, 8, {5, 5}, options, stopped);
    if (!r.rows.empty()) {
        EXPECT_TRUE(r.proof.proven);
    }
    EXPECT_TRUE(keyFileText(firstNumbers(14), r.rows).size() == r.rows.size() * 25);
}
