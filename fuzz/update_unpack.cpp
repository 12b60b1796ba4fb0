// The unpacking of a downloaded update archive from outside, as the update
// does it: the archive unpacked into a fresh folder; nothing may land beside
// that folder, whatever the archive's names say: not one level up, not
// several levels up, not at an absolute path.
#include "FuzzSupport.h"

#include "bridge/KxZipper.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {
namespace fs = std::filesystem;

// What a folder holds, recursively: every entry with its kind, size and
// change time, the target folder's own contents left out.
std::set<std::string> Tree(const fs::path& root, const fs::path& target)
{
    std::set<std::string> out;
    std::error_code error;
    for (fs::recursive_directory_iterator it(root, fs::directory_options::none, error), end; !error && it != end;
         it.increment(error))
    {
        const fs::path& path = it->path();
        if (path == target)
        {
            it.disable_recursion_pending();
            continue;
        }
        struct stat st
        {
        };
        if (::lstat(path.c_str(), &st) != 0)
            continue;
        out.insert(path.string() + " " + std::to_string(st.st_mode) + " " + std::to_string(st.st_size) + " " +
                   std::to_string(st.st_ctim.tv_sec) + "." + std::to_string(st.st_ctim.tv_nsec));
    }
    return out;
}

// What a folder shared with other programs (the temporary folder, the
// folders above it, the root) holds directly: each name with its kind, size
// and change time.
std::map<std::string, std::string> Listing(const fs::path& folder)
{
    std::map<std::string, std::string> out;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    {
        struct stat st
        {
        };
        if (::lstat(it->path().c_str(), &st) != 0)
            continue;
        out[it->path().filename().string()] = std::to_string(st.st_mode) + " " + std::to_string(st.st_size) + " " +
                                              std::to_string(st.st_ctim.tv_sec) + "." +
                                              std::to_string(st.st_ctim.tv_nsec);
    }
    return out;
}

// Whether an entry the unpacking may have written appeared or changed in a
// shared folder: only a name the archive spells counts, so that another
// program's files, another fuzz process's folder among them, are no
// finding. The names are compared with the archive only once they changed,
// so the fuzzer never learns the names other programs keep there and never
// writes them into an archive.
bool WrittenBeside(const std::map<std::string, std::string>& before, const std::map<std::string, std::string>& after,
                   const std::string& archive)
{
    for (const auto& [name, state] : after)
    {
        const auto was = before.find(name);
        if ((was == before.end() || was->second != state) && archive.find(name) != std::string::npos)
            return true;
    }
    return false;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Setup();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string archive = fuzz::WriteFile("Update.zip", bytes);
    // The target lies a few levels down in the private folder, so that a
    // name climbing up one, two or three levels lands where it is seen.
    const fs::path root = fuzz::TempFolder();
    const fs::path run = root / "run";
    const fs::path target = run / "one" / "two" / "unpacked";
    fs::remove_all(run);
    fs::create_directories(target);
    // The folders above the private one, up to the root; the process's
    // temporary folder among them, or beside them when it is elsewhere.
    std::vector<fs::path> shared;
    for (fs::path p = root.parent_path(); !p.empty(); p = p.parent_path())
    {
        shared.push_back(p);
        if (p == p.root_path())
            break;
    }
    std::error_code error;
    const fs::path temp = fs::temp_directory_path(error);
    if (!error && std::find(shared.begin(), shared.end(), temp) == shared.end())
        shared.push_back(temp);

    const std::set<std::string> before = Tree(root, target);
    std::vector<std::map<std::string, std::string>> sharedBefore;
    for (const fs::path& p : shared)
        sharedBefore.push_back(Listing(p));

    const std::string into = target.string() + "/";
    (void)QuillavenBridge::CKxZipper::UnZip(std::wstring(archive.begin(), archive.end()),
                                            std::wstring(into.begin(), into.end()));

    if (Tree(root, target) != before)
        std::abort();
    for (size_t i = 0; i < shared.size(); ++i)
        if (WrittenBeside(sharedBefore[i], Listing(shared[i]), bytes))
            std::abort();
    fs::remove_all(run);
    return 0;
}
