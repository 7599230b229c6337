#pragma once
// History records for the window tests, as the Qt tests hold bytes.

#include "recordtext.h"

#include <QByteArray>
#include <QList>

inline QByteArray record(const QByteArray &draw, const QList<int> &numbers, const char *lineEnd = "\r\n")
{
    return QByteArray::fromStdString(recordText(draw.toStdString(), std::vector<int>(numbers.begin(), numbers.end()), lineEnd));
}

inline QByteArray record(int draw, const QList<int> &numbers, const char *lineEnd = "\r\n")
{
    return QByteArray::fromStdString(recordText(draw, std::vector<int>(numbers.begin(), numbers.end()), lineEnd));
}
