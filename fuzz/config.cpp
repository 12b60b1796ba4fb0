// The configuration file (file mode) from bytes: read, asked for values,
// saved and read again. What was saved must read back and save the same.
#include "FuzzSupport.h"

#include "core/config/KxConfig.h"
#include "core/config/KxRecentFileList.h"

#include <fstream>
#include <sstream>

namespace {
// Binary mode keeps line ends as they are, so the later comparison is byte for byte. A file that
// cannot be opened reads as empty.
std::string ReadAll(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// The answers are thrown away; the point is to run the reading code on nested, empty and unusual
// section names.
void Ask(CKxConfig& config)
{
    static const char* const kSections[] = {"", "a", "a\\b", "Dialogs\\Settings", "Recent File List", "s/t"};
    static const char* const kKeys[] = {"a", "b", "x", "File1", "name", "value"};
    for (const char* section : kSections)
    {
        for (const char* key : kKeys)
        {
            (void)config.GetString(section, key);
            config.GetInt(section, key, 7);
            config.GetBool(section, key, true);
            (void)config.GetDate(section, key);
            (void)config.GetPath(section, key);
        }
    }
    (void)config.GetLastFile();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string path = fuzz::WriteFile("Quillaven.config", bytes);
    const CString file = wxString::FromUTF8(path);
    // Every input uses the same path, so files left beside it by an earlier one are removed to
    // keep runs independent.
    std::remove((path + ".bak").c_str());
    std::remove((path + ".unreadable").c_str());

    CKxConfig config;
    config.Init(CKxConfig::ModeFile, 4, true, file);
    Ask(config);
    // One value is set and one deleted, so the first save covers changed contents too.
    config.SetString("a\\b", "x", "1");
    config.DeleteValue("a", "b");
    if (!config.Save())
        __builtin_trap();
    const std::string first = ReadAll(path);

    // This second object loads the first save and is not changed, so its own save must give the
    // same bytes.
    CKxConfig again;
    again.Init(CKxConfig::ModeFile, 4, true, file);
    Ask(again);
    if (!again.Save())
        __builtin_trap();
    const std::string second = ReadAll(path);
    if (second != first)
    {
        // A saved file did not read back as it was written.
        std::fprintf(stderr, "saves differ: %s %s\n", fuzz::WriteFile("first-save", first).c_str(),
                     fuzz::WriteFile("second-save", second).c_str());
        // The trap skips the exit handlers, so the temporary folder with both saves remains.
        __builtin_trap();
    }
    return 0;
}
