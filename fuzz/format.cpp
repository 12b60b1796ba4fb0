// The readers of numbers, dates, times, durations and coordinates typed by
// the user, under either locale, and the writers on what they read.
#include "FuzzSupport.h"

#include "core/text/KxFormat.h"

#include <fuzzer/FuzzedDataProvider.h>

// Cuts the input into a locale, a separator, a pattern, a character set, a start index and a day,
// then gives the remaining text to one reader after another. What a reader makes of it goes on to
// the matching writer, so the writers meet the values that odd text can produce. No result is
// compared: a fault shows as a crash or a sanitizer report.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    fuzz::g_englishLocale = in.ConsumeBool();
    const wchar_t sep = static_cast<wchar_t>(in.PickValueInArray({'.', ',', ':', ' '}));
    const CString pattern = fuzz::Text(in.ConsumeRandomLengthString(16));
    const CString set = fuzz::Text(in.ConsumeRandomLengthString(8));
    // Reaches below zero and, for a short text, past its end, so both searches also get a start
    // outside the text.
    const int start = in.ConsumeIntegralInRange(-2, 40);
    const double day = in.ConsumeFloatingPoint<double>();
    // Has to be the last read, as it leaves nothing in the provider for a later one.
    const CString text = fuzz::Text(in.ConsumeRemainingBytesAsString());

    FindFirstOf(text, set, start);
    FindFirstNotOf(text, set, start);

    const int minutes = ParseMinutes(text);
    (void)FormatMinutes(ParseMinutes(text, sep), true, true);
    (void)FormatMinutes(minutes, false, true);

    const int fixed = ParseFixedPoint(text);
    (void)FormatFixedPoint(ParseFixedPoint(text, sep, set), 2, true);
    (void)FormatFixedPoint(fixed, 2);

    double d = 0;
    if (TextToDouble(text, &d, true))
        (void)DoubleToText(d, true);

    COleDateTime date;
    // The result is ignored on purpose of coverage: FormatDate also gets whatever date holds after
    // a failed read.
    ParseDate(text, date, pattern);
    (void)FormatDate(date, pattern);
    ParseDate(text, date, GetShortDatePattern());
    (void)FormatDate(date);
    (void)FormatMonthYear(date);

    SYSTEMTIME st;
    // st starts without a value, so it may be formatted after a successful read alone.
    if (ParseIsoUtc(text, st))
        (void)FormatIsoUtc(st);
    if (ParseIsoDateTime(text, date))
        (void)FormatIsoDateTime(date);

    (void)FormatTime(ParseTime(text));
    (void)FormatTime(ParseTimeOnDate(text, COleDateTime(day)));

    double value = 0;
    for (int kind = 2; kind <= 3; ++kind)
    {
        if (ParseCoordinate(text, kind, &value, sep))
            (void)FormatCoordinate(kind, value, pattern, sep);
        ParseCoordinate(text, kind, &value);
    }
    return 0;
}
