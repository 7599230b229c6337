#pragma once
// History records for fixtures: the draw number right-aligned in 4 columns (or as given), then
// " nn" for each drawn number.

#include <QByteArray>
#include <QList>

inline QByteArray record(const QByteArray &draw, const QList<int> &numbers, const char *lineEnd = "\r\n")
{
    QByteArray r = draw;
    for (int n : numbers)
        r += ' ' + QByteArray::number(n).rightJustified(2, '0');
    return r + lineEnd;
}

inline QByteArray record(int draw, const QList<int> &numbers, const char *lineEnd = "\r\n")
{
    return record(QByteArray::number(draw).rightJustified(4, ' '), numbers, lineEnd);
}
