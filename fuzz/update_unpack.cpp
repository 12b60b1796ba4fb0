// The unpacking of a downloaded update archive from outside, as the update
// does it: the archive unpacked into a fresh folder; nothing may land beside
// that folder, whatever the archive's names say.
#include "FuzzSupport.h"

#include "bridge/KxZipper.h"

#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Setup();
    const std::string archive = fuzz::WriteFile("Update.zip", std::string(reinterpret_cast<const char*>(data), size));
    const std::filesystem::path run = fuzz::TempFolder() + "/run";
    std::filesystem::remove_all(run);
    std::filesystem::create_directories(run / "unpacked");
    const std::string target = (run / "unpacked").string() + "/";
    (void)QuillavenBridge::CKxZipper::UnZip(std::wstring(archive.begin(), archive.end()),
                                            std::wstring(target.begin(), target.end()));
    for (const auto& entry : std::filesystem::directory_iterator(run))
        if (entry.path().filename() != "unpacked")
            std::abort();
    std::filesystem::remove_all(run);
    return 0;
}
