#include "core/KxRegistryEx.h"

#include "core/KxFileUtil.h"

#include <wx/debug.h>
#include <wx/fileconf.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/thread.h>

#include <gio/gio.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>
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

CKxRegistryEx::UserStoreDamage g_damage;

// Takes the toolkit reader's complaints while it reads the settings file:
// they are in the toolkit's words (English), and would come up in a box of
// the toolkit's at the next idle time. Only that something was said counts.
class CReaderComplaints : public wxLog
{
public:
    CReaderComplaints() : m_previous(wxLog::SetActiveTarget(this)) {}
    ~CReaderComplaints() override { wxLog::SetActiveTarget(m_previous); }
    CReaderComplaints(const CReaderComplaints&) = delete;
    CReaderComplaints& operator=(const CReaderComplaints&) = delete;
    bool Any() const { return m_any; }

protected:
    void DoLogRecord(wxLogLevel level, const wxString&, const wxLogRecordInfo&) override
    {
        if (level <= wxLOG_Warning)
            m_any = true;
    }

private:
    wxLog* m_previous;
    bool m_any = false;
};

std::unique_ptr<wxFileConfig> NewStore(const CString& file)
{
    auto store = std::make_unique<wxFileConfig>(wxString(), wxString(), file, wxString(), wxCONFIG_USE_LOCAL_FILE);
    // Values are kept exactly as written: no "$VAR" expansion on reading.
    store->SetExpandEnvVars(false);
    store->SetUmask(0077);
    return store;
}

// The file's text: UTF-8, each byte that is not part of a UTF-8 character
// taken as the character of that number (as the toolkit takes a whole file
// that is not UTF-8). badLine gets the first line (from 1) with such a byte,
// 0 when there is none.
wxString DecodeSettings(const std::string& bytes, int& badLine)
{
    badLine = 0;
    size_t i = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    wxString text;
    text.reserve(bytes.size());
    int line = 1;
    while (i < bytes.size())
    {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte == '\n' || (byte == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n')))
            ++line;
        size_t length = byte < 0x80             ? 1
                        : (byte & 0xE0) == 0xC0 ? 2
                        : (byte & 0xF0) == 0xE0 ? 3
                        : (byte & 0xF8) == 0xF0 ? 4
                                                : 0;
        unsigned code = length == 1 ? byte : length == 2 ? byte & 0x1F : length == 3 ? byte & 0x0F : byte & 0x07;
        bool valid = length > 0 && i + length <= bytes.size();
        for (size_t k = 1; valid && k < length; ++k)
        {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        // No overlong form, no surrogate, nothing beyond the last plane.
        static const unsigned kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        valid = valid && code >= kLeast[length] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        if (!valid)
        {
            if (badLine == 0)
                badLine = line;
            code = byte;
            length = 1;
        }
        text += wxUniChar(code);
        i += length;
    }
    return text;
}

bool IsBlank(wxUniChar c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

// A section path as the toolkit's reader takes it: absolute, without empty
// parts, "." and "..".
wxString SectionPath(const wxString& name)
{
    const std::vector<wxString> parts = KxPathParts(name);
    wxString path;
    for (const wxString& p : parts)
        path += "/" + p;
    return path.empty() ? wxString("/") : path;
}

// A name without the backslashes that quote its characters.
wxString Unquoted(const wxString& text)
{
    wxString out;
    for (size_t i = 0; i < text.length(); ++i)
    {
        if (text[i] == '\\' && i + 1 < text.length())
            ++i;
        out += text[i];
    }
    return out;
}

// The first line of the text that the toolkit's reader complains of, by the
// reader's own rules: comments (";", "#") and blank lines are passed over,
// "[section]" may be followed by a comment only, any other line is
// "name=value" with a name not yet in its section.
void FindFirstFault(const wxString& text, CKxRegistryEx::UserStoreDamage& damage)
{
    using Damage = CKxRegistryEx::UserStoreDamage;
    std::map<wxString, std::map<wxString, int>> seen;
    wxString section = "/";
    int number = 0;
    size_t start = 0;
    while (start <= text.length())
    {
        size_t end = start;
        while (end < text.length() && text[end] != '\n' && text[end] != '\r')
            ++end;
        const wxString line = text.Mid(start, end - start);
        ++number;
        start = end + (end + 1 < text.length() && text[end] == '\r' && text[end + 1] == '\n' ? 2 : 1);
        if (end == text.length() && line.empty())
            break;
        size_t p = 0;
        while (p < line.length() && IsBlank(line[p]))
            ++p;
        if (p == line.length() || line[p] == ';' || line[p] == '#')
            continue;
        if (line[p] == '[')
        {
            size_t q = p + 1;
            while (q < line.length() && line[q] != ']')
                q += line[q] == '\\' ? 2 : 1;
            if (q >= line.length())
            {
                damage.kind = Damage::OpenSection;
                damage.line = number;
                return;
            }
            section = SectionPath(Unquoted(line.Mid(p + 1, q - p - 1)));
            size_t r = q + 1;
            while (r < line.length() && IsBlank(line[r]))
                ++r;
            if (r < line.length() && line[r] != ';' && line[r] != '#')
            {
                damage.kind = Damage::AfterSection;
                damage.line = number;
                damage.text = line.Mid(r);
                return;
            }
            continue;
        }
        size_t q = p;
        while (q < line.length() && line[q] != '=')
            q += line[q] == '\\' ? 2 : 1;
        if (q >= line.length())
        {
            damage.kind = Damage::NoEquals;
            damage.line = number;
            return;
        }
        wxString name = Unquoted(line.Mid(p, q - p));
        name.Trim(true);
        const auto [at, added] = seen[section].emplace(name, number);
        if (!added)
        {
            damage.kind = Damage::Repeated;
            damage.line = number;
            damage.text = name;
            damage.firstLine = at->second;
            return;
        }
    }
}

// Every entry of the section and the sections below it, into the store.
void CopySection(wxFileConfig& from, wxFileConfig& to, const wxString& path)
{
    from.SetPath(path.empty() ? wxString("/") : path);
    wxString name;
    long index = 0;
    for (bool more = from.GetFirstEntry(name, index); more; more = from.GetNextEntry(name, index))
    {
        wxString value;
        if (from.Read(name, &value))
            to.Write(path + "/" + name, value);
    }
    std::vector<wxString> sections;
    for (bool more = from.GetFirstGroup(name, index); more; more = from.GetNextGroup(name, index))
        sections.push_back(name);
    for (const wxString& section : sections)
        CopySection(from, to, path + "/" + section);
}

// Moves the file to a free "<file>.unreadable" name: that name, or empty
// when it could not be moved.
CString KeepDamaged(const CString& file)
{
    for (int n = 1; n < 100; ++n)
    {
        const CString kept = file + ".unreadable" + (n > 1 ? wxString::Format("-%d", n) : wxString());
        if (KxFileExists(kept))
            continue;
        return std::rename(KxFsPath(file).c_str(), KxFsPath(kept).c_str()) == 0 ? kept : CString();
    }
    return CString();
}

// The store of the settings file. A damaged file is kept under another name
// and what could be read of it is written into a new file at once: the
// toolkit's reader would otherwise keep the damaged lines, and complain of
// them, at every start.
std::unique_ptr<wxFileConfig> OpenUserStore(const CString& file)
{
    g_damage = CKxRegistryEx::UserStoreDamage();
    std::string bytes;
    {
        std::ifstream in(KxFsPath(file), std::ios::binary);
        std::ostringstream all;
        if (in)
            all << in.rdbuf();
        bytes = all.str();
    }
    CKxRegistryEx::UserStoreDamage damage;
    int badLine = 0;
    const wxString text = DecodeSettings(bytes, badLine);
    FindFirstFault(text, damage);
    if (badLine > 0 && (damage.kind == damage.None || badLine <= damage.line))
    {
        damage = CKxRegistryEx::UserStoreDamage();
        damage.kind = damage.NotUtf8;
        damage.line = badLine;
    }
    std::unique_ptr<wxFileConfig> store;
    bool complained = false;
    {
        CReaderComplaints complaints;
        store = NewStore(file);
        complained = complaints.Any();
    }
    if (damage.kind == damage.None && !complained)
        return store;
    if (damage.kind == damage.None)
        damage.kind = damage.Other;
    // What can be read, read from the mended text.
    std::unique_ptr<wxFileConfig> read;
    {
        CReaderComplaints complaints;
        const wxScopedCharBuffer utf8 = text.utf8_str();
        wxMemoryInputStream in(utf8.data(), utf8.length());
        read = std::make_unique<wxFileConfig>(in, wxConvUTF8);
        read->SetExpandEnvVars(false);
    }
    // A file that cannot be moved aside stays as it is, read as the
    // toolkit reads it (which keeps the damaged lines when it writes).
    store.reset();
    damage.keptAs = KeepDamaged(file);
    if (damage.keptAs.empty())
    {
        CReaderComplaints complaints;
        return NewStore(file);
    }
    store = NewStore(file);
    CopySection(*read, *store, wxString());
    store->Flush();
    damage.file = file;
    g_damage = damage;
    return store;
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
        g_store = OpenUserStore(file);
    }
    return g_store.get();
}

CKxRegistryEx::UserStoreDamage CKxRegistryEx::TakeUserStoreDamage()
{
    AssertMainThread();
    return std::exchange(g_damage, UserStoreDamage());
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
    std::string id; // the desktop file id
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
