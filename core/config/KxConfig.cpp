#include "core/config/KxConfig.h"

#include "bridge/KxSysInfo.h"

#include "core/base/AppLog.h"
#include "core/base/KxFileUtil.h"
#include "core/text/KxFormat.h"
#include "core/config/KxRecentFileList.h"
#include "core/config/KxRegistryEx.h"
#include "core/config/KxUserStore.h"
#include "core/xml/KxXMLFile.h"
#include "core/StringIds.h"
#include "core/text/TextFill.h"
#include "core/text/Translator.h"
#include "platform/Ansi.h"
#include "platform/KxPath.h"
#include "platform/Seams.h"

#include <wx/confbase.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <initializer_list>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {
const char kRecentSection[] = "Recent File List";
const char kDatePattern[] = "yyyy.MM.dd";
// The program's sections lie a few levels deep. A file nested deeper is
// damaged; refusing it keeps the tree (and the recursion over it) shallow.
constexpr int kMaxSectionDepth = 64;

CString g_company = "Belquix";
CString g_profile = "Quillaven";

// File mode removes every blank from section paths and keys.
std::string NoBlanks(const std::string& s)
{
    std::string out;
    out.reserve(s.size());
    for (char c : s)
        if (c != ' ')
            out += c;
    return out;
}

bool IsUtf8(const std::string& bytes)
{
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return !wxString::FromUTF8(bytes).empty();
    return true;
}

// A name's bytes as text: UTF-8 where they are UTF-8 (the computer's name,
// the program's own keys), else each byte as its Windows-1252 character.
CString NameText(const std::string& bytes) { return IsUtf8(bytes) ? wxString::FromUTF8(bytes) : KxFromAnsi(bytes); }

// A name as the tree keeps it: blanks removed, in UTF-8 (bytes that are no
// UTF-8 taken as Windows-1252), so that it is kept under the name the file
// gives it back by.
std::string TreeName(const std::string& s)
{
    const std::string name = NoBlanks(s);
    return IsUtf8(name) ? name : std::string(KxFromAnsi(name).utf8_str());
}

// The bytes of a name the file holds: its UTF-8 form. An older writer put a
// UTF-8 name there with each byte as a Windows-1252 character ("flÃ¼gel"
// for "flügel"): such a text is turned back into the name's bytes.
std::string NameBytes(const CString& text)
{
    const std::string ansi = KxToAnsi(text);
    if (KxFromAnsi(ansi) == text && !wxString::FromUTF8(ansi).empty() && ansi != std::string(text.utf8_str()))
        return ansi;
    return std::string(text.utf8_str());
}

// A stored path as it can be saved and read back: control characters (NUL
// among them) cannot live in the file, and the reader trims the value, so
// both go before the path is made relative or absolute.
CString PathText(const CString& value)
{
    CString out;
    out.reserve(value.length());
    for (wxUniChar c : value)
        if (c.GetValue() >= 0x20 && c.GetValue() != 0x7F)
            out += c;
    out.Trim(true).Trim(false);
    return out;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The parts of a section path; empty parts (doubled or trailing
// separators) are skipped.
std::vector<std::string> SplitSection(const std::string& section)
{
    std::vector<std::string> parts;
    std::string part;
    for (char c : section)
    {
        if (IsSeparator(c))
        {
            if (!part.empty())
                parts.push_back(part);
            part.clear();
        }
        else
            part += c;
    }
    if (!part.empty())
        parts.push_back(part);
    return parts;
}

// A section part that is no XML name (a computer's name that begins with a
// digit, say) is written as this element, the part in its attribute "name".
// So is a part of this name or "setting", which would read as something else.
const char kNamedSection[] = "section";

// Whether a section part can be written as an element's name as it is:
// ASCII letters, digits, "_", "-" and "." (no colon, which namespaces claim),
// beginning with a letter or "_". Every XML reader reads such a name.
bool IsPlainElementName(const std::string& part)
{
    if (part.empty() || part == kNamedSection || part == "setting")
        return false;
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    if (!letter(part[0]))
        return false;
    for (char c : part)
        if (!letter(c) && !(c >= '0' && c <= '9') && c != '-' && c != '.')
            return false;
    return true;
}

// Why a settings file could not be written, in the program's language.
CString WriteFailureText(int error, const CString& file)
{
    return error == EISDIR ? KxReadFailureText(EISDIR) : KxWriteFailureText(error, file.BeforeLast('/'));
}

// A save that failed is told in a box; at an end that a signal asked for
// nobody is there to answer one, and once the main window has gone none
// would stand over anything: it goes to standard error and the program's
// log.
void TellSaveFailure(const CString& text, bool noWindowLeft)
{
    if (!KxEndingOnSignal() && !noWindowLeft)
    {
        KxMessageBox(text, MB_OK | MB_ICONWARNING, 0, CTranslator::GetText(6099));
        return;
    }
    std::fprintf(stderr, "%s\n", static_cast<const char*>(text.utf8_str()));
    if (g_pAppLog)
        g_pAppLog->WriteText(CAppLog::LevelError, __FILE__, __LINE__, "CKxConfig::Save", text);
}

// What the pilot is told of the settings file that cannot be written.
CString NotWritableNotice(const CString& file, int error)
{
    return FillIn(CTranslator::GetText(IDS_SETTINGS_NOT_WRITABLE), {file, WriteFailureText(error, file)});
}

// What the pilot is told, once, of a damaged settings file of the registry
// mode (the user's settings file), in the program's language; empty when
// the file was not damaged. unwritable: the file cannot be written either.
CString RegistryDamageNotice(bool& unwritable)
{
    using Damage = CKxUserStore::Damage;
    CKxUserStore::Get();
    const Damage damage = CKxUserStore::TakeDamage();
    unwritable = damage.writeError != 0 || damage.kind == Damage::FolderInPlace;
    const CString cannotWrite = damage.writeError ? NotWritableNotice(damage.file, damage.writeError) : CString();
    unsigned reasonId = 0;
    switch (damage.kind)
    {
    case Damage::None: return cannotWrite;
    case Damage::CannotRead:
        return FillIn(CTranslator::GetText(IDS_CONFIG_CANNOT_READ), {damage.file, KxReadFailureText(damage.error)});
    case Damage::FolderInPlace: return NotWritableNotice(damage.file, EISDIR);
    case Damage::Immutable: reasonId = IDS_SETTINGS_LINE_IMMUTABLE; break;
    case Damage::NoEquals: reasonId = IDS_SETTINGS_LINE_NO_EQUALS; break;
    case Damage::OpenSection: reasonId = IDS_SETTINGS_LINE_OPEN_SECTION; break;
    case Damage::AfterSection: reasonId = IDS_SETTINGS_LINE_AFTER_SECTION; break;
    case Damage::Repeated: reasonId = IDS_SETTINGS_LINE_REPEATED; break;
    case Damage::RepeatedSection: reasonId = IDS_SETTINGS_SECTION_REPEATED; break;
    case Damage::NotUtf8: reasonId = IDS_SETTINGS_LINE_NOT_UTF8; break;
    case Damage::Other: reasonId = IDS_SETTINGS_DAMAGED_OTHER; break;
    }
    const CString reason = FillIn(CTranslator::GetText(reasonId), {wxString::Format("%d", damage.line), damage.text,
                                                                   wxString::Format("%d", damage.firstLine)});
    const CString kept = FillIn(CTranslator::GetText(IDS_SETTINGS_DAMAGED_KEPT), {damage.file, reason, damage.keptAs});
    return cannotWrite.empty() ? kept : kept + "\n\n" + cannotWrite;
}

bool IsStoredAsEmpty(const COleDateTime& d) { return d.GetStatus() != COleDateTime::valid || d.m_dt == 0.0; }

std::vector<std::string> SplitPath(const std::string& path) { return KxPathParts(path); }

std::string JoinAbsolute(const std::vector<std::string>& parts)
{
    std::string out;
    for (const std::string& p : parts)
        out += "/" + p;
    return out.empty() ? std::string("/") : out;
}

// The device of a path, or of its nearest existing folder.
long long DeviceOf(std::string path)
{
    struct stat st;
    while (!path.empty())
    {
        if (::stat(path.c_str(), &st) == 0)
            return static_cast<long long>(st.st_dev);
        size_t slash = path.rfind('/');
        if (slash == std::string::npos)
            break;
        path = slash == 0 ? (path.size() > 1 ? std::string("/") : std::string()) : path.substr(0, slash);
    }
    return -1;
}
} // namespace

// ---------------------------------------------------------------------------
// The tree

CKxConfig::CNode::CNode(bool isSection, std::string value) : m_value(std::move(value))
{
    if (isSection)
        m_children = std::make_unique<std::map<std::string, std::unique_ptr<CNode>>>();
}

CKxConfig::CNode::~CNode() = default;

bool CKxConfig::CNode::HasChild(const std::string& name) const { return m_children && m_children->count(name) != 0; }

bool CKxConfig::CNode::AddChild(const std::string& name, std::unique_ptr<CNode> node)
{
    if (!m_children || HasChild(name))
        return false;
    m_children->emplace(name, std::move(node));
    return true;
}

bool CKxConfig::CNode::OnStartElement(CKxXMLParser* parser, const std::string& name)
{
    if (!m_children)
        return true;
    if (name == "setting")
    {
        // The name is written from the key's bytes as text (UTF-8), with
        // "&", "<" and quotes escaped: read it back the same way, so a key
        // keeps its name through a save. The value stays in its escaped form
        // until it is asked for.
        CString name;
        std::string value;
        // A setting without a name (a hand edit) is passed over alone.
        if (!parser->GetAttribute("name", name))
            return true;
        const std::string key = NameBytes(name);
        parser->GetAttributeRaw("value", value);
        AddChild(key, std::make_unique<CNode>(false, value));
        return true;
    }
    // A section. A later element of a name already taken is read into a
    // section that is not kept.
    if (m_depth >= kMaxSectionDepth)
        return false;
    // A part written in the attribute of a named section element, read back
    // to its bytes as a setting's name is. The element without the attribute
    // (a file of an older writer) is a section of that name.
    std::string part = name;
    CString named;
    if (name == kNamedSection && parser->GetWholeAttribute("name", named))
        part = NameBytes(named);
    auto section = std::make_unique<CNode>(true);
    section->m_depth = m_depth + 1;
    CNode* reader = section.get();
    if (HasChild(part))
        m_discarded.push_back(std::move(section));
    else
        AddChild(part, std::move(section));
    parser->SetObserver(reader);
    return true;
}

void CKxConfig::CNode::RestoreMarked()
{
    CKxXMLParser::RestoreMarked(m_value);
    if (m_children)
        for (auto& [name, child] : *m_children)
            child->RestoreMarked();
}

void CKxConfig::CNode::DropDiscarded()
{
    m_discarded.clear();
    if (m_children)
        for (auto& [name, child] : *m_children)
            child->DropDiscarded();
}

CKxConfig::CNode* CKxConfig::CNode::Walk(const std::string& section, bool create)
{
    CNode* node = this;
    for (const std::string& part : SplitSection(section))
    {
        if (!node->m_children)
            return nullptr;
        auto it = node->m_children->find(part);
        if (it == node->m_children->end())
        {
            if (!create)
                return nullptr;
            it = node->m_children->emplace(part, std::make_unique<CNode>(true)).first;
        }
        node = it->second.get();
        if (!node->IsSection())
            return nullptr;
    }
    return node;
}

const std::string* CKxConfig::CNode::FindValue(const std::string& section, const std::string& key) const
{
    const CNode* node = const_cast<CNode*>(this)->Walk(section, false);
    if (!node || !node->m_children)
        return nullptr;
    auto it = node->m_children->find(key);
    if (it == node->m_children->end())
        return nullptr;
    return &it->second->m_value;
}

void CKxConfig::CNode::SetValue(const std::string& section, const std::string& key, const std::string& text)
{
    CNode* node = Walk(section, true);
    if (!node || !node->m_children)
        return;
    auto it = node->m_children->find(key);
    if (it != node->m_children->end())
        it->second->m_value = text;
    else
        node->m_children->emplace(key, std::make_unique<CNode>(false, text));
}

void CKxConfig::CNode::DeleteValue(const std::string& section, const std::string& key)
{
    CNode* node = Walk(section, false);
    if (node && node->m_children)
        node->m_children->erase(key);
}

void CKxConfig::CNode::Write(CKxXMLFile& writer, const std::string& name) const
{
    if (!m_children)
    {
        writer.WriteElementWithTwoAttrs("setting", CString(), "name", NameText(name), "value",
                                        CKxXMLParser::Decode(m_value, 0));
        return;
    }
    if (IsPlainElementName(name))
        writer.StartElement(name);
    else
        writer.StartElementWithOneAttr(kNamedSection, "name", NameText(name));
    for (const auto& [childName, child] : *m_children)
        child->Write(writer, childName);
    writer.EndElement();
}

void CKxConfig::CNode::Clear()
{
    if (m_children)
        m_children->clear();
    m_discarded.clear();
}

// ---------------------------------------------------------------------------
// The store

CKxConfig::CKxConfig() = default;

CKxConfig::~CKxConfig() = default;

const CString& CKxConfig::GetCompany()
{
    return g_company;
}

void CKxConfig::SetRegistryKey(const CString& company, const CString& profile)
{
    g_company = company;
    g_profile = profile;
}

bool CKxConfig::OnStartElement(CKxXMLParser* parser, const std::string& name)
{
    m_sawElement = true;
    if (name == "configuration")
    {
        if (!m_root)
            return false;
        parser->SetObserver(m_root.get());
    }
    return true;
}

CKxConfig::ReadOutcome CKxConfig::ReadFile(const CString& path, CString* reason)
{
    m_root = std::make_unique<CNode>(true);
    m_readError = 0;
    std::string bytes;
    // A file that is there and cannot be read (no permission to read it, an
    // error of the disk, a folder in its place) is no missing file.
    int error = 0;
    if (!KxReadWholeFile(KxFsPath(path), bytes, error))
    {
        if (error == ENOENT || error == ENOTDIR)
            return ReadOutcome::Missing;
        m_readError = error;
        if (reason)
            *reason = KxReadFailureText(error);
        return ReadOutcome::CannotRead;
    }
    // A file without any element (emptied by a fault of the disk) is no
    // settings file: it is unreadable as any other damaged file is.
    m_sawElement = false;
    // Read as XML reads it. A damaged reference ("&" without one) stays
    // one value's damage; it never costs the settings after it.
    // A control character an older writer put into a value as a reference
    // comes back as that character.
    bool marked = false;
    CKxXMLParser parser(this);
    const bool read = parser.ParseBytes(CKxXMLParser::MendReferences(bytes, nullptr, &marked)) && m_sawElement;
    if (marked)
        m_root->RestoreMarked();
    if (read)
        return ReadOutcome::Read;
    if (reason)
        *reason = parser.GetErrorText();
    return ReadOutcome::Unreadable;
}

void CKxConfig::Init(int mode, int recentFileCount, bool relativePaths, const CString& path)
{
    m_mode = mode;
    m_relativePaths = relativePaths;
    m_path.clear();
    m_root.reset();
    m_recentFiles.reset();
    m_unreadableKeptAs.clear();
    m_unreadableFromBackup = false;
    m_backupRead = false;
    m_cannotReadError = 0;
    m_leaveFile = false;

    if (mode == ModeRegistry)
    {
        // The settings file is read now: a damaged one is kept aside at
        // once, before anything is written into it.
        CKxUserStore::Get();
    }
    else if (mode == ModeFile)
    {
        m_root = std::make_unique<CNode>(true);
        if (!path.empty())
        {
            m_path = path;
            const ReadOutcome outcome = ReadFile(path, nullptr);
            // A file that cannot be read is kept as it is, under another
            // name, before anything replaces it: the next save would
            // otherwise write over it, and a hand edit would be gone.
            if (outcome == ReadOutcome::Unreadable)
                m_unreadableKeptAs = KxKeepAsUnreadable(path);
            // A file that is there and cannot be read is left where it is,
            // and no save writes over it: the pilot's settings are in it.
            if (outcome == ReadOutcome::CannotRead)
            {
                m_cannotReadError = m_readError;
                m_leaveFile = true;
            }
            if (outcome != ReadOutcome::Read && KxFileExists(path + ".bak"))
            {
                // Without a backup what was read before the fault stays.
                // A backup that cannot be read either after a file that
                // could not be read leaves the defaults.
                m_backupRead = ReadFile(path + ".bak", nullptr) == ReadOutcome::Read;
                if (!m_backupRead && outcome != ReadOutcome::Missing)
                    m_root = std::make_unique<CNode>(true);
                m_unreadableFromBackup = true;
            }
            m_root->DropDiscarded();
        }
    }

    if (recentFileCount <= 0)
        return;
    m_recentFiles = std::make_unique<CRecentFileList>(0, CString(), CString(), recentFileCount, 30);
    for (int i = 1; i <= recentFileCount; ++i)
    {
        CString file = PathText(GetString(kRecentSection, "File" + std::to_string(i)));
        CString combined;
        if (!file.empty() && !file.StartsWith("/") && CombineWithFolder(m_path, file, combined))
            file = combined;
        (*m_recentFiles)[i - 1] = file;
    }
}

CString CKxConfig::TakeUnreadableNotice()
{
    // In registry mode: a damaged settings file (CKxUserStore).
    if (IsRegistry())
    {
        bool unwritable = false;
        CString notice = RegistryDamageNotice(unwritable);
        // Told now: a failing save says nothing more.
        if (unwritable)
            m_saveFailureSaid = true;
        return notice;
    }
    if (m_cannotReadError)
    {
        const CString reason = KxReadFailureText(std::exchange(m_cannotReadError, 0));
        return m_backupRead ? FillIn(CTranslator::GetText(IDS_CONFIG_CANNOT_READ_BACKUP), {m_path, reason, m_path + ".bak"})
                            : FillIn(CTranslator::GetText(IDS_CONFIG_CANNOT_READ), {m_path, reason});
    }
    if (m_unreadableKeptAs.empty())
        return CString();
    // The reason is read again from the kept file, in the language the
    // program speaks now (the file was read before the language was known).
    CString reason;
    CKxConfig again;
    again.ReadFile(m_unreadableKeptAs, &reason);
    // A backup that could not be read either: Init left the defaults.
    CString backupReason;
    if (m_unreadableFromBackup && again.ReadFile(m_path + ".bak", &backupReason) != ReadOutcome::Read)
    {
        const CString keptAs = std::exchange(m_unreadableKeptAs, CString());
        // A backup without any element has no reason of its own.
        CString text = FillIn(CTranslator::GetText(IDS_CONFIG_UNREADABLE_BACKUP_TOO),
                              {m_path, reason, keptAs, m_path + ".bak", backupReason});
        text.Replace("  ", " ");
        return text;
    }
    const CString keptAs = std::exchange(m_unreadableKeptAs, CString());
    return FillIn(
        CTranslator::GetText(m_unreadableFromBackup ? IDS_CONFIG_UNREADABLE_BACKUP_READ : IDS_CONFIG_UNREADABLE),
        {m_path, reason, keptAs, m_path + ".bak"});
}

bool CKxConfig::Save()
{
    if (m_recentFiles)
    {
        for (int i = 0; i < m_recentFiles->GetSize(); ++i)
        {
            CString file = PathText((*m_recentFiles)[i]);
            CString relative;
            if (m_relativePaths && MakeRelativePath(m_path, file, relative))
                file = relative;
            SetString(kRecentSection, "File" + std::to_string(i + 1), file);
        }
    }
    if (m_mode == ModeRegistry)
    {
        const bool flushed = CKxUserStore::Flush();
        if (!flushed && !m_saveFailureSaid)
        {
            const CString file = CKxUserStore::GetFile();
            TellSaveFailure(FillIn(CTranslator::GetText(IDS_CONFIG_NOT_SAVED),
                                   {file, WriteFailureText(CKxUserStore::LastWriteError(), file)}),
                            m_noWindowLeft);
        }
        m_saveFailureSaid = !flushed;
        return flushed;
    }
    if (m_mode != ModeFile || m_path.empty() || !m_root || m_leaveFile)
        return true;

    CKxXMLFile writer(0, false, 0);
    writer.SetBackupPath(m_path + ".bak");
    bool saved = writer.Open(m_path);
    if (saved)
    {
        m_root->Write(writer, "configuration");
        saved = writer.Close();
    }
    // The pilot is told once, not at every later save that fails as well;
    // after a save that worked a new failure is told again.
    if (!saved && !m_saveFailureSaid)
        TellSaveFailure(FillIn(CTranslator::GetText(IDS_CONFIG_NOT_SAVED),
                               {m_path, WriteFailureText(writer.GetErrorNumber(), m_path)}),
                        m_noWindowLeft);
    m_saveFailureSaid = !saved;
    return saved;
}

const std::string* CKxConfig::FindRaw(const std::string& section, const std::string& key) const
{
    return m_root->FindValue(TreeName(section), TreeName(key));
}

void CKxConfig::SetRaw(const std::string& section, const std::string& key, const std::string& text)
{
    m_root->SetValue(TreeName(section), TreeName(key), text);
}

CString CKxConfig::RegistryEntry(const std::string& section, const std::string& key, bool olderForm) const
{
    const auto text = [olderForm](const std::string& name) { return olderForm ? KxFromAnsi(name) : NameText(name); };
    CString path = CKxRegistryEx::ToStorePath("Software\\" + g_company + "\\" + g_profile + "\\" + text(section));
    return path + "/" + text(key);
}

template <class Value>
bool CKxConfig::ReadRegistry(const std::string& section, const std::string& key, Value& value) const
{
    wxConfigBase* store = CKxUserStore::Get();
    if (!store)
        return false;
    if (store->Read(RegistryEntry(section, key), &value))
        return true;
    // An older program wrote a name of UTF-8 bytes with each byte as a
    // Windows-1252 character: its values are read where it put them.
    const CString older = RegistryEntry(section, key, true);
    return older != RegistryEntry(section, key) && store->Read(older, &value);
}

CString CKxConfig::GetString(const std::string& section, const std::string& key, const CString& defaultValue) const
{
    if (IsRegistry())
    {
        CString value;
        return ReadRegistry(section, key, value) ? value : defaultValue;
    }
    if (IsFile())
    {
        const std::string* raw = FindRaw(section, key);
        return raw ? CKxXMLParser::Decode(*raw, 0) : defaultValue;
    }
    return defaultValue;
}

void CKxConfig::SetString(const std::string& section, const std::string& key, const CString& value)
{
    if (IsRegistry())
    {
        wxConfigBase* store = CKxUserStore::Get();
        if (store && store->Write(RegistryEntry(section, key), value))
            CKxUserStore::Changed();
    }
    else if (IsFile())
        SetRaw(section, key, CKxXMLFile::Escape(value, 0, false));
}

int CKxConfig::GetInt(const std::string& section, const std::string& key, int defaultValue) const
{
    if (IsRegistry())
    {
        long value = 0;
        if (!ReadRegistry(section, key, value))
            return defaultValue;
        return value < INT_MIN ? INT_MIN : value > INT_MAX ? INT_MAX : static_cast<int>(value);
    }
    if (IsFile())
    {
        const std::string* raw = FindRaw(section, key);
        int value = 0;
        return raw && CKxXMLParser::ParseInt(*raw, value, true) ? value : defaultValue;
    }
    return defaultValue;
}

void CKxConfig::SetInt(const std::string& section, const std::string& key, int value)
{
    if (IsRegistry())
    {
        wxConfigBase* store = CKxUserStore::Get();
        if (!store)
            return;
        const CString entry = RegistryEntry(section, key);
        // A value the file holds already is not written again: a list saves
        // all its column widths at every refresh, and each write rewrites
        // the whole settings file.
        long stored = 0;
        if (store->Read(entry, &stored) && stored == value)
            return;
        if (store->Write(entry, static_cast<long>(value)))
            CKxUserStore::Changed();
    }
    else if (IsFile())
        SetRaw(section, key, CKxXMLFile::Escape(IntToText(value, true), 0));
}

bool CKxConfig::GetBool(const std::string& section, const std::string& key, bool defaultValue) const
{
    if (IsRegistry())
        return GetInt(section, key, defaultValue ? 1 : 0) == 1;
    if (IsFile())
    {
        const std::string* raw = FindRaw(section, key);
        bool value = false;
        return raw && CKxXMLParser::ParseBool(*raw, value) ? value : defaultValue;
    }
    return defaultValue;
}

void CKxConfig::SetBool(const std::string& section, const std::string& key, bool value)
{
    if (IsRegistry())
        SetInt(section, key, value ? 1 : 0);
    else if (IsFile())
        SetRaw(section, key, value ? "1" : "0");
}

COleDateTime CKxConfig::GetDate(const std::string& section, const std::string& key) const
{
    if (IsRegistry())
    {
        CString text = GetString(section, key);
        long y = 0, m = 0, d = 0;
        // As in file mode, eight digits of an impossible day give a date
        // with status invalid.
        if (text.length() == 8 && text.Left(4).ToLong(&y) && text.Mid(4, 2).ToLong(&m) && text.Right(2).ToLong(&d))
            return COleDateTime(static_cast<int>(y), static_cast<int>(m), static_cast<int>(d), 0, 0, 0);
    }
    else if (IsFile())
    {
        // A well-formed text of an impossible day ("2024.02.30") reads as a
        // date with status invalid, as the reader gives it.
        const std::string* raw = FindRaw(section, key);
        COleDateTime date;
        if (raw && raw->size() == 10 && CKxXMLParser::ParseDate(*raw, date, kDatePattern))
            return date;
    }
    return COleDateTime::Null();
}

void CKxConfig::SetDate(const std::string& section, const std::string& key, const COleDateTime& value)
{
    if (IsRegistry())
    {
        SetString(section, key,
                  IsStoredAsEmpty(value)
                      ? CString()
                      : wxString::Format("%04d%02d%02d", value.GetYear(), value.GetMonth(), value.GetDay()));
    }
    else if (IsFile())
        SetRaw(section, key,
               IsStoredAsEmpty(value) ? std::string() : std::string(FormatDate(value, kDatePattern).utf8_str()));
}

CString CKxConfig::GetPath(const std::string& section, const std::string& key, const CString& defaultValue) const
{
    CString path = GetString(section, key, defaultValue);
    CString combined;
    if (!path.empty() && !path.StartsWith("/") && CombineWithFolder(m_path, path, combined))
        return combined;
    return path;
}

void CKxConfig::SetPath(const std::string& section, const std::string& key, const CString& path)
{
    CString relative;
    if (m_relativePaths && MakeRelativePath(m_path, path, relative))
        SetString(section, key, relative);
    else
        SetString(section, key, path);
}

void CKxConfig::DeleteValue(const std::string& section, const std::string& key)
{
    if (key.empty())
        return;
    if (IsRegistry())
    {
        wxConfigBase* store = CKxUserStore::Get();
        if (store && store->DeleteEntry(RegistryEntry(section, key), false))
            CKxUserStore::Changed();
    }
    else if (IsFile())
        m_root->DeleteValue(TreeName(section), TreeName(key));
}

CString CKxConfig::GetLastFile() const
{
    if (!m_recentFiles || m_recentFiles->GetSize() == 0)
        return CString();
    return (*m_recentFiles)[0];
}

std::string CKxConfig::GetMachineName()
{
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) == 0)
        return std::string(name);
    // The system call failed: ask the bridge library, as the program always has.
    try
    {
        return QuillavenBridge::CKxSysInfo::GetMachineName();
    }
    catch (...)
    {
        return std::string();
    }
}

bool CKxConfig::MakeRelativePath(const CString& file, const CString& target, CString& relative)
{
    const std::string f = KxFsPath(file), t = KxFsPath(target);
    if (f.empty() || f[0] != '/' || t.empty() || t[0] != '/')
        return false;
    std::vector<std::string> from = SplitPath(f);
    if (!from.empty())
        from.pop_back(); // the file's folder
    const std::vector<std::string> to = SplitPath(t);
    // Another file system stands for another drive: no relative form.
    if (DeviceOf(JoinAbsolute(from)) != DeviceOf(JoinAbsolute(to)))
        return false;
    size_t common = 0;
    while (common < from.size() && common < to.size() && from[common] == to[common])
        ++common;
    std::string out;
    for (size_t i = common; i < from.size(); ++i)
        out += "../";
    if (out.empty())
        out = "./";
    for (size_t i = common; i < to.size(); ++i)
        out += to[i] + (i + 1 < to.size() ? "/" : "");
    relative = wxString::FromUTF8(out);
    return true;
}

bool CKxConfig::CombineWithFolder(const CString& file, const CString& relative, CString& combined)
{
    const std::string f = KxFsPath(file);
    const size_t slash = f.rfind('/');
    if (f.empty() || slash == std::string::npos)
        return false;
    std::string rel(relative.utf8_str());
    // A file written by the Windows edition on the same drive uses "\".
    for (char& c : rel)
        if (c == '\\')
            c = '/';
    std::string joined = f.substr(0, slash) + "/" + rel;
    combined = wxString::FromUTF8(f[0] == '/' ? JoinAbsolute(SplitPath(joined)) : joined);
    return true;
}
