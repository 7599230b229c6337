/*
 * Builds the overview's CSV text one line at a time and returns strings, leaving the writing to
 * the caller. The header and the row lines are built separately, so their columns must be kept in
 * the same order by hand.
 */
#include "overviewcsv.h"

#include "textio/charset.h"
#include "textio/messages.h"
#include "textio/numbertext.h"

namespace keno {

std::vector<std::string> overviewHeaders(int gameSize)
{
    std::vector<std::string> headers(std::begin(text::overviewColumns), std::end(text::overviewColumns));
    // Full hits have a column of their own, so the levels start one below: 9 down to 0 for
    // gameSize 10.
    for (int j = gameSize - 1; j >= 0; --j)
        headers.push_back(text::hitsColumn(j));
    return headers;
}

std::string overviewCsvHeader(int gameSize)
{
    std::string text = "\xEF\xBB\xBF";
    const auto headers = overviewHeaders(gameSize);
    for (std::size_t i = 0; i < headers.size(); ++i) {
        if (i)
            text += ';';
        text += headers[i];
    }
    return text + "\r\n";
}

std::string csvRowField(std::string_view rowBytes)
{
    std::string row = rowTextUtf8(rowBytes);
    if (row.find_first_of(";\"") == std::string::npos)
        return row;
    std::string text = "\"";
    for (char c : row) {
        // An inner quote is doubled: a;"b becomes "a;""b".
        if (c == '"')
            text += '"';
        text += c;
    }
    return text + '"';
}

std::string overviewCsvLine(const Overview &overview, std::size_t line, std::string_view rowBytes)
{
    const OverviewLine &l = overview.lines[line];
    std::string text = csvRowField(rowBytes);
    text += ';';
    text += plainDecimal(l.fullHits);
    text += ';';
    // Without a full hit the field stays empty, but its separator is still written to keep later
    // columns aligned.
    if (l.fullHits)
        text += plainDecimal(l.lastHit);
    text += ';';
    text += plainDecimal(overview.since(l));
    text += ';';
    // A gap lies between two full hits, so one hit alone leaves this empty.
    if (l.fullHits >= 2)
        text += plainDecimal(l.longestGap);
    for (int j = overview.gameSize - 1; j >= 0; --j) {
        text += ';';
        text += plainDecimal(l.levels[static_cast<std::size_t>(j)]);
    }
    return text + "\r\n";
}

} // namespace keno
