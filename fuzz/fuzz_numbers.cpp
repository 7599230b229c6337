// FieldValue and the strict integer conversion over any bytes, against the plain versions.

#include "reference.h"
#include "textio/numbertext.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    if (keno::FieldValue(text) != reference::fieldValue(text))
        std::abort();
    const auto got = keno::toInteger(text);
    const auto want = reference::integer(text);
    if (got.has_value() != want.has_value() || (got && *got != *want))
        std::abort();
    if (got) {
        // The number texts of a value read back to it.
        if (keno::toInteger(keno::NumberText(*got)) != got || keno::toInteger(keno::rightAligned4(*got)) != got)
            std::abort();
    }
    return 0;
}
