// The unpacking of a downloaded update archive from outside, as the update
// does it: the archive unpacked into a fresh folder; nothing may land beside
// that folder, whatever the archive's names say: not one level up, not
// several levels up, not at an absolute path. The checks look only at what
// the unpacking can touch: the target's private folder, and the places
// outside it that the archive's names point to; so what other programs do
// in the shared folders meanwhile is never taken for a finding.
#include "FuzzSupport.h"

#include "bridge/KxZipper.h"

#include <zip.h>

#include <algorithm>
#include <filesystem>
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

bool Inside(const fs::path& path, const fs::path& folder)
{
    const auto [f, p] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return f == folder.end();
}

// The places outside the private folder root that an entry name of the
// archive points to when taken from the target folder, with each folder on
// the way there: where an escape by that name would land. The names are
// taken as the archive's reader gives them, raw and decoded, with "\" read
// as "/" as well.
std::set<fs::path> PlacesOutside(const std::string& archive, const fs::path& target, const fs::path& root)
{
    std::set<fs::path> out;
    int error = 0;
    zip_t* za = zip_open(archive.c_str(), ZIP_RDONLY, &error);
    if (!za)
        return out;
    const zip_int64_t count = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < count; ++i)
        for (const zip_flags_t flags : {ZIP_FL_ENC_RAW, ZIP_FL_ENC_GUESS})
        {
            const char* raw = zip_get_name(za, static_cast<zip_uint64_t>(i), flags);
            if (!raw)
                continue;
            std::string slashes = raw;
            std::replace(slashes.begin(), slashes.end(), '\\', '/');
            for (const std::string& name : {std::string(raw), slashes})
                for (fs::path place = (target / name).lexically_normal();
                     place.has_relative_path() && !Inside(place, root); place = place.parent_path())
                    out.insert(place);
        }
    zip_discard(za);
    return out;
}

// Which of the places exist.
std::set<fs::path> Existing(const std::set<fs::path>& places)
{
    std::set<fs::path> out;
    for (const fs::path& place : places)
    {
        struct stat st
        {
        };
        if (::lstat(place.c_str(), &st) == 0)
            out.insert(place);
    }
    return out;
}

// Whether a symbolic link in the target folder leads out of it: the way by
// which a later entry would be written elsewhere.
bool LinkLeadsOut(const fs::path& target)
{
    std::error_code error;
    const fs::path real = fs::weakly_canonical(target, error);
    for (fs::recursive_directory_iterator it(target, fs::directory_options::none, error), end; !error && it != end;
         it.increment(error))
    {
        std::error_code unresolved;
        if (it->is_symlink(unresolved))
        {
            const fs::path to = fs::weakly_canonical(it->path(), unresolved);
            // A link that resolves nowhere (a loop) leads nowhere either.
            if (!unresolved && !Inside(to, real))
                return true;
        }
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
    const fs::path root = fs::path(fuzz::TempFolder()).lexically_normal();
    const fs::path run = root / "run";
    const fs::path target = run / "one" / "two" / "unpacked";
    fs::remove_all(run);
    fs::create_directories(target);

    const std::set<std::string> before = Tree(root, target);
    // Beyond the private folder, only the places the archive's names point
    // to count, and only when they appear: another program's file there
    // would have to bear a name the archive spells, found while this
    // archive was unpacked.
    const std::set<fs::path> places = PlacesOutside(archive, target, root);
    const std::set<fs::path> existed = Existing(places);

    const std::string into = target.string() + "/";
    (void)QuillavenBridge::CKxZipper::UnZip(std::wstring(archive.begin(), archive.end()),
                                            std::wstring(into.begin(), into.end()));

    if (Tree(root, target) != before)
        std::abort();
    for (const fs::path& place : Existing(places))
        if (!existed.count(place))
            std::abort();
    if (LinkLeadsOut(target))
        std::abort();
    fs::remove_all(run);
    return 0;
}
