// Coordinates typed by the user or read from files and web pages: the free
// form, the pattern form, the four-part form, and formatting the result
// along a pattern from the input.
#include "FuzzSupport.h"

#include "core/aviation/KxLatLon.h"

#include <fuzzer/FuzzedDataProvider.h>

// Takes apart the input into a locale, a coordinate kind, a separator, two patterns, three short
// parts and a text, and builds coordinates from them by three constructors and by SetText. Each
// object then goes through the same getters and formatting, whether or not the text made sense as
// a coordinate. The answers are thrown away, so what counts is that no call crashes.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    fuzz::g_englishLocale = in.ConsumeBool();
    const int kind = in.ConsumeIntegralInRange(0, 3);
    // 0 stands beside the real characters, and "N" is a separator that can also be a letter of the
    // text.
    const wchar_t sep = static_cast<wchar_t>(in.PickValueInArray<int>({0, '.', ',', ' ', 'N'}));
    const CString pattern = fuzz::Text(in.ConsumeRandomLengthString(32));
    const CString formatPattern = fuzz::Text(in.ConsumeRandomLengthString(32));
    const CString parts[3] = {fuzz::Text(in.ConsumeRandomLengthString(16)),
                              fuzz::Text(in.ConsumeRandomLengthString(16)),
                              fuzz::Text(in.ConsumeRandomLengthString(16))};
    const CString text = fuzz::Text(in.ConsumeRemainingBytesAsString());

    auto exercise = [&](CKxLatLon& c) {
        c.GetHemisphere();
        c.GetDegrees();
        c.GetSignedDegrees();
        c.GetMinutes();
        c.GetSeconds();
        c.GetExactMinutes();
        c.GetExactSeconds();
        (void)c.FormatText(formatPattern);
        (void)c.FormatText(CString());
    };

    CKxLatLon free(text, kind, sep);
    exercise(free);
    CKxLatLon patterned(text, pattern, kind, sep);
    exercise(patterned);
    // Left(1) of an empty text is empty, so the first part can be missing while the others are
    // filled.
    CKxLatLon fourParts(text.Left(1), parts[0], parts[1], parts[2]);
    exercise(fourParts);
    CKxLatLon set(kind);
    set.SetText(text, pattern, kind);
    exercise(set);
    // The same object is set a second time, now without pattern and kind, so this call meets the
    // state the first SetText left.
    set.SetText(text);
    exercise(set);
    return 0;
}
