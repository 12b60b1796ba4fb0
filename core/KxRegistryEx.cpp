#include "core/KxRegistryEx.h"

#include "core/KxFileUtil.h"

#include <wx/debug.h>
#include <wx/fileconf.h>
#include <wx/thread.h>

#include <cerrno>
#include <condition_variable>
#include <map>
#include <mutex>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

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

// Runs a program (argv form, no shell) and collects its standard output. A
// program that does not finish within the time limit is killed.
bool RunCapture(const std::vector<std::string>& args, std::string& output)
{
    output.clear();
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (rc != 0)
    {
        ::close(pipeFds[0]);
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool timedOut = false;
    char buf[4096];
    for (;;)
    {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
        {
            timedOut = true;
            break;
        }
        pollfd pfd{pipeFds[0], POLLIN, 0};
        int n = ::poll(&pfd, 1, static_cast<int>(left.count()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            timedOut = n == 0;
            break;
        }
        ssize_t got = ::read(pipeFds[0], buf, sizeof buf);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        if (output.size() < 65536)
            output.append(buf, static_cast<size_t>(got));
    }
    ::close(pipeFds[0]);
    if (timedOut)
        ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR)
    {
    }
    return !timedOut && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string FirstLine(const std::string& text)
{
    size_t end = text.find_first_of("\r\n");
    std::string line = text.substr(0, end);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
        line.pop_back();
    return line;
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

// The desktop file id of the default application for a MIME type, empty
// when none is set; asks xdg-mime. Plain standard C++, like MimeTypeOf.
std::string DefaultApplicationOf(const std::string& mime)
{
    // A MIME type is plain ASCII "type/subtype"; anything else is not asked.
    if (mime.empty() || mime[0] == '-' || mime.find_first_of(" \t\r\n") != std::string::npos)
        return std::string();
    std::string out;
    if (!RunCapture({"xdg-mime", "query", "default", mime}, out))
        return std::string();
    return FirstLine(out);
}
} // namespace

CString CKxRegistryEx::GetMimeType(const CString& extension)
{
    return wxString::FromUTF8(MimeTypeOf(std::string(extension.utf8_str())));
}

CString CKxRegistryEx::GetDefaultApplication(const CString& mimeType)
{
    return wxString::FromUTF8(DefaultApplicationOf(std::string(mimeType.utf8_str())));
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
// The files xdg-mime reads to find a type's default application, each with
// its time and size ("-" when missing), and the folders that hold them (a
// file put in, renamed or removed changes its folder's time).
std::string AssociationStamp()
{
    std::vector<std::string> prefixes{""};
    {
        std::stringstream desktops(Env("XDG_CURRENT_DESKTOP"));
        for (std::string d; std::getline(desktops, d, ':');)
            if (!d.empty())
                prefixes.push_back(Lower(d) + "-");
    }
    const std::string menuPrefix = Env("XDG_MENU_PREFIX");
    std::vector<std::string> files;
    const auto addFolder = [&](const std::string& folder, bool dataFolder) {
        files.push_back(folder);
        for (const std::string& prefix : prefixes)
            files.push_back(folder + "/" + prefix + "mimeapps.list");
        if (dataFolder)
            for (const std::string& prefix : {menuPrefix, std::string()})
            {
                files.push_back(folder + "/" + prefix + "defaults.list");
                files.push_back(folder + "/" + prefix + "mimeinfo.cache");
            }
    };
    addFolder(ConfigHome(), false);
    std::string configDirs = Env("XDG_CONFIG_DIRS");
    if (configDirs.empty())
        configDirs = "/etc/xdg";
    std::stringstream dirs(configDirs);
    for (std::string d; std::getline(dirs, d, ':');)
        if (!d.empty() && d[0] == '/')
            addFolder(d, false);
    for (const std::string& d : DataDirs())
        addFolder(d + "/applications", true);
    std::string stamp;
    for (const std::string& file : files)
    {
        struct stat st;
        stamp += file;
        if (::stat(file.c_str(), &st) == 0)
            stamp += ":" + std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + ":" +
                     std::to_string(st.st_size) + ";";
        else
            stamp += ":-;";
    }
    return stamp;
}

// One file type's answer, shared with the worker that looks it up.
struct FileTypeAnswer
{
    std::mutex mutex;
    std::condition_variable done;
    bool answered = false;
    bool running = false;
    // The desktop file id found, and the association files' stamp taken
    // before the look-up that found it.
    std::string program;
    std::string stamp;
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

// Starts the look-up on a worker thread unless one runs or the files have
// not changed since the last answer.
void LookUp(const std::string& extension, const std::shared_ptr<FileTypeAnswer>& answer)
{
    const std::string stamp = AssociationStamp();
    {
        std::lock_guard<std::mutex> lock(answer->mutex);
        if (answer->running || (answer->answered && answer->stamp == stamp))
            return;
        answer->running = true;
    }
    const auto finish = [answer, stamp](const std::string& program) {
        {
            std::lock_guard<std::mutex> lock(answer->mutex);
            answer->program = program;
            answer->stamp = stamp;
            answer->answered = true;
            answer->running = false;
        }
        answer->done.notify_all();
    };
    try
    {
        // The thread holds the answer, which outlives whoever asked.
        std::thread([extension, finish] { finish(DefaultApplicationOf(MimeTypeOf(extension))); }).detach();
    }
    catch (const std::system_error&)
    {
        // No thread to be had: no program, asked again after the next change.
        finish(std::string());
    }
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
    std::string program;
    {
        std::unique_lock<std::mutex> lock(answer->mutex);
        // Only the very first asking waits; the look-up has a time limit of its own.
        answer->done.wait(lock, [&] { return answer->answered; });
        program = answer->program;
    }
    return program.empty() ? CString() : CKxRegistryEx::GetApplicationCommand(wxString::FromUTF8(program));
}
