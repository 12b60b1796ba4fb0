// Shared pieces of the fuzz targets: the wx library set up once, a private
// temporary folder for the targets that read files, a fixed locale, and
// bytes turned into wide text.
#pragma once

#include "platform/Ansi.h"
#include "platform/Seams.h"
#include "platform/Types.h"

#include <wx/init.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fuzz {
// The locale the targets run under; a target may switch between the two.
inline bool g_englishLocale = false;

inline void Setup()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    wxInitialize();
    KxSetLocaleProvider([] {
        KxLocale l;
        if (g_englishLocale)
        {
            l.shortDate = "MM/dd/yyyy";
            l.decimalSep = ".";
            l.thousandSep = ",";
            l.lcid = 1033;
        }
        return l;
    });
    // Nothing may wait for an answer from a window.
    KxSetMessageBoxHandler(
        [](const wxString&, const wxString&, long style, unsigned) { return KxDefaultButton(style); });
}

// A private folder (mode 0700) for the files of one target process. It is
// removed at a normal end; after a finding it stays for a look.
inline const std::string& TempFolder()
{
    static const std::string folder = [] {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/qv-fuzz-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            std::abort();
        return pattern;
    }();
    // Registered after the folder's name is complete, so it runs before
    // that name is destroyed.
    static const bool removed = std::atexit([] { std::filesystem::remove_all(TempFolder()); }) == 0;
    (void)removed;
    return folder;
}

inline std::string WriteFile(const std::string& name, const std::string& bytes)
{
    const std::string path = TempFolder() + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        std::abort();
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size())
        std::abort();
    std::fclose(f);
    return path;
}

// Bytes as wide text: well-formed UTF-8 sequences become their character
// (surrogates and code points above U+10FFFF excepted), every other byte is
// taken as Windows-1252. So the fuzzer reaches every character a text box
// or a decoded web page can hold.
inline CString Text(const std::string& bytes)
{
    std::wstring out;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    for (size_t i = 0; i < n;)
    {
        const unsigned char b = p[i];
        int extra = (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : 0;
        if (b >= 0x80 && extra > 0 && i + static_cast<size_t>(extra) < n)
        {
            unsigned long code = b & (0x3F >> extra);
            bool ok = true;
            for (int k = 1; k <= extra && ok; ++k)
            {
                const unsigned char c = p[i + static_cast<size_t>(k)];
                ok = (c & 0xC0) == 0x80;
                code = (code << 6) | (c & 0x3F);
            }
            static const unsigned long kMin[] = {0, 0x80, 0x800, 0x10000};
            if (ok && code >= kMin[extra] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF))
            {
                out += static_cast<wchar_t>(code);
                i += static_cast<size_t>(extra) + 1;
                continue;
            }
        }
        out += b < 0x80 ? static_cast<wchar_t>(b) : KxCharFromAnsi(b);
        ++i;
    }
    return CString(out);
}
} // namespace fuzz
