#include "scan.h"

#include "analysis/keyfile.h"
#include "textio/numbertext.h"

#include <array>
#include <cstring>

namespace keno {

namespace {

// The numbers 0..127 as two words of bits; drawn numbers above 127 can match no combination number
// (those have two digits).
struct NumberSet {
    std::uint64_t low = 0;
    std::uint64_t high = 0;

    void add(std::uint32_t v)
    {
        const std::uint64_t bit = std::uint64_t{1} << (v & 63);
        low |= v < 64 ? bit : 0;
        high |= (v >= 64 && v < 128) ? bit : 0;
    }
    bool within(const NumberSet &other) const
    {
        return ((low & ~other.low) | (high & ~other.high)) == 0;
    }
};

// 0..9 for a digit, 10 for a blank that FieldValue skips, 11 for anything else.
constexpr std::array<std::uint8_t, 256> characterClasses = [] {
    std::array<std::uint8_t, 256> t{};
    for (auto &c : t)
        c = 11;
    for (int d = 0; d < 10; ++d)
        t['0' + d] = static_cast<std::uint8_t>(d);
    t[' '] = t['\t'] = t['\n'] = 10;
    return t;
}();

// FieldValue of one 3-character field, without a branch per character.
inline std::uint32_t fieldValue3(const char *f)
{
    std::uint32_t value = 0;
    std::uint32_t stopped = 0;
    for (int i = 0; i < 3; ++i) {
        const std::uint32_t k = characterClasses[static_cast<unsigned char>(f[i])];
        const std::uint32_t digit = (k < 10) & (stopped ^ 1);
        value = digit ? value * 10 + k : value;
        stopped |= k > 10;
    }
    return value;
}

class Scanner {
public:
    Scanner(std::string_view keyRow, int gameSize, std::int32_t drawNumber) : drawNumber_(drawNumber)
    {
        const auto numbers = keyNumbers(keyRow, gameSize);
        for (int k = 0; k < gameSize && k < 10; ++k)
            key_.add(static_cast<std::uint32_t>(numbers[static_cast<std::size_t>(k)]));
    }

    void record(std::string_view head)
    {
        char padded[historyRecordWidth];
        const char *r = head.data();
        if (head.size() < historyRecordWidth) {
            // Blanks read as nothing: a field past the end reads 0, one cut short reads what is there.
            std::memcpy(padded, head.data(), head.size());
            std::memset(padded + head.size(), ' ', historyRecordWidth - head.size());
            r = padded;
        }
        const auto number = toInteger(std::string_view(r, 4));
        if (!number)
            return; // a header, a blank or a damaged line is no draw
        drawNumber_ = *number;

        NumberSet drawn;
        for (int i = 1; i <= drawnPerRecord; ++i)
            drawn.add(fieldValue3(r + 3 * i + 1));
        if (!key_.within(drawn))
            return;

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
        result_.rows.append("* " + NumberText(hitCount_) + "  "
                            + NumberText(std::int64_t{drawNumber_} - lastHitDraw_));
        result_.drawNumber = drawNumber_;
        return std::move(result_);
    }

private:
    NumberSet key_;
    std::int32_t drawNumber_;
    std::int32_t lastHitDraw_ = 0;
    std::int64_t hitCount_ = 0;
    std::string line_;
    ScanResult result_;
};

} // namespace

ScanResult scanHistory(std::string_view history, std::string_view keyRow, int gameSize,
                       std::int32_t drawNumber)
{
    Scanner scanner(keyRow, gameSize, drawNumber);
    ItemReader reader(history);
    while (!reader.atEnd()) {
        const std::string_view item = reader.readItem();
        scanner.record(item.substr(0, historyRecordWidth));
    }
    return scanner.finish();
}

bool scanHistoryFile(const std::filesystem::path &file, std::string_view keyRow, int gameSize,
                     std::int32_t drawNumber, ScanResult &result, FileError &error)
{
    Scanner scanner(keyRow, gameSize, drawNumber);
    ItemStream stream;
    if (!stream.forEachItemHead(file, historyRecordWidth,
                                [&scanner](std::string_view head) { scanner.record(head); }, error))
        return false;
    result = scanner.finish();
    return true;
}

} // namespace keno
