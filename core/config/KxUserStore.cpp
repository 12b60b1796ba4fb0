#include "core/config/KxUserStore.h"

#include "bridge/KxUtf8.h"

#include "core/base/KxFileUtil.h"
#include "platform/KxPath.h"

#include <wx/debug.h>
#include <wx/fileconf.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/thread.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {
// The user's settings file. wxFileConfig has no locks: like the program
// language, it is reached from the main thread only (asserted).
std::unique_ptr<wxFileConfig> g_store;
CString g_storeFile;
int g_writeHolds = 0;
// Why the last write of the file failed; 0 after one that worked.
int g_writeError = 0;

void AssertMainThread() { wxASSERT_MSG(wxIsMainThread(), "the user's settings file is used on the main thread only"); }

std::string ConfigHome()
{
    std::string dir = KxEnv("XDG_CONFIG_HOME");
    return (!dir.empty() && dir[0] == '/') ? dir : KxHomeFolder() + "/.config";
}


// Creates a folder and its parents, private to the user.
void MakeFolders(const std::string& folder)
{
    for (size_t p = 1; p <= folder.size(); ++p)
        if (p == folder.size() || folder[p] == '/')
            ::mkdir(folder.substr(0, p).c_str(), 0700);
}

CKxUserStore::Damage g_damage;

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

// The file's text: UTF-8, what is no UTF-8 read by the codec's Windows-1252
// policy (a byte that begins no character as its Windows-1252 character, a
// whole sequence of a wrong form as one U+FFFD), as the portable edition's
// reader reads its file. badLine gets the first line (from 1) with such
// bytes, 0 when there are none; a line ends at LF, CR LF or a CR alone.
wxString DecodeSettings(const std::string& bytes, int& badLine)
{
    badLine = 0;
    size_t i = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    wxString text;
    text.reserve(bytes.size());
    int line = 1;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    while (i < bytes.size())
    {
        const unsigned char byte = data[i];
        if (byte < 0x80)
        {
            if (byte == '\n' || (byte == '\r' && (i + 1 == bytes.size() || data[i + 1] != '\n')))
                ++line;
            text += wxUniChar(static_cast<unsigned>(byte));
            ++i;
            continue;
        }
        const KxUtf8::Step step = KxUtf8::Next(data, bytes.size(), i, false);
        if (!step.Ok() && badLine == 0)
            badLine = line;
        text += wxUniChar(static_cast<unsigned>(KxUtf8::CharOf(step, KxUtf8::kWindows1252Scalar)));
        i += step.length;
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

// Calls visit(line, number) for each line of the text, counted from 1; a
// line ends at LF, CR LF or a CR alone.
template <class Visit> void ForEachLine(const wxString& text, Visit visit)
{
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
        visit(line, number);
    }
}

// Where the line's first character stands, past blanks.
size_t FirstNonBlank(const wxString& line)
{
    size_t p = 0;
    while (p < line.length() && IsBlank(line[p]))
        ++p;
    return p;
}

// The "]" of a section's line that begins with "[" at p; npos when it is
// not closed.
size_t SectionClose(const wxString& line, size_t p)
{
    size_t q = p + 1;
    while (q < line.length() && line[q] != ']')
        q += line[q] == '\\' ? 2 : 1;
    return q < line.length() ? q : wxString::npos;
}

// The first line of the text that the toolkit's reader complains of, by the
// reader's own rules: comments (";", "#") and blank lines are passed over,
// "[section]" may be followed by a comment only and stands once in the file
// (the reader stops at a second one of a section while it checks itself;
// it takes "[A]" and "[a]" for one section),
// any other line is "name=value" with a name not yet in its section and
// without the mark of an unchangeable entry.
void FindFirstFault(const wxString& text, CKxUserStore::Damage& damage)
{
    using Damage = CKxUserStore::Damage;
    std::map<wxString, std::map<wxString, int>> seen;
    std::map<wxString, int> headed; // a section's first line
    wxString section = "/";
    ForEachLine(text, [&](const wxString& line, int number) {
        const auto fault = [&](Damage::Kind kind, const wxString& what = wxString(), int first = 0) {
            damage.kind = kind;
            damage.line = number;
            damage.text = what;
            damage.firstLine = first;
        };
        const size_t p = FirstNonBlank(line);
        if (damage.kind != Damage::None || p == line.length() || line[p] == ';' || line[p] == '#')
            return;
        if (line[p] == '[')
        {
            const size_t q = SectionClose(line, p);
            if (q == wxString::npos)
                return fault(Damage::OpenSection);
            const wxString name = Unquoted(line.Mid(p + 1, q - p - 1));
            section = SectionPath(name).Lower();
            const auto [at, first] = headed.emplace(section, number);
            if (!first && section != "/")
                return fault(Damage::RepeatedSection, name, at->second);
            const size_t r = FirstNonBlank(line.Mid(q + 1)) + q + 1;
            if (r < line.length() && line[r] != ';' && line[r] != '#')
                fault(Damage::AfterSection, line.Mid(r));
            return;
        }
        size_t q = p;
        while (q < line.length() && line[q] != '=')
            q += line[q] == '\\' ? 2 : 1;
        if (q >= line.length())
            return fault(Damage::NoEquals);
        wxString name = Unquoted(line.Mid(p, q - p));
        name.Trim(true);
        // "!" before a name marks the entry unchangeable: the reader then
        // passes over a later value of it with a complaint, and the program
        // could not store it.
        if (name.StartsWith("!"))
            return fault(Damage::Immutable, name.Mid(1));
        const auto [at, added] = seen[section].emplace(name, number);
        if (!added)
            fault(Damage::Repeated, name, at->second);
    });
}

// The text with the lines of a section that stands more than once gathered
// under its first "[section]" line, in their order; the text as it is when
// each section stands once. The toolkit's reader is never given a section
// twice.
wxString JoinSections(const wxString& text)
{
    std::vector<std::pair<wxString, wxString>> sections{{"/", wxString()}}; // path, lines
    size_t at = 0;
    bool joined = false;
    ForEachLine(text, [&](const wxString& line, int) {
        const size_t p = FirstNonBlank(line);
        const size_t q = p < line.length() && line[p] == '[' ? SectionClose(line, p) : wxString::npos;
        if (q == wxString::npos)
        {
            sections[at].second += line + "\n";
            return;
        }
        const wxString path = SectionPath(Unquoted(line.Mid(p + 1, q - p - 1))).Lower();
        at = std::find_if(sections.begin(), sections.end(), [&](const auto& s) { return s.first == path; }) -
             sections.begin();
        if (at == sections.size())
            sections.emplace_back(path, wxString());
        else if (at > 0)
            joined = true;
        if (at > 0 && sections[at].second.empty())
            sections[at].second = line + "\n";
    });
    if (!joined)
        return text;
    wxString out;
    for (const auto& s : sections)
        out += s.second;
    return out;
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

// A store that lives in memory alone: it reads no file and writes none.
std::unique_ptr<wxFileConfig> MemoryStore()
{
    wxMemoryInputStream in("", 0);
    auto store = std::make_unique<wxFileConfig>(in, wxConvUTF8);
    store->SetExpandEnvVars(false);
    return store;
}

// Why nothing can be written into the file's folder (or, when it could not
// be made, the nearest folder above it that is there): the system's error,
// 0 when the folder takes files.
int FolderWriteError(const CString& file)
{
    std::string folder = KxFsPath(file);
    folder = folder.substr(0, folder.rfind('/'));
    struct stat st;
    while (!folder.empty() && ::stat(folder.c_str(), &st) != 0)
        folder = folder.substr(0, folder.rfind('/'));
    const std::string at = folder.empty() ? std::string("/") : folder;
    return ::access(at.c_str(), W_OK | X_OK) == 0 ? 0 : errno;
}

// Why the file could not be written, after a write failed with error.
int WriteErrorOf(const CString& file, int error)
{
    struct stat st;
    if (::stat(KxFsPath(file).c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return EISDIR;
    const int folderError = FolderWriteError(file);
    return folderError ? folderError : error;
}

// The store of the settings file. A damaged file is kept under another name
// and what could be read of it is written into a new file at once: the
// toolkit's reader would otherwise keep the damaged lines, and complain of
// them, at every start.
std::unique_ptr<wxFileConfig> OpenStore(const CString& file)
{
    std::string bytes;
    CKxUserStore::Damage damage;
    damage.file = file;
    // A file that is there and cannot be read (no permission to read it, an
    // error of the disk, a folder in its place) is left as it is: the
    // settings live in memory only, and nothing writes over the file.
    int readError = 0;
    if (!KxReadWholeFile(KxFsPath(file), bytes, readError) && readError != ENOENT && readError != ENOTDIR)
    {
        damage.kind = readError == EISDIR ? damage.FolderInPlace : damage.CannotRead;
        damage.error = readError;
        g_damage = damage;
        return MemoryStore();
    }
    int badLine = 0;
    const wxString text = DecodeSettings(bytes, badLine);
    FindFirstFault(text, damage);
    if (badLine > 0 && (damage.kind == damage.None || badLine <= damage.line))
    {
        damage = CKxUserStore::Damage();
        damage.file = file;
        damage.kind = damage.NotUtf8;
        damage.line = badLine;
    }
    // A section twice stops the toolkit's reader (an assertion of its own):
    // such a file is read from the joined text alone.
    const wxString readable = JoinSections(text);
    const bool joined = readable != text;
    std::unique_ptr<wxFileConfig> store;
    bool complained = false;
    if (!joined)
    {
        CReaderComplaints complaints;
        store = NewStore(file);
        complained = complaints.Any();
    }
    if (damage.kind == damage.None && !complained && store)
        return store;
    if (damage.kind == damage.None)
        damage.kind = damage.Other;
    // What can be read, read from the mended text.
    std::unique_ptr<wxFileConfig> read;
    {
        CReaderComplaints complaints;
        const wxScopedCharBuffer utf8 = readable.utf8_str();
        wxMemoryInputStream in(utf8.data(), utf8.length());
        read = std::make_unique<wxFileConfig>(in, wxConvUTF8);
        read->SetExpandEnvVars(false);
    }
    // A file that cannot be moved aside stays as it is, read as the
    // toolkit reads it (which keeps the damaged lines when it writes); one
    // that holds a section twice is read from the joined text into memory,
    // where the folder takes no file anyway.
    store.reset();
    damage.keptAs = KxKeepAsUnreadable(file);
    if (damage.keptAs.empty())
    {
        if (joined)
            return read;
        CReaderComplaints complaints;
        return NewStore(file);
    }
    store = NewStore(file);
    CopySection(*read, *store, wxString());
    // The mended file is on disk at once, not only at the program's end.
    {
        wxLogNull quiet;
        store->Flush();
    }
    g_damage = damage;
    return store;
}

// The store of the settings file, and whether it can be written: a folder
// the program cannot write to is told at the start, before the pilot sets
// anything that would be lost.
std::unique_ptr<wxFileConfig> OpenUserStore(const CString& file)
{
    g_damage = CKxUserStore::Damage();
    std::unique_ptr<wxFileConfig> store = OpenStore(file);
    if (g_damage.kind != CKxUserStore::Damage::FolderInPlace && g_damage.kind != CKxUserStore::Damage::CannotRead)
    {
        g_damage.file = file;
        g_damage.writeError = FolderWriteError(file);
    }
    return store;
}
} // namespace

void CKxUserStore::SetFile(const CString& path)
{
    AssertMainThread();
    {
        wxLogNull quiet;
        if (g_store)
            g_store->Flush();
        g_store.reset();
    }
    g_storeFile = path;
    g_writeError = 0;
}

CString CKxUserStore::GetFile()
{
    AssertMainThread();
    if (!g_storeFile.empty())
        return g_storeFile;
    return wxString::FromUTF8(ConfigHome() + "/Quillaven/Quillaven.conf");
}

wxConfigBase* CKxUserStore::Get()
{
    AssertMainThread();
    if (!g_store)
    {
        const CString file = GetFile();
        const std::string fsPath = KxFsPath(file);
        MakeFolders(fsPath.substr(0, fsPath.rfind('/')));
        g_store = OpenUserStore(file);
    }
    return g_store.get();
}

CKxUserStore::Damage CKxUserStore::TakeDamage()
{
    AssertMainThread();
    return std::exchange(g_damage, Damage());
}

bool CKxUserStore::Flush()
{
    AssertMainThread();
    if (!g_store)
        return true;
    // The toolkit's own complaint ("can't open user configuration file")
    // would come up in a box of its own, untranslated, waiting for OK: the
    // caller tells the failure in the program's words instead.
    bool flushed = false;
    int error = 0;
    {
        wxLogNull quiet;
        errno = 0;
        flushed = g_store->Flush();
        error = errno;
    }
    g_writeError = flushed ? 0 : WriteErrorOf(GetFile(), error);
    return flushed;
}

void CKxUserStore::Close()
{
    AssertMainThread();
    Flush();
    // A store whose write failed would try again as it is deleted, with
    // the toolkit's own message: it is told nothing more.
    wxLogNull quiet;
    g_store.reset();
}

int CKxUserStore::LastWriteError()
{
    AssertMainThread();
    return g_writeError;
}

bool CKxUserStore::Changed() { return g_writeHolds > 0 || Flush(); }

void CKxUserStore::HoldWrites()
{
    AssertMainThread();
    ++g_writeHolds;
}

bool CKxUserStore::ReleaseWrites()
{
    AssertMainThread();
    if (g_writeHolds > 0)
        --g_writeHolds;
    return Changed();
}
