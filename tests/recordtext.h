#pragma once
// History records for fixtures: the draw number right-aligned in 4 columns (or as given), then
// " nn" for each drawn number.

#include <string>
#include <vector>

inline std::string recordText(std::string draw, const std::vector<int> &numbers, const char *lineEnd = "\r\n")
{
    for (int n : numbers) {
        draw += ' ';
        if (n >= 0 && n < 10)
            draw += '0';
        draw += std::to_string(n);
    }
    return draw + lineEnd;
}

inline std::string recordText(int draw, const std::vector<int> &numbers, const char *lineEnd = "\r\n")
{
    std::string number = std::to_string(draw);
    if (number.size() < 4)
        number.insert(0, 4 - number.size(), ' ');
    return recordText(number, numbers, lineEnd);
}
