#include "core/KxRegistryEx.h"

#include "core/KxFileUtil.h"

#include <wx/debug.h>
#include <wx/fileconf.h>
#include <wx/thread.h>

#include <gio/gio.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
// Longest value a read hands back; longer values read as missing.
constexpr size_t kMaxValueLength = 2047;
// Name under which a key's default value (the empty value name) is kept.
const char kDefaultValueName[] = "@";

// The user's settings file. wxFileConfig has no locks: like the program
// language, it is reached from the main thread only (asserted).
std::unique_ptr<wxFileConfig> g_store;
CString g_storeFile;
int g_writeHolds = 0;

void AssertMainThread() { wxASSERT_MSG(wxIsMainThread(), "the user's settings file is used on the main thread only"); }

std::string Env(const char* name)
{
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string Home()
{
    std::string home = Env("HOME");
    return home.empty() ? std::string("/") : home;
}

std::string ConfigHome()
{
    std::string dir = Env("XDG_CONFIG_HOME");
    return (!dir.empty() && dir[0] == '/') ? dir : Home() + "/.config";
}

// XDG data folders, the user's first.
std::vector<std::string> DataDirs()
{
    std::vector<std::string> dirs;
    std::string home = Env("XDG_DATA_HOME");
    dirs.push_back((!home.empty() && home[0] == '/') ? home : Home() + "/.local/share");
    std::string system = Env("XDG_DATA_DIRS");
    if (system.empty())
        system = "/usr/local/share:/usr/share";
    std::stringstream ss(system);
    std::string d;
    while (std::getline(ss, d, ':'))
        if (!d.empty() && d[0] == '/')
            dirs.push_back(d);
    return dirs;
}

// Creates a folder and its parents, private to the user.
void MakeFolders(const std::string& folder)
{
    for (size_t p = 1; p <= folder.size(); ++p)
        if (p == folder.size() || folder[p] == '/')
            ::mkdir(folder.substr(0, p).c_str(), 0700);
}

std::string Lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// A desktop file id names applications/<id>; a "-" in the id may stand for
// a sub folder.
std::string FindDesktopFile(const std::string& id)
{
    if (id.empty() || id.find("..") != std::string::npos || id[0] == '/')
        return std::string();
    for (const std::string& dir : DataDirs())
    {
        std::string path = dir + "/applications/" + id;
        struct stat st;
        if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            return path;
        std::string nested = id;
        for (size_t p = nested.find('-'); p != std::string::npos; p = nested.find('-', p + 1))
        {
            nested[p] = '/';
            path = dir + "/applications/" + nested;
            if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
                return path;
        }
    }
    return std::string();
}
} // namespace

CKxRegistryEx::CKxRegistryEx(const CString& keyPath) : m_root(HKEY_CURRENT_USER), m_keyPath(keyPath) {}

CKxRegistryEx::CKxRegistryEx(HKEY root, const CString& keyPath) : m_root(root), m_keyPath(keyPath) {}

CString CKxRegistryEx::KeyOf(const CString& subKey) const
{
    return subKey.empty() ? m_keyPath : m_keyPath + "\\" + subKey;
}

CString CKxRegistryEx::ToStorePath(const CString& keyPath)
{
    CString path = keyPath;
    path.Replace("\\", "/");
    if (!path.StartsWith("/"))
        path = "/" + path;
    while (path.length() > 1 && path.EndsWith("/"))
        path.RemoveLast();
    return path;
}

CString CKxRegistryEx::ReadString(const CString& valueName, const CString& subKey) const
{
    const CString key = KeyOf(subKey);
    if (m_root == HKEY_CURRENT_USER)
    {
        wxConfigBase* store = GetUserStore();
        if (!store)
            return CString();
        CString entry = ToStorePath(key);
        entry += (entry.EndsWith("/") ? "" : "/") + (valueName.empty() ? CString(kDefaultValueName) : valueName);
        CString value;
        if (!store->Read(entry, &value) || value.length() > kMaxValueLength)
            return CString();
        return value;
    }
    if (m_root == HKEY_CLASSES_ROOT && valueName.empty())
    {
        // ".kml": the program registered for the file type.
        if (key.StartsWith(".") && key.Find('\\') == wxNOT_FOUND)
        {
            CString mime = GetMimeType(key);
            return mime.empty() ? CString() : GetDefaultApplication(mime);
        }
        // "<program>\shell\Open\command": its command line.
        CString lower = key.Lower();
        const CString tail = "\\shell\\open\\command";
        if (lower.EndsWith(tail))
            return GetApplicationCommand(key.Left(key.length() - tail.length()));
    }
    return CString();
}

bool CKxRegistryEx::WriteString(const CString& valueName, const CString& value, const CString& subKey)
{
    if (m_root != HKEY_CURRENT_USER)
        return false;
    wxConfigBase* store = GetUserStore();
    if (!store)
        return false;
    CString entry = ToStorePath(KeyOf(subKey));
    entry += (entry.EndsWith("/") ? "" : "/") + (valueName.empty() ? CString(kDefaultValueName) : valueName);
    return store->Write(entry, value) && ChangedUserStore();
}

void CKxRegistryEx::SetUserStoreFile(const CString& path)
{
    AssertMainThread();
    if (g_store)
        g_store->Flush();
    g_store.reset();
    g_storeFile = path;
}

CString CKxRegistryEx::GetUserStoreFile()
{
    AssertMainThread();
    if (!g_storeFile.empty())
        return g_storeFile;
    return wxString::FromUTF8(ConfigHome() + "/Quillaven/Quillaven.conf");
}

wxConfigBase* CKxRegistryEx::GetUserStore()
{
    AssertMainThread();
    if (!g_store)
    {
        const CString file = GetUserStoreFile();
        const std::string fsPath = KxFsPath(file);
        MakeFolders(fsPath.substr(0, fsPath.rfind('/')));
        g_store = std::make_unique<wxFileConfig>(wxString(), wxString(), file, wxString(), wxCONFIG_USE_LOCAL_FILE);
        // Values are kept exactly as written: no "$VAR" expansion on reading.
        g_store->SetExpandEnvVars(false);
        g_store->SetUmask(0077);
    }
    return g_store.get();
}

bool CKxRegistryEx::FlushUserStore()
{
    AssertMainThread();
    return !g_store || g_store->Flush();
}

bool CKxRegistryEx::ChangedUserStore() { return g_writeHolds > 0 || FlushUserStore(); }

void CKxRegistryEx::HoldUserStoreWrites()
{
    AssertMainThread();
    ++g_writeHolds;
}

bool CKxRegistryEx::ReleaseUserStoreWrites()
{
    AssertMainThread();
    if (g_writeHolds > 0)
        --g_writeHolds;
    return ChangedUserStore();
}

namespace {
// The MIME type of a file extension ("kml" or ".kml"), empty when unknown;
// plain standard C++, so that a worker thread may ask it.
std::string MimeTypeOf(const std::string& extension)
{
    std::string ext = Lower(extension);
    if (!ext.empty() && ext[0] == '.')
        ext.erase(0, 1);
    if (ext.empty())
        return std::string();
    const std::string glob = "*." + ext;
    // The shared MIME database: lines "weight:type:glob[:flags]".
    int bestWeight = -1;
    std::string best;
    for (const std::string& dir : DataDirs())
    {
        std::ifstream in(dir + "/mime/globs2");
        std::string line;
        while (std::getline(in, line))
        {
            if (line.empty() || line[0] == '#')
                continue;
            size_t a = line.find(':');
            size_t b = a == std::string::npos ? a : line.find(':', a + 1);
            if (b == std::string::npos)
                continue;
            size_t c = line.find(':', b + 1);
            std::string pattern = line.substr(b + 1, c == std::string::npos ? std::string::npos : c - b - 1);
            bool caseSensitive = c != std::string::npos && line.find("cs", c) != std::string::npos;
            if ((caseSensitive ? pattern : Lower(pattern)) != glob)
                continue;
            int weight = std::atoi(line.substr(0, a).c_str());
            if (weight > bestWeight)
            {
                bestWeight = weight;
                best = line.substr(a + 1, b - a - 1);
            }
        }
        if (!best.empty())
            break;
    }
    if (best.empty())
    {
        // The types the program asks for, should the database be missing.
        static const struct
        {
            const char* ext;
            const char* mime;
        } kKnown[] = {
            {"kml", "application/vnd.google-earth.kml+xml"},
            {"kmz", "application/vnd.google-earth.kmz"},
            {"gpx", "application/gpx+xml"},
            {"xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
            {"ods", "application/vnd.oasis.opendocument.spreadsheet"},
            {"pdf", "application/pdf"},
            {"txt", "text/plain"},
        };
        for (const auto& k : kKnown)
            if (ext == k.ext)
                best = k.mime;
    }
    return best;
}

// The desktop's default program for a MIME type, asked of GIO: it reads the
// same association files as xdg-mime (mimeapps.list of the desktops,
// defaults.list, mimeinfo.cache) inside the process, without a program run
// for the question. Empty when the type has none.
struct DesktopProgram
{
    std::string id;      // the desktop file id
    std::string command; // its Exec command line
};

DesktopProgram DefaultProgramOf(const std::string& mime)
{
    // A MIME type is plain ASCII "type/subtype"; anything else is not asked.
    if (mime.empty() || mime[0] == '-' || mime.find('/') == std::string::npos ||
        mime.find_first_of(" \t\r\n") != std::string::npos)
        return DesktopProgram();
    gchar* type = g_content_type_from_mime_type(mime.c_str());
    GAppInfo* info = g_app_info_get_default_for_type(type ? type : mime.c_str(), FALSE);
    g_free(type);
    DesktopProgram program;
    if (info)
    {
        if (const char* id = g_app_info_get_id(info))
            program.id = id;
        if (const char* command = g_app_info_get_commandline(info))
            program.command = command;
        g_object_unref(info);
    }
    return program;
}
} // namespace

CString CKxRegistryEx::GetMimeType(const CString& extension)
{
    return wxString::FromUTF8(MimeTypeOf(std::string(extension.utf8_str())));
}

CString CKxRegistryEx::GetDefaultApplication(const CString& mimeType)
{
    return wxString::FromUTF8(DefaultProgramOf(std::string(mimeType.utf8_str())).id);
}

CString CKxRegistryEx::GetApplicationCommand(const CString& desktopId)
{
    std::string path = FindDesktopFile(std::string(desktopId.utf8_str()));
    if (path.empty())
        return CString();
    std::ifstream in(path);
    std::string line;
    bool inEntry = false;
    while (std::getline(in, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line[0] == '[')
        {
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        if (inEntry && line.rfind("Exec=", 0) == 0)
            return wxString::FromUTF8(line.substr(5));
    }
    return CString();
}

namespace {
// The thread that asks GIO for the file types' programs. Its main context
// of its own hears GIO's notice that the association files changed (GIO
// watches them itself); a change counts one generation on.
class CFileTypeAsker
{
public:
    static CFileTypeAsker& Get()
    {
        // Lives as long as the process: the thread waits in its loop.
        static auto* asker = new CFileTypeAsker();
        return *asker;
    }
    unsigned Generation() const { return m_generation.load(); }
    // Runs the look-up on the asker's thread, after those asked before;
    // false when there is no thread to be had.
    bool Post(std::function<void()> lookUp)
    {
        if (!m_running)
            return false;
        g_main_context_invoke_full(
            m_context, G_PRIORITY_DEFAULT,
            [](gpointer data) -> gboolean {
                (*static_cast<std::function<void()>*>(data))();
                return G_SOURCE_REMOVE;
            },
            new std::function<void()>(std::move(lookUp)),
            [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
        return true;
    }

private:
    CFileTypeAsker() : m_context(g_main_context_new())
    {
        try
        {
            std::thread([this] { Run(); }).detach();
            m_running = true;
        }
        catch (const std::system_error&)
        {
            m_running = false;
        }
    }
    void Run()
    {
        g_main_context_push_thread_default(m_context);
        // The monitor tells in the thread's own context, the one it is made in.
        GAppInfoMonitor* monitor = g_app_info_monitor_get();
        g_signal_connect(monitor, "changed", G_CALLBACK(+[](GAppInfoMonitor*, gpointer self) {
                             static_cast<CFileTypeAsker*>(self)->m_generation.fetch_add(1);
                         }),
                         this);
        GMainLoop* loop = g_main_loop_new(m_context, FALSE);
        g_main_loop_run(loop);
    }

    GMainContext* m_context;
    std::atomic<unsigned> m_generation{0};
    bool m_running = false;
};

// One file type's answer, shared with the look-up.
struct FileTypeAnswer
{
    std::mutex mutex;
    std::condition_variable done;
    bool answered = false;
    bool running = false;
    // The command line found, and the generation of the association files
    // it was found in.
    std::string command;
    unsigned generation = 0;
};

std::mutex g_fileTypesMutex;
std::map<std::string, std::shared_ptr<FileTypeAnswer>>& FileTypes()
{
    static auto* types = new std::map<std::string, std::shared_ptr<FileTypeAnswer>>();
    return *types;
}

std::shared_ptr<FileTypeAnswer> AnswerOf(const std::string& extension)
{
    std::lock_guard<std::mutex> lock(g_fileTypesMutex);
    std::shared_ptr<FileTypeAnswer>& answer = FileTypes()[Lower(extension)];
    if (!answer)
        answer = std::make_shared<FileTypeAnswer>();
    return answer;
}

// Starts the look-up on the asker's thread unless one runs or the
// association files have not changed since the last answer.
void LookUp(const std::string& extension, const std::shared_ptr<FileTypeAnswer>& answer)
{
    CFileTypeAsker& asker = CFileTypeAsker::Get();
    // Taken before the look-up: a change told while it runs asks again.
    const unsigned generation = asker.Generation();
    {
        std::lock_guard<std::mutex> lock(answer->mutex);
        if (answer->running || (answer->answered && answer->generation == generation))
            return;
        answer->running = true;
    }
    const auto lookUp = [extension, answer, generation] {
        const std::string command = DefaultProgramOf(MimeTypeOf(extension)).command;
        {
            std::lock_guard<std::mutex> lock(answer->mutex);
            answer->command = command;
            answer->generation = generation;
            answer->answered = true;
            answer->running = false;
        }
        answer->done.notify_all();
    };
    // Without a thread of its own the asker looks it up itself: it starts
    // no program, the files are read in the process.
    if (!asker.Post(lookUp))
        lookUp();
}
} // namespace

void CKxFileTypeProgram::LookUp(const CString& extension)
{
    const std::string ext(extension.utf8_str());
    ::LookUp(ext, AnswerOf(ext));
}

CString CKxFileTypeProgram::GetCommand(const CString& extension)
{
    const std::string ext(extension.utf8_str());
    const std::shared_ptr<FileTypeAnswer> answer = AnswerOf(ext);
    ::LookUp(ext, answer);
    std::unique_lock<std::mutex> lock(answer->mutex);
    // Only the very first asking waits.
    answer->done.wait(lock, [&] { return answer->answered; });
    return wxString::FromUTF8(answer->command);
}
