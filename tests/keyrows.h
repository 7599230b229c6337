#pragma once
// A key file's rows as the program loads them, read from the file's bytes in the test.

#include "analysis/keyfile.h"
#include "textio/itemreader.h"
#include "textio/rowbuffer.h"

#include <cstdint>
#include <string>

inline keno::RowBuffer rowsOf(const std::string &keyFile)
{
    keno::RowBuffer rows{keyFile};
    keno::ItemReader reader(rows.bytes());
    while (!reader.atEnd()) {
        const auto item = reader.readItem();
        rows.addSpan(static_cast<std::uint32_t>(item.data() - rows.bytes().data()),
                     static_cast<std::uint32_t>(item.size()));
    }
    keno::sortRows(rows);
    return rows;
}
