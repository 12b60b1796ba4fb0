// Settings files that are there but cannot be read or written: the pilot is
// told once, in the program's words and language, with the file and the
// real cause; a file that cannot be read is left as it is, never written
// over; nothing waits for a person at an end a signal asked for. The disk
// breaks by the fault library (tests/support/faults/Faults.c), in a run of
// the test of its own: it works as the administrator too.
#include "core/config/KxConfig.h"
#include "core/config/KxRecentFileList.h"
#include "core/config/KxUserStore.h"
#include "core/text/Translator.h"
#include "platform/Seams.h"
#include "support/Capture.h"
#include "support/SmallDisk.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <wx/log.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <unistd.h>

namespace {
std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string ConfigFile(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<configuration>\r\n" + body + "</configuration>\r\n";
}

size_t Count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

class EnglishTexts
{
public:
    EnglishTexts() : m_language(CTranslator::GetLanguage()) { CTranslator::SetLanguage(CTranslator::English); }
    ~EnglishTexts() { CTranslator::SetLanguage(m_language); }

private:
    int m_language;
};

// What reaches the toolkit's log (shown in a box of the toolkit's own).
class LogRecorder : public wxLog
{
public:
    LogRecorder() : m_previous(wxLog::SetActiveTarget(this)) {}
    ~LogRecorder() override { wxLog::SetActiveTarget(m_previous); }
    std::string messages;

protected:
    void DoLogRecord(wxLogLevel, const wxString& message, const wxLogRecordInfo&) override
    {
        messages += message.utf8_string() + "\n";
    }

private:
    wxLog* m_previous;
};

// What the program writes to standard error meanwhile.
class StandardErrorRecorder
{
public:
    StandardErrorRecorder() : m_file(m_dir.File("stderr"))
    {
        std::fflush(stderr);
        m_saved = ::dup(2);
        std::FILE* to = std::fopen(m_file.c_str(), "w");
        ::dup2(::fileno(to), 2);
        std::fclose(to);
    }
    ~StandardErrorRecorder() { Take(); }
    std::string Take()
    {
        if (m_saved >= 0)
        {
            std::fflush(stderr);
            ::dup2(m_saved, 2);
            ::close(m_saved);
            m_saved = -1;
        }
        return ReadBytes(m_file);
    }

private:
    TempDir m_dir;
    std::string m_file;
    int m_saved = -1;
};

void BreakReading(const std::string& where, const char* fault)
{
    ::setenv("QV_FAULT_FOLDER", where.c_str(), 1);
    ::setenv("QV_FAULT_READ", fault, 1);
}

void BreakWriting(const std::string& where, const char* fault)
{
    ::setenv("QV_FAULT_FOLDER", where.c_str(), 1);
    ::setenv("QV_FAULT_ERRNO", fault, 1);
}

void MendDisk()
{
    ::unsetenv("QV_FAULT_FOLDER");
    ::unsetenv("QV_FAULT_READ");
    ::unsetenv("QV_FAULT_ERRNO");
}
} // namespace

// The portable edition's "Quillaven.config" is there but cannot be read: no
// permission to read it, an error of the disk, a folder in its place. It is
// no missing file: it stays where it is, byte for byte, through the saves of
// the run; the backup's settings (or the defaults) apply meanwhile, and the
// pilot is told once why, and what applies.
TEST(ConfigRead, APortableSettingsFileThatCannotBeReadIsLeftAsItIs)
{
    if (RanWithFaultLibrary())
        return;
    EnglishTexts english;
    const struct
    {
        const char* name;
        const char* fault; // of reading the file alone; empty: a folder in its place
        bool backup;
        const char* reason;
    } cases[] = {
        {"no permission to read", "EACCES", false, "You do not have permission to read this file."},
        {"no permission to read, a backup", "EACCES", true, "You do not have permission to read this file."},
        {"a read error of the disk, a backup", "EIO", true, "The disk reported an error while it was read."},
        {"a folder in its place", "", false, "A folder stands in the place of the file."},
    };
    const std::string settings = ConfigFile("<Settings><setting name=\"Language\" value=\"1\"/>"
                                            "<setting name=\"Marker\" value=\"new\"/></Settings>");
    for (const auto& c : cases)
    {
        TempDir dir;
        const std::string path = dir.File("Quillaven.config");
        const bool folder = *c.fault == '\0';
        if (folder)
            std::filesystem::create_directory(path);
        else
            WriteBytes(path, settings);
        const std::string backup = ConfigFile("<Settings><setting name=\"Marker\" value=\"old\"/></Settings>");
        if (c.backup)
            WriteBytes(path + ".bak", backup);
        if (!folder)
            BreakReading(path, c.fault);

        CKxConfig config;
        config.Init(CKxConfig::ModeFile, 9, true, wxString::FromUTF8(path));
        EXPECT_EQ(config.GetString("Settings", "Marker", "default"), c.backup ? "old" : "default") << c.name;
        const std::string notice = config.TakeUnreadableNotice().utf8_string();
        EXPECT_NE(notice.find("The settings file \"" + path + "\" could not be read. " + c.reason), std::string::npos)
            << c.name << ": " << notice;
        EXPECT_NE(notice.find(c.backup ? "the settings of its backup \"" + path + ".bak\" apply"
                                       : std::string("the default settings apply")),
                  std::string::npos)
            << c.name << ": " << notice;
        EXPECT_EQ(notice.find("form of a settings file"), std::string::npos) << c.name << ": " << notice;
        EXPECT_TRUE(config.TakeUnreadableNotice().empty()) << c.name << ": said once";

        // The run's saves write nothing over it.
        config.SetString("Settings", "Marker", "run");
        config.GetRecentFileList()->Add("/data/log.mdb");
        MessageBoxRecorder boxes;
        EXPECT_TRUE(config.Save()) << c.name;
        EXPECT_TRUE(config.Save()) << c.name;
        EXPECT_TRUE(boxes.texts.empty()) << c.name;
        MendDisk();
        if (folder)
        {
            EXPECT_TRUE(std::filesystem::is_directory(path)) << c.name;
        }
        else
        {
            EXPECT_EQ(ReadBytes(path), settings) << c.name;
        }
        EXPECT_EQ(c.backup ? ReadBytes(path + ".bak") : std::string(), c.backup ? backup : std::string()) << c.name;
        EXPECT_FALSE(std::filesystem::exists(path + ".unreadable")) << c.name;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), c.backup ? 2 : 1) << c.name;

        // Readable again, it is read.
        if (!folder)
        {
            CKxConfig next;
            next.Init(CKxConfig::ModeFile, 9, true, wxString::FromUTF8(path));
            EXPECT_EQ(next.GetString("Settings", "Marker"), "new") << c.name;
            EXPECT_TRUE(next.TakeUnreadableNotice().empty()) << c.name;
        }
    }
}

// The installed edition's "Quillaven.conf" cannot be read (no permission, an
// error of the disk), a folder stands in its place, or its folder takes no
// files: said once at the start in the program's words, with the file and
// the real cause; the toolkit says nothing of its own (its box waits for OK
// and speaks English); the saves of the run say nothing more, and a file
// that is there stays as it was.
TEST(ConfigRead, AnInstalledSettingsFileThatCannotBeReadOrWrittenIsSaidOnce)
{
    if (RanWithFaultLibrary())
        return;
    EnglishTexts english;
    enum Break
    {
        ReadNoPermission,
        ReadDiskError,
        FolderInItsPlace,
        FolderWriteProtected,
    };
    const struct
    {
        const char* name;
        Break fault;
        const char* said;
        bool saved; // what Save answers
    } cases[] = {
        {"no permission to read", ReadNoPermission,
         "could not be read. You do not have permission to read this file. It stays as it is, and the program does "
         "not write over it",
         true},
        {"a read error of the disk", ReadDiskError, "could not be read. The disk reported an error while it was read.",
         true},
        {"a folder in its place", FolderInItsPlace,
         "The settings cannot be saved to \"%1\". A folder stands in the place of the file. Changes apply only until "
         "the program ends.",
         true},
        {"a write-protected folder", FolderWriteProtected,
         "The settings cannot be saved to \"%1\". The disk is write-protected.", false},
    };
    const std::string settings = "[Software/Belquix/Quillaven/Settings]\nLanguage=1\nIsFirst=0\n";
    for (const auto& c : cases)
    {
        TempDir dir;
        const std::string folder = dir.File("user");
        const std::string path = folder + "/Quillaven.conf";
        std::filesystem::create_directory(folder);
        if (c.fault == FolderInItsPlace)
            std::filesystem::create_directory(path);
        else
            WriteBytes(path, settings);
        CKxUserStore::SetFile(wxString::FromUTF8(path));
        if (c.fault == ReadNoPermission || c.fault == ReadDiskError)
            BreakReading(path, c.fault == ReadNoPermission ? "EACCES" : "EIO");
        if (c.fault == FolderWriteProtected)
            BreakWriting(folder, "EROFS");

        LogRecorder log;
        MessageBoxRecorder boxes;
        CKxConfig config;
        config.Init(CKxConfig::ModeRegistry, 9, false);
        EXPECT_EQ(config.GetBool("Settings", "IsFirst", true), c.fault != FolderWriteProtected) << c.name;
        std::string said = c.said;
        if (said.find("%1") != std::string::npos)
            said.replace(said.find("%1"), 2, path);
        else
            said = "The settings file \"" + path + "\" " + said;
        const std::string notice = config.TakeUnreadableNotice().utf8_string();
        EXPECT_NE(notice.find(said), std::string::npos) << c.name << ": " << notice;
        EXPECT_EQ(notice.find("form of a settings file"), std::string::npos) << c.name << ": " << notice;
        EXPECT_TRUE(config.TakeUnreadableNotice().empty()) << c.name << ": said once";

        // What the pilot sets meanwhile, and the saves of the run.
        config.SetBool("Settings", "IsFirst", false);
        config.SetInt("Settings", "Language", 0);
        config.GetRecentFileList()->Add("/data/log.mdb");
        EXPECT_EQ(config.Save(), c.saved) << c.name;
        EXPECT_EQ(config.Save(), c.saved) << c.name;
        EXPECT_EQ(config.GetInt("Settings", "Language", 7), 0) << c.name << ": kept for the run";
        EXPECT_TRUE(boxes.texts.empty()) << c.name << ": " << (boxes.texts.empty() ? "" : boxes.texts[0].utf8_string());
        CKxUserStore::SetFile(CString());
        EXPECT_EQ(log.messages, "") << c.name;
        MendDisk();
        if (c.fault == FolderInItsPlace)
        {
            EXPECT_TRUE(std::filesystem::is_directory(path)) << c.name;
        }
        else
        {
            EXPECT_EQ(ReadBytes(path), settings) << c.name;
        }
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1) << c.name << ": nothing beside it";
    }
}

// A save at an end a signal asked for that fails: nobody is there to answer
// a box, so the failure goes to standard error (and the program's log), in
// the program's words; so it does once the main window has gone (no box
// may stand alone); while the window stands it is a box.
TEST(ConfigRead, AFailedSaveAtAnEndASignalAskedForIsWrittenNotShown)
{
    if (RanWithFaultLibrary())
        return;
    EnglishTexts english;
    for (const int mode : {CKxConfig::ModeFile, CKxConfig::ModeRegistry})
    {
        for (const char* end : {"a signal", "the pilot", "the window gone"})
        {
            const bool signal = std::string(end) == "a signal";
            const bool windowGone = std::string(end) == "the window gone";
            const std::string what = std::string(mode == CKxConfig::ModeFile ? "file, " : "registry, ") + end;
            TempDir dir;
            const std::string folder = dir.File("settings");
            std::filesystem::create_directory(folder);
            const std::string path = folder + (mode == CKxConfig::ModeFile ? "/Quillaven.config" : "/Quillaven.conf");
            CKxUserStore::SetFile(wxString::FromUTF8(folder + "/Quillaven.conf"));
            CKxConfig config;
            config.Init(mode, 0, false, mode == CKxConfig::ModeFile ? wxString::FromUTF8(path) : CString());
            config.SetInt("Settings", "Language", 1);
            ASSERT_TRUE(config.Save()) << what;
            const std::string before = ReadBytes(path);
            EXPECT_TRUE(config.TakeUnreadableNotice().empty()) << what;

            BreakWriting(folder, "EROFS");
            KxSetEndingOnSignal(signal);
            if (windowGone)
                config.SetNoWindowLeft();
            MessageBoxRecorder boxes;
            StandardErrorRecorder standardError;
            LogRecorder log;
            config.SetInt("Settings", "Language", 0);
            EXPECT_FALSE(config.Save()) << what;
            const std::string written = standardError.Take();
            KxSetEndingOnSignal(false);
            // What the run set stays unsaved while the disk is broken.
            CKxUserStore::SetFile(CString());
            MendDisk();
            const std::string text = "The settings could not be saved to \"" + path + "\". The disk is write-protected.";
            const bool boxed = !signal && !windowGone;
            EXPECT_EQ(boxes.texts.size(), boxed ? 1u : 0u) << what;
            if (!boxes.texts.empty())
            {
                EXPECT_NE(boxes.texts[0].utf8_string().find(text), std::string::npos) << what;
            }
            EXPECT_EQ(Count(written, text), boxed ? 0u : 1u) << what << ": " << written;
            EXPECT_EQ(log.messages, "") << what;
            EXPECT_EQ(ReadBytes(path), before) << what;
        }
    }
}

// A computer's name with letters beyond ASCII ("flügel"), a section of its
// own in both editions, is written as UTF-8, so that a person editing the
// file reads it (an xmllint reads the name); it reads back, and so do the
// files an older program wrote with each byte as a Windows-1252 letter.
TEST(ConfigRead, AComputerNameBeyondAsciiIsWrittenInUtf8)
{
    ASSERT_EQ(std::system("command -v xmllint >/dev/null 2>&1"), 0)
        << "needs the xmllint program (Debian package libxml2-utils, scripts/setup.sh)";
    const std::string name = "fl\xC3\xBCgel";
    const std::string older = "fl\xC3\x83\xC2\xBCgel"; // "flÃ¼gel"
    TempDir dir;
    {
        const std::string path = dir.File("Quillaven.config");
        {
            CKxConfig config;
            config.Init(CKxConfig::ModeFile, 0, false, wxString::FromUTF8(path));
            config.SetString("Backup\\Computers\\" + name, "Directory", "/backup");
            config.SetString("Backup\\Computers\\Plain", name, "1");
            ASSERT_TRUE(config.Save());
        }
        EXPECT_EQ(Capture("xmllint --xpath 'string(//Computers/section/@name)' '" + path + "'"), name + "\n")
            << ReadBytes(path);
        EXPECT_EQ(Capture("xmllint --xpath 'string(//Plain/setting/@name)' '" + path + "'"), name + "\n") << ReadBytes(path);
        CKxConfig again;
        again.Init(CKxConfig::ModeFile, 0, false, wxString::FromUTF8(path));
        EXPECT_EQ(again.GetString("Backup\\Computers\\" + name, "Directory"), "/backup");
        EXPECT_EQ(again.GetString("Backup\\Computers\\Plain", name), "1");

        WriteBytes(path, ConfigFile("<Backup><Computers><section name=\"" + older +
                                    "\"><setting name=\"Directory\" value=\"/older\"/></section>"
                                    "<Plain><setting name=\"" +
                                    older + "\" value=\"2\"/></Plain></Computers></Backup>"));
        CKxConfig written;
        written.Init(CKxConfig::ModeFile, 0, false, wxString::FromUTF8(path));
        EXPECT_EQ(written.GetString("Backup\\Computers\\" + name, "Directory"), "/older");
        EXPECT_EQ(written.GetString("Backup\\Computers\\Plain", name), "2");
    }
    {
        const std::string path = dir.File("user/Quillaven.conf");
        CKxUserStore::SetFile(wxString::FromUTF8(path));
        {
            CKxConfig config;
            config.Init(CKxConfig::ModeRegistry, 0, false);
            config.SetInt("FlightTimer\\Computers\\" + name, "Port", 3);
        }
        // The toolkit's writer puts a "\" before a letter beyond ASCII.
        const std::string bytes = ReadBytes(path);
        EXPECT_NE(bytes.find("/FlightTimer/Computers/fl\\\xC3\xBCgel]\nPort=3\n"), std::string::npos) << bytes;
        EXPECT_EQ(bytes.find("\xC3\x83"), std::string::npos) << bytes;
        WriteBytes(path, "[Software/Belquix/Quillaven/FlightTimer/Computers/" + older + "]\nPort=4\n");
        CKxUserStore::SetFile(CString());
        CKxUserStore::SetFile(wxString::FromUTF8(path));
        CKxConfig written;
        written.Init(CKxConfig::ModeRegistry, 0, false);
        EXPECT_EQ(written.GetInt("FlightTimer\\Computers\\" + name, "Port", -1), 4);
        CKxUserStore::SetFile(CString());
    }
}
