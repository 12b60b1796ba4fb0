// The translation of Jet SQL into SQLite's dialect, the reader of a SELECT's
// computed columns, and the date literal reader on its own.
#include "FuzzSupport.h"

#include "core/db/KxJetSql.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view jet(reinterpret_cast<const char*>(data), size);
    std::string sqlite, error, iso;
    if (!KxTranslateJetSql(jet, sqlite, error) && error.empty())
        __builtin_trap(); // a refusal always says why
    KxSelectColumnOrigins(jet);
    KxParseJetDate(jet, iso);
    return 0;
}
