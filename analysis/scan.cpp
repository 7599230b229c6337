#include "scan.h"

#include "analysis/kernelentries.h"
#include "analysis/keyfile.h"
#include "analysis/recordcheck.h"
#include "analysis/records.h"
#include "textio/itemreader.h"

#include "textio/messages.h"
#include "textio/numbertext.h"

#include <algorithm>
#include <bit>
#include <array>
#include <cstring>
#include <new>
#include <optional>
#include <vector>

namespace keno {

namespace {

#if defined(KENO_HAVE_SSE2)
// Most histories write every drawn number as a blank and two digits (" 07"), or a number below 10
// as two blanks and a digit ("  7"). In such a record a number is drawn exactly when its three
// characters stand at one of the field positions, which sixteen bytes at a time can tell; any
// other record takes the field-by-field way.
class ZeroPaddedRecords {
public:
    void addNumber(std::int32_t n)
    {
        // The number's text " nn" at every field position (fields open at bytes 3i+1).
        char text[historyRecordWidth];
        for (std::size_t j = 0; j < historyRecordWidth; ++j)
            text[j] = j % 3 == 1 ? ' ' : static_cast<char>('0' + (j % 3 == 2 ? n / 10 : n % 10));
        Pattern pattern;
        for (std::size_t k = 0; k < 4; ++k)
            pattern.part[k] = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + 16 * k));
        patterns_.push_back(pattern);
    }

    struct Verdict {
        std::int32_t drawNumber;
        bool hit; // every number of the combination is in the record
    };

    // What r (64 bytes) holds when it is a record of that kind with a right-aligned draw number;
    // nothing for any other record.
    std::optional<Verdict> match(const char *r) const
    {
        // A blank in a tens column reads as a '0' there ("  7" is " 07"), as FieldValue reads it.
        const __m128i blank = _mm_set1_epi8(' ');
        __m128i v[4];
        for (int k = 0; k < 4; ++k) {
            const __m128i raw = _mm_loadu_si128(reinterpret_cast<const __m128i *>(r + 16 * k));
            const __m128i tensBlank = _mm_and_si128(_mm_cmpeq_epi8(raw, blank), tensToZero_[k]);
            v[k] = _mm_or_si128(raw, tensBlank);
        }
        const __m128i zero = _mm_set1_epi8('0');
        const __m128i nine = _mm_set1_epi8(9);
        std::uint64_t blanks = 0, digits = 0;
        for (int k = 0; k < 4; ++k) {
            const __m128i d = _mm_sub_epi8(v[k], zero);
            blanks |= bitsOf(_mm_cmpeq_epi8(v[k], blank)) << (16 * k);
            digits |= bitsOf(_mm_cmpeq_epi8(_mm_min_epu8(d, nine), d)) << (16 * k);
        }
        if (!usualShape(blanks, digits))
            return std::nullopt;
        const std::int32_t drawNumber = drawNumberOf(r);
        for (const auto &pattern : patterns_) {
            std::uint64_t same = 0;
            for (int k = 0; k < 4; ++k)
                same |= bitsOf(_mm_cmpeq_epi8(v[k], pattern.part[k])) << (16 * k);
            if ((same & (same >> 1) & (same >> 2) & blankColumns) == 0)
                return Verdict{drawNumber, false};
        }
        return Verdict{drawNumber, true};
    }

private:
    // Every field a blank and two digits, the draw number blanks and then one to four digits
    // (a leading blank then counts as a leading zero).
    static bool usualShape(std::uint64_t blanks, std::uint64_t digits)
    {
        if ((blanks & blankColumns) != blankColumns || (digits & digitColumns) != digitColumns)
            return false;
        const std::uint64_t numberDigits = digits & 0xF;
        return ((blanks | digits) & 0xF) == 0xF
            && (numberDigits == 0x8 || numberDigits == 0xC || numberDigits == 0xE || numberDigits == 0xF);
    }

    static std::int32_t drawNumberOf(const char *r)
    {
        return (((r[0] & 0xF) * 10 + (r[1] & 0xF)) * 10 + (r[2] & 0xF)) * 10 + (r[3] & 0xF);
    }

    static std::uint64_t bitsOf(__m128i m) { return static_cast<std::uint32_t>(_mm_movemask_epi8(m)); }

    // '0' ^ ' ' at the tens column of every field, nothing elsewhere.
    struct TensColumns {
        __m128i part[4];
        TensColumns()
        {
            alignas(16) unsigned char bytes[historyRecordWidth] = {};
            for (int i = 1; i <= drawnPerRecord; ++i)
                bytes[3 * i + 2] = '0' ^ ' ';
            for (int k = 0; k < 4; ++k)
                part[k] = _mm_load_si128(reinterpret_cast<const __m128i *>(bytes + 16 * k));
        }
        const __m128i &operator[](int k) const { return part[k]; }
    };
    const TensColumns tensToZero_;

    // Bytes 4, 7, ... 61 open the 20 fields; the two after each hold its digits.
    static constexpr std::uint64_t blankColumns = [] {
        std::uint64_t m = 0;
        for (int i = 1; i <= drawnPerRecord; ++i)
            m |= std::uint64_t{1} << (3 * i + 1);
        return m;
    }();
    static constexpr std::uint64_t digitColumns = (blankColumns << 1) | (blankColumns << 2);

    struct Pattern {
        __m128i part[4];
    };
    std::vector<Pattern> patterns_;
};
#endif

class Scanner {
public:
    Scanner(std::string_view keyRow, int gameSize, std::int32_t drawNumber, const Kernels &kernels)
        : drawNumber_(drawNumber), kernels_(kernels)
    {
        // Each different number of the combination gets one bit; a record is a full hit when its
        // fields together show every bit.
        const auto numbers = keyNumbers(keyRow, gameSize);
        for (int k = 0; k < gameSize && k < 10; ++k) {
            const std::int32_t n = numbers[static_cast<std::size_t>(k)];
            if (std::find(distinct_.begin(), distinct_.end(), n) == distinct_.end())
                distinct_.push_back(n);
        }
        allBits_ = static_cast<std::uint16_t>((1u << distinct_.size()) - 1);
        for (std::size_t v = 0; v < bitOfValue_.size(); ++v)
            bitOfValue_[v] = bitOf(static_cast<std::int32_t>(v));
#if defined(KENO_HAVE_SSE2)
        for (std::int32_t n : distinct_)
            zeroPadded_.addNumber(n);
#endif
        run_.count = static_cast<int>(distinct_.size());
        for (std::size_t k = 0; k < distinct_.size(); ++k)
            for (std::size_t j = 0; j < historyRecordWidth; ++j) {
                const std::int32_t n = distinct_[k];
                run_.patterns[k][j] = static_cast<unsigned char>(j % 3 == 1 ? ' ' : '0' + (j % 3 == 2 ? n / 10 : n % 10));
            }
    }

    // Records of the usual shape, many at a time, where the processor has a vector path for them.
    bool takesRuns() const { return kernels_.usualRecords != nullptr; }
    const char *takeRun(const char *p, const char *end)
    {
        return kernels_.usualRecords(run_, p, end, drawNumber_, &Scanner::runHit, this);
    }

    static void runHit(void *context, int drawNumber)
    {
        auto &self = *static_cast<Scanner *>(context);
        self.drawNumber_ = drawNumber;
        self.addHit();
    }

    // A record of exactly the usual width, taken whole when it has the usual shape (only blanks
    // and digits, so no item end among them either).
    bool takeWholeRecord(const char *r)
    {
#if defined(KENO_HAVE_SSE2)
        // A digit in column 5 is no record of the usual shape, which has a blank there.
        if (!isDigit(r[4])) {
            if (const auto verdict = zeroPadded_.match(r)) {
                drawNumber_ = verdict->drawNumber;
                if (verdict->hit)
                    addHit();
                return true;
            }
            return false;
        }
        // A five-digit draw number: one column further right, the record has the usual shape,
        // with four digits where the draw number stands. Such a record always holds a field of a
        // digit, a blank and a digit read the usual way, so it is five-digit exactly when its
        // fields are 20 different numbers from 1 to 80.
        if (isDigit(r[0]) && r[5] == ' ' && isDigit(r[1]) && isDigit(r[2]) && isDigit(r[3])) {
            if (const auto verdict = zeroPadded_.match(r + 1)) {
                if (!shiftedAreTwentyDifferent(r))
                    return false;
                drawNumber_ = (r[0] - '0') * 10000 + verdict->drawNumber;
                if (verdict->hit)
                    addHit();
                return true;
            }
        }
#else
        (void)r;
#endif
        return false;
    }

    void takeRecord(std::string_view head)
    {
        const PaddedRecord padded(head, historyHeadWidth);
        const char *r = padded.data();
#if defined(KENO_HAVE_SSE2)
        if (const auto verdict = zeroPadded_.match(r)) {
            drawNumber_ = verdict->drawNumber;
            if (verdict->hit)
                addHit();
            return;
        }
#endif
        int shift = 0;
        if (fiveDigitDraw(r, drawNumber_, pairValue_))
            shift = 1;
        else if (!drawNumberOf(r, drawNumber_))
            return; // a header, a blank or a damaged line is no draw
        r += shift;

        const std::uint8_t *values = pairValue_;
        const std::uint16_t *bits = bitOfValue_.data();
        unsigned found = 0;
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC unroll 20
#endif
        for (int i = 1; i <= drawnPerRecord; ++i) {
            const char *f = r + 3 * i + 1;
            found |= f[0] == ' ' ? bits[values[pairIndex(f + 1)]] : bitOf(FieldValue(std::string_view(f, 3)));
        }
        if (found == allBits_)
            addHit();
    }

    // twentyDifferent(r, 1) for a record whose fields one column right have the usual shape.
    bool shiftedAreTwentyDifferent(const char *r) const { return kernels_.fieldsTwentyDifferent(r + 1); }

    void addHit()
    {
        line_.assign(" ");
        line_ += rightAligned4(drawNumber_);
        line_ += ' ';
        line_ += NumberText(std::int64_t{drawNumber_} - lastHitDraw_);
        result_.rows.append(line_);
        ++hitCount_;
        lastHitDraw_ = drawNumber_;
    }

    ScanResult finish()
    {
        line_.assign("* ");
        line_ += NumberText(hitCount_);
        line_ += "  ";
        line_ += NumberText(std::int64_t{drawNumber_} - lastHitDraw_);
        result_.rows.append(line_);
        result_.drawNumber = drawNumber_;
        return std::move(result_);
    }

private:
    std::uint16_t bitOf(std::int32_t value) const
    {
        for (std::size_t b = 0; b < distinct_.size(); ++b)
            if (distinct_[b] == value)
                return static_cast<std::uint16_t>(1u << b);
        return 0;
    }

    std::int32_t drawNumber_;
    const Kernels &kernels_;
    const std::uint8_t *pairValue_ = pairValues(); // FieldValue of each two-byte text
    std::array<std::uint16_t, 100> bitOfValue_{};   // the bit of each two-digit value in the combination
#if defined(KENO_HAVE_SSE2)
    ZeroPaddedRecords zeroPadded_;
    UsualRecordRow run_;
#endif
    std::vector<std::int32_t> distinct_;
    std::uint16_t allBits_ = 0;
    std::int32_t lastHitDraw_ = 0;
    std::int64_t hitCount_ = 0;
    std::string line_;
    ScanResult result_;
};

} // namespace

ScanResult scanHistory(std::string_view history, std::string_view keyRow, int gameSize,
                       std::int32_t drawNumber, CpuPath path)
{
    Scanner scanner(keyRow, gameSize, drawNumber, kernelsFor(path));
    ItemReader reader(history);
    while (!reader.atEnd()) {
        const std::string_view item = reader.readItem();
        scanner.takeRecord(item.substr(0, historyHeadWidth));
    }
    return scanner.finish();
}

bool scanHistoryFile(const std::filesystem::path &file, std::string_view keyRow, int gameSize,
                     std::int32_t drawNumber, ScanResult &result, FileError &error, CpuPath path, HistoryReading reading)
{
    try {
        // A mapped file that changed while it was read is read once more, in blocks, from the start.
        for (bool mapped = reading == HistoryReading::mapped;; mapped = false) {
            Scanner scanner(keyRow, gameSize, drawNumber, kernelsFor(path));
            ItemStream stream;
            stream.readMapped(mapped);
            const auto takeRecord = [&scanner](std::string_view head) { scanner.takeRecord(head); };
            const auto takeWhole = [&scanner](const char *r) { return scanner.takeWholeRecord(r); };
            // Without a kernel for runs (a processor without SSE2) the records are taken one by one.
            if (!(scanner.takesRuns()
                      ? stream.forEachItemHead(file, historyHeadWidth, takeRecord, error, takeWhole, historyRecordWidth,
                                               [&scanner](const char *p, const char *end) { return scanner.takeRun(p, end); })
                      : stream.forEachItemHead(file, historyHeadWidth, takeRecord, error, takeWhole, historyRecordWidth))) {
                if (stream.changedWhileMapped())
                    continue;
                return false;
            }
            result = scanner.finish();
            return true;
        }
    } catch (const std::bad_alloc &) {
        error = {file, text::reasonNoMemory};
        return false;
    }
}

} // namespace keno
