// Opening, restoring and closing the logbook database.
#include "model/QuillavenDoc.h"

#include "core/config/AppConfig.h"
#include "core/base/AppLog.h"
#include "core/config/KxConfig.h"
#include "core/config/KxRecentFileList.h"
#include "core/db/KxDbFailure.h"
#include "core/db/KxDbFiles.h"
#include "core/base/KxFileUtil.h"
#include "core/config/KxUserStore.h"
#include "core/base/KxVersionInfo.h"
#include "core/text/TextFill.h"
#include "core/text/Translator.h"
#include "model/DocProbe.h"
#include "model/LogTotalsReader.h"
#include "model/ModelStringIds.h"
#include "platform/ProgramFolder.h"
#include "platform/Seams.h"

#include <wx/filefn.h>
#include <wx/datetime.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
const char kGeneral[] = "General";
const char kBackupFile[] = "BackupFile";
// The logbook the recorded copy was taken from.
const char kBackupDatabase[] = "BackupDatabase";

wxString WithPath(unsigned textId, const CString& path) { return FillIn(CTranslator::GetText(textId), {path}); }

void LogInfo(const char* function, const wxString& message)
{
    if (g_pAppLog)
        g_pAppLog->WriteText(CAppLog::LevelInfo, "QuillavenDoc", __LINE__, function, message);
}

// A file without any write permission counts as read-only also for a user
// whom the system would let write it (the administrator), as the database
// layer refuses it.
bool IsWritable(const CString& path)
{
    const wxString folder = wxFileName(path).GetPath();
    struct stat st
    {
    };
    return ::stat(path.utf8_str(), &st) == 0 && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 &&
           ::access(path.utf8_str(), W_OK) == 0 &&
           ::access((folder.empty() ? wxString(".") : folder).utf8_str(), W_OK) == 0;
}

// The record cleared by the last close of a logbook, for the note of a
// clean close (empty when no record was cleared).
CString g_clearedBackup, g_clearedDatabase;

// What tells one copy from a copy taken later under the same name: its
// file's identity, size and time of change.
std::string CopyIdentity(const CString& backupPath)
{
    struct stat st
    {
    };
    if (::stat(KxFsPath(backupPath).c_str(), &st) != 0)
        return std::string();
    return std::to_string(st.st_dev) + " " + std::to_string(st.st_ino) + " " + std::to_string(st.st_size) + " " +
           std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
}

std::string CleanCloseText(const CString& backupPath, const CString& databasePath)
{
    return CopyIdentity(backupPath) + "\n" + KxFsPath(backupPath) + "\n" + KxFsPath(databasePath) + "\n";
}

// The user's cache folder of the program and the runtime folder (a disk in
// memory, emptied when the machine starts), where they are named.
std::vector<std::string> UserNoteFolders()
{
    std::string cache = KxEnv("XDG_CACHE_HOME");
    if (cache.empty() || cache[0] != '/')
        cache = KxHomeFolder() + "/.cache";
    std::vector<std::string> folders{cache + "/" + KxFsPath(CKxConfig::GetCompany())};
    const std::string runtime = KxEnv("XDG_RUNTIME_DIR");
    if (!runtime.empty() && runtime[0] == '/')
        folders.push_back(runtime);
    return folders;
}

// A name for one copy's notes in a folder shared by every logbook (FNV-1a
// of its path: the same in every run).
std::string NameForCopy(const CString& backupPath)
{
    unsigned long long hash = 1469598103934665603ULL;
    for (const unsigned char c : KxFsPath(backupPath))
        hash = (hash ^ c) * 1099511628211ULL;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", hash);
    return std::string("quillaven-clean-close-") + hex;
}

// The files where the clean close of the logbook a copy was taken from is
// noted when the settings cannot be written: beside the copy first (it
// lasts as long as the copy and speaks of it alone), then under the copy's
// own name in the user's cache folder and in the runtime folder, where the
// logbook's folder takes no writes.
std::vector<std::string> CleanCloseNotes(const CString& backupPath)
{
    std::vector<std::string> notes{KxFsPath(backupPath) + ".closed"};
    for (const std::string& folder : UserNoteFolders())
        notes.push_back(folder + "/" + NameForCopy(backupPath));
    return notes;
}

// Writes the text into the first of the files whose folder takes it.
bool WriteFirstOf(const std::vector<std::string>& files, const std::string& text)
{
    for (const std::string& file : files)
    {
        ::mkdir(file.substr(0, file.rfind('/')).c_str(), 0700);
        CKxSafeFileWriter writer;
        if (writer.Create(wxString::FromUTF8(file)) && writer.Write(text.data(), text.size()) && writer.Commit())
            return true;
    }
    return false;
}

// Whether the close of the logbook that the record names was noted clean
// while the copy is still the one taken then.
bool NotedCleanClose(const CString& backupPath, const CString& databasePath)
{
    const std::string wanted = CleanCloseText(backupPath, databasePath);
    for (const std::string& note : CleanCloseNotes(backupPath))
    {
        std::string text;
        int error = 0;
        if (KxReadWholeFile(note, text, error) && text == wanted)
            return true;
    }
    return false;
}

// The notes of an earlier clean close of a logbook no longer apply once a
// copy of it is recorded anew; those of other logbooks stay.
void DropCleanCloseNotes(const CString& backupPath)
{
    for (const std::string& note : CleanCloseNotes(backupPath))
        ::unlink(note.c_str());
}

// Where the record of a copy goes when the settings cannot take it, so that
// a crash of that logbook is still offered its restore: beside the copy
// ("<copy>.open": it lasts, and the start finds it by the recent logbooks),
// and in the user's cache folder, else the runtime folder (the start finds
// it there also for a logbook that is not among the recent ones).
std::vector<std::string> KeptRecordsInUserFolders()
{
    std::vector<std::string> records;
    for (const std::string& folder : UserNoteFolders())
        records.push_back(folder + "/quillaven-open-copy");
    return records;
}

std::string KeptRecordBeside(const CString& backupPath) { return KxFsPath(backupPath) + ".open"; }

void KeepRecordAside(const CString& backupPath, const CString& databasePath)
{
    const std::string text = CleanCloseText(backupPath, databasePath);
    WriteFirstOf({KeptRecordBeside(backupPath)}, text);
    WriteFirstOf(KeptRecordsInUserFolders(), text);
}

// The copies of the recent logbooks.
std::vector<CString> RecentCopies()
{
    std::vector<CString> copies;
    const CRecentFileList* recent = g_pConfig ? g_pConfig->GetRecentFileList() : nullptr;
    for (int i = 0; recent && i < recent->GetSize(); ++i)
        if (!(*recent)[i].empty())
            copies.push_back(CQuillavenDoc::BackupPathOf((*recent)[i]));
    return copies;
}

// Removes the records kept aside, as a record stored anew or cleared
// replaces every earlier one: those in the user's folders, the one beside
// the copy, those beside the copies of the recent logbooks. True when none
// is left.
bool DropKeptRecords(const CString& backupPath)
{
    std::vector<std::string> records = KeptRecordsInUserFolders();
    if (!backupPath.empty())
        records.push_back(KeptRecordBeside(backupPath));
    for (const CString& copy : RecentCopies())
        records.push_back(KeptRecordBeside(copy));
    bool dropped = true;
    for (const std::string& record : records)
    {
        ::unlink(record.c_str());
        dropped = ::access(record.c_str(), F_OK) != 0 && dropped;
    }
    return dropped;
}

// A record kept aside in the file, while the copy it names is still the one
// taken then and the logbook was not noted closed cleanly since.
bool ReadKeptRecord(const std::string& record, CString& backupPath, CString& databasePath)
{
    std::string text;
    int error = 0;
    if (!KxReadWholeFile(record, text, error))
        return false;
    const size_t first = text.find('\n'), second = text.find('\n', first + 1);
    if (first == std::string::npos || second == std::string::npos || text.back() != '\n')
        return false;
    const CString backup = wxString::FromUTF8(text.substr(first + 1, second - first - 1));
    const CString database = wxString::FromUTF8(text.substr(second + 1, text.size() - second - 2));
    if (backup.empty() || database.empty() || text != CleanCloseText(backup, database) ||
        NotedCleanClose(backup, database))
        return false;
    backupPath = backup;
    databasePath = database;
    return true;
}

// The record kept aside for a logbook whose record the settings could not
// take: the one in the user's folders, else one beside the copy of a
// recent logbook.
bool ReadKeptRecord(CString& backupPath, CString& databasePath)
{
    for (const std::string& record : KeptRecordsInUserFolders())
        if (ReadKeptRecord(record, backupPath, databasePath))
            return true;
    for (const CString& copy : RecentCopies())
        if (ReadKeptRecord(KeptRecordBeside(copy), backupPath, databasePath))
            return true;
    return false;
}

// In the edition that runs from a removable drive the record is kept
// relative to the drive, as the recent files are, so that it still leads to
// the files when the drive is mounted elsewhere.
void StoreBackupRecord(const CString& backupPath, const CString& databasePath)
{
    if (!g_pConfig)
        return;
    if (!backupPath.empty())
        DropCleanCloseNotes(backupPath);
    g_pConfig->SetPath(kGeneral, kBackupFile, backupPath);
    g_pConfig->SetPath(kGeneral, kBackupDatabase, databasePath);
}

// "Logbook.mdb" -> "Logbook_2026_12_13_22_50_01.mdb" beside it (with "_2",
// "_3", ... when that name is taken).
CString StampedPathOf(const CString& databasePath)
{
    const wxFileName name(databasePath);
    const wxDateTime now = wxDateTime::Now();
    const wxString stem = name.GetPathWithSep() + name.GetName() + now.Format("_%Y_%m_%d_%H_%M_%S");
    const wxString ext = name.HasExt() ? "." + name.GetExt() : wxString();
    CString candidate = stem + ext;
    for (int n = 2; wxFileExists(candidate); ++n)
        candidate = stem + wxString::Format("_%d", n) + ext;
    return candidate;
}

bool SameBytes(const CString& a, const CString& b)
{
    std::ifstream x(std::string(a.utf8_str()), std::ios::binary), y(std::string(b.utf8_str()), std::ios::binary);
    if (!x || !y)
        return false;
    char bx[1 << 16], by[1 << 16];
    for (;;)
    {
        x.read(bx, sizeof bx);
        y.read(by, sizeof by);
        if (x.gcount() != y.gcount() || std::memcmp(bx, by, static_cast<size_t>(x.gcount())) != 0)
            return false;
        if (!x || !y)
            return x.eof() && y.eof();
    }
}

// Text 5643: the file is no logbook of this program.
void ShowNotALogbook(const CString& path)
{
    const wxString text = FillIn(CTranslator::GetText(5643),
                                 {path, CTranslator::GetText(6099) + " " + CKxVersionInfo::GetInstance().GetProductVersion()});
    KxMessageBox(text, MB_OK | MB_ICONINFORMATION, 0, CTranslator::GetText(5579));
}

bool SaveConfig() { return !g_pConfig || g_pConfig->Save(); }

// The year of the newest date a query yields, or -1.
int NewestYear(CKxDbConnection* connection, const char* sql)
{
    CKxDbCommand command(connection, sql);
    CKxDbRecordset* rs = command.ExecuteWithResult();
    if (!rs->HasRecord())
        return -1;
    COleDateTime newest;
    rs->FillValueDateTime(0, newest);
    return newest.GetStatus() == COleDateTime::valid ? newest.GetYear() : -1;
}

int ConfiguredYear(const char* section) { return g_pConfig ? g_pConfig->GetInt(section, "Year", -1) : -1; }
} // namespace

CString CQuillavenDoc::BackupPathOf(const CString& databasePath)
{
    if (databasePath.Lower().EndsWith(".mdb"))
        return databasePath.Left(databasePath.length() - 4) + ".bak";
    return databasePath + ".bak";
}

bool CQuillavenDoc::ReadBackupRecord(CString& backupPath, CString& databasePath)
{
    backupPath.clear();
    databasePath.clear();
    if (!g_pConfig)
        return false;
    // A record kept aside because the settings could not take it is the
    // newer one.
    if (ReadKeptRecord(backupPath, databasePath))
        return true;
    backupPath = g_pConfig->GetPath(kGeneral, kBackupFile);
    databasePath.clear();
    if (backupPath.empty())
        return false;
    databasePath = g_pConfig->GetPath(kGeneral, kBackupDatabase);
    // A record of an older program names only the copy, taken from ".mdb".
    if (databasePath.empty())
        databasePath = backupPath.Left(backupPath.length() >= 4 ? backupPath.length() - 4 : 0) + ".mdb";
    // A record that a clean close could not clear in the settings file is
    // none.
    if (NotedCleanClose(backupPath, databasePath))
    {
        backupPath.clear();
        databasePath.clear();
        return false;
    }
    return true;
}

void CQuillavenDoc::ForgetBackupRecord() { StoreBackupRecord(CString(), CString()); }

void CQuillavenDoc::NoteCleanClose()
{
    if (g_clearedBackup.empty() || CopyIdentity(g_clearedBackup).empty())
        return;
    WriteFirstOf(CleanCloseNotes(g_clearedBackup), CleanCloseText(g_clearedBackup, g_clearedDatabase));
}

bool CQuillavenDoc::RestoreBackup(const CString& backupPath, const CString& databasePath, CString& errorText,
                                  CString& keptPath)
{
    keptPath.clear();
    if (backupPath.empty() || !wxFileExists(backupPath))
    {
        errorText =
            CTranslator::GetText(IDS_DOC_BACKUP_COPY) + backupPath + CTranslator::GetText(IDS_DOC_DOES_NOT_EXIST);
        return false;
    }
    // The logbook may hold entries the copy lacks (made since the copy was
    // taken, some still in its journal after a crash): it is kept under a
    // stamped name beside it before it is replaced, unless it holds exactly
    // what the copy holds.
    if (wxFileExists(databasePath))
    {
        CString foldError;
        const bool folded = KxDbFoldInJournal(databasePath, foldError);
        if (!folded || !SameBytes(databasePath, backupPath))
        {
            const CString kept = StampedPathOf(databasePath);
            CString keepError;
            if (!KxDbCopyClosedFile(databasePath, kept, keepError))
            {
                errorText = CTranslator::GetText(IDS_DOC_DATABASE) + databasePath +
                            CTranslator::GetText(IDS_DOC_HAS_NOT_BEEN_RESTORED_IT) + keepError;
                return false;
            }
            keptPath = kept;
        }
    }
    return KxDbCopyClosedFile(backupPath, databasePath, errorText);
}

wxString CQuillavenDoc::RestoredText(const CString& keptPath)
{
    wxString text = CTranslator::GetText(5606);
    if (!keptPath.empty())
        text += CTranslator::GetText(IDS_DOC_REPLACED_DATABASE_HAS_BEEN_KEPT) + keptPath;
    return text;
}

bool CQuillavenDoc::OpenDatabase(const CString& path, bool backup)
{
    if (!wxFileExists(path))
    {
        KxMessageBox(CTranslator::GetText(IDS_DOC_FILE) + path + CTranslator::GetText(IDS_DOC_DOES_NOT_EXIST),
                     MB_OK | MB_ICONERROR);
        return false;
    }
    if (!IsWritable(path))
    {
        wxString text =
            CTranslator::GetText(IDS_DOC_FILE_2) + path + CTranslator::GetText(IDS_DOC_IS_READONLY_OR_YOU_DO);
        if (!IsPortableEdition())
            text += CTranslator::GetText(IDS_DOC_MOVE_FILE_E_G_INTO) + " " + "\"" +
                    wxStandardPaths::Get().GetUserDir(wxStandardPaths::Dir_Documents) + "/" +
                    CTranslator::GetText(6099) + "\".";
        KxMessageBox(text, MB_OK | MB_ICONERROR);
        return false;
    }

    CloseDatabase(true);
    LogInfo("CQuillavenDoc::OpenDatabase", "Database opened: " + path);

    // Nothing is written into or beside a file before it is known to be a
    // logbook that this program version opens and the user agreed to its
    // upgrade: the checks read it without changing it.
    bool askedUpgrade = false;
    {
        int fileVersion = 0;
        CString probeError;
        switch (QvProbeLogbookFile(path, fileVersion, probeError))
        {
        case QvFileKind::Unreadable:
            if (!probeError.empty())
                KxMessageBox(probeError, MB_OK);
            KxMessageBox(WithPath(5580, path), MB_OK | MB_ICONERROR, 0, CTranslator::GetText(5579));
            return false;
        case QvFileKind::NotLogbook: ShowNotALogbook(path); return false;
        case QvFileKind::Logbook: break;
        }
        if (fileVersion > SchemaVersion)
        {
            KxMessageBox(WithPath(5583, path), MB_OK | MB_ICONINFORMATION, 0, CTranslator::GetText(5579));
            return false;
        }
        if (fileVersion < SchemaVersion)
        {
            if (KxMessageBox(WithPath(5585, path), MB_YESNO | MB_ICONQUESTION, 0, CTranslator::GetText(5584)) != IDYES)
                return false;
            askedUpgrade = true;
        }
    }

    bool recorded = false;
    if (backup)
    {
        const CString backupPath = BackupPathOf(path);
        CString copyError;
        recorded = KxDbCopyClosedFile(path, backupPath, copyError);
        StoreBackupRecord(recorded ? backupPath : CString(), recorded ? path : CString());
        DropKeptRecords(backupPath);
        // Without the copy no restore can be offered after a crash: the
        // pilot is told, and the logbook is opened all the same.
        if (!recorded)
        {
            const CString folder = wxFileName(backupPath).GetPath();
            const wxString text =
                FillIn(CTranslator::GetText(IDS_DOC_SAFETY_COPY_NOT_MADE),
                       {backupPath, KxIsDiskFull(0, folder) ? KxWriteFailureText(ENOSPC, folder) : copyError});
            KxMessageBox(text, MB_OK | MB_ICONWARNING, 0, CTranslator::GetText(6099));
        }
        // Where the settings cannot take the record, it is kept aside, so
        // that a crash of this logbook is still offered its restore.
        if (!SaveConfig() && recorded)
            KeepRecordAside(backupPath, path);
    }

    // A file or disk that refuses the logbook (the disk full, no write
    // access) is told by that cause in the one message that it did not
    // open; the layer's own report is shown only where it knows no cause.
    KxDbForgetFileFailure();
    CString errorText;
    bool ok = m_connection.Open(ConnectionStringOf(path), errorText);
    CString cause = ok ? CString() : KxDbFileFailureCause(path);
    if (!ok && cause.empty() && !errorText.empty())
        KxMessageBox(errorText, MB_OK);
    int version = 0;
    if (ok)
    {
        m_databasePath = path;
        try
        {
            CKxDbCommand command(&m_connection, "SELECT MAX(Version) FROM Versions");
            CKxDbRecordset* rs = command.ExecuteWithResult();
            if (rs->HasRecord())
                rs->FillValueInt(0, version, 0);
        }
        catch (...)
        {
            CloseDatabase(true);
            ShowNotALogbook(path);
            return false;
        }
        if (version < SchemaVersion)
        {
            if (!askedUpgrade &&
                KxMessageBox(WithPath(5585, path), MB_YESNO | MB_ICONQUESTION, 0, CTranslator::GetText(5584)) != IDYES)
            {
                CloseDatabase(true);
                return false;
            }
            if (!UpgradeDatabase(version))
            {
                CString backupPath, databasePath;
                const bool haveCopy = ReadBackupRecord(backupPath, databasePath) && databasePath == path;
                CloseDatabase(true);
                CString restoreError, kept;
                const bool restored =
                    haveCopy && wxFileExists(backupPath) && RestoreBackup(backupPath, path, restoreError, kept);
                wxString text = CTranslator::GetText(IDS_DOC_ERROR_OCCURED_WHILE_ACTUALIZING_DATABASE);
                if (restored)
                    text += CTranslator::GetText(IDS_DOC_DATABASE_HAS_BEEN_RESTORED);
                if (!kept.empty())
                    text += CTranslator::GetText(IDS_DOC_REPLACED_DATABASE_HAS_BEEN_KEPT_2) + kept;
                KxMessageBox(text, MB_OK | MB_ICONERROR, 0, CTranslator::GetText(5584));
                return false;
            }
        }
        else if (version > SchemaVersion)
        {
            CloseDatabase(true);
            KxMessageBox(WithPath(5583, path), MB_OK | MB_ICONINFORMATION, 0, CTranslator::GetText(5579));
            return false;
        }
        // A logbook made before the list queries had their indexes gets them
        // now; a file that cannot be written keeps working without them.
        if (KxDbConnectionRef session = m_connection.GetConnection())
            for (const char* created : ReadIndexes())
                if (const std::string index =
                        std::string("CREATE INDEX IF NOT EXISTS ") + (created + std::strlen("CREATE INDEX "));
                    !session->RunNative(index.c_str()))
                {
                    session->ClearErrors();
                    break;
                }
        // Loading: any error of the layer or the driver ends in text 5580.
        try
        {
            // Every logbook starts from a fresh row's defaults (the locale's
            // currency among them), the first of a run as every later one.
            m_settings.Reset();
            m_settings.Load(&m_connection);
            if (version < 28 && m_settings.GetLogLayoutType() == 4)
                KxMessageBox(CTranslator::GetText(IDS_DOC_YOUR_SPECIAL_LAYOUT_FOR_PRINTING), MB_OK | MB_ICONINFORMATION,
                             0, CTranslator::GetText(5584));
            LoadCollections();
        }
        catch (...)
        {
            ok = false;
        }
    }
    if (ok)
        return true;
    if (cause.empty())
        cause = KxDbFileFailureCause(path);
    CloseDatabase(true);
    // A copy recorded for a logbook that did not open is no longer current.
    if (recorded)
    {
        StoreBackupRecord(CString(), CString());
        DropKeptRecords(BackupPathOf(path));
        SaveConfig();
    }
    wxString text = WithPath(5580, path);
    if (!cause.empty())
        text += " " + cause;
    KxMessageBox(text, MB_OK | MB_ICONERROR, 0, CTranslator::GetText(5579));
    return false;
}

void CQuillavenDoc::LoadCollections()
{
    const bool aircraftLogs = m_settings.IsModuleActive(ModuleAircraftLog);
    int logYear = -1;
    if (ConfiguredYear("Views\\Log") != -1)
        logYear = NewestYear(&m_connection, "SELECT MAX(TakeOffTime) FROM Log");
    int aircraftLogYear = -1;
    if (aircraftLogs && ConfiguredYear("Views\\AircraftLog") != -1)
        aircraftLogYear = NewestYear(&m_connection, "SELECT MAX(TakeOffTime) FROM AircraftLog");
    long aircraftId = -1;
    if (aircraftLogs)
    {
        CKxDbCommand command(&m_connection,
                             "SELECT Id FROM Aircraft WHERE IsActive=1 AND HasLog=1 ORDER BY TailNumber");
        CKxDbRecordset* rs = command.ExecuteWithResult();
        if (rs->HasRecord())
            rs->FillValueLong(0, aircraftId, 0);
    }
    int costYear = -1;
    if (ConfiguredYear("Views\\Cost") != -1)
        costYear = NewestYear(&m_connection, "SELECT MAX(CostDate) FROM Cost");

    m_airfieldData.Requery();
    m_typeData.Requery();
    m_aircraftData.Requery();
    m_personData.Requery();
    if (logYear > 0)
        m_logData.SetYear(logYear);
    else
        m_logData.Requery();
    if (aircraftLogs)
    {
        if (aircraftLogYear > 0)
            m_aircraftLogData.SetYearAndAircraft(aircraftLogYear, aircraftId);
        else if (aircraftId >= 0)
            m_aircraftLogData.SetAircraft(aircraftId);
    }
    if (costYear > 0)
        m_costData.SetYear(costYear);
    else
        m_costData.Requery();
    m_eventData.Requery();
    m_noteData.Requery();
    m_logFilterData.Load();
    m_aircraftLogFilterData.Load();
    m_costFilterData.Load();
    m_aircraftFilterData.Load();
    m_typeFilterData.Load();
    m_airfieldFilterData.Load();
    m_personFilterData.Load();
}

void CQuillavenDoc::CloseDatabase(bool save, bool freeLoaded)
{
    if (!m_connection.IsOpen())
        return;
    LogInfo("CQuillavenDoc::CloseDatabase", "Database closed: " + m_databasePath);
    // A read beside the window ends first: the file is closed for real.
    QvLogTotalsReader::Stop();
    m_connection.Close();
    m_databasePath.clear();
    m_settings.Reset();
    if (freeLoaded)
        FreeLoaded();
    ReadBackupRecord(g_clearedBackup, g_clearedDatabase);
    StoreBackupRecord(CString(), CString());
    const bool keptDropped = DropKeptRecords(g_clearedBackup);
    // The cleared record must survive an end of the program that follows
    // now: written at once even while the close holds the other writes, or
    // the next start would offer the copy taken at opening as a restore.
    // Where the settings cannot be written (or a record kept aside cannot
    // be removed), the clean close is noted beside the copy.
    bool stored = CKxUserStore::Flush();
    if (save)
        stored = SaveConfig() && stored;
    if (!stored || !keptDropped)
        NoteCleanClose();
}

void CQuillavenDoc::FreeLoaded()
{
    m_typeData.Clear();
    m_aircraftData.Clear();
    m_airfieldData.Clear();
    m_personData.Clear();
    m_logData.Clear();
    m_aircraftLogData.Clear();
    m_costData.Clear();
    m_eventData.Clear();
    m_noteData.Clear();
    m_logFilterData.FreeAll();
    m_aircraftLogFilterData.FreeAll();
    m_costFilterData.FreeAll();
    m_aircraftFilterData.FreeAll();
    m_typeFilterData.FreeAll();
    m_airfieldFilterData.FreeAll();
    m_personFilterData.FreeAll();
}
