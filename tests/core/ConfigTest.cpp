#include "core/config/KxConfig.h"
#include "core/desktop/KxFileTypes.h"
#include "core/config/KxRecentFileList.h"
#include "core/config/KxRegistryEx.h"
#include "core/config/KxUserStore.h"
#include "core/text/Translator.h"
#include "support/Capture.h"
#include "support/OwnProcess.h"
#include "support/SmallDisk.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <wx/debug.h>
#include <wx/fileconf.h>
#include <wx/log.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {
wxString W(const char* utf8) { return wxString::FromUTF8(utf8); }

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

// Points the user's settings file (registry mode) at a temporary folder.
class UserStore
{
public:
    UserStore() { CKxUserStore::SetFile(wxString::FromUTF8(dir.File("user/Quillaven.conf"))); }
    ~UserStore() { CKxUserStore::SetFile(CString()); }
    TempDir dir;
};
} // namespace

TEST(ConfigFile, WritesTheDocumentedLayoutAndReadsItBack)
{
    TempDir dir;
    const std::string path = dir.File("Quillaven.config");
    {
        CKxConfig config;
        config.Init(CKxConfig::ModeFile, 3, false, path);
        ASSERT_NE(config.GetRecentFileList(), nullptr);
        EXPECT_EQ(config.GetRecentFileList()->GetSize(), 3);
        config.GetRecentFileList()->Add("/data/log.mdb");
        config.SetInt("Settings", "Language", 1);
        config.SetString("Internet Update", "Last Check", "x");
        config.SetString("Dialogs\\Settings", "Empty", "");
        config.SetBool("Dialogs/Settings", "HasAppLog", true);
        ASSERT_TRUE(config.Save());
    }
    EXPECT_EQ(ReadBytes(path), ConfigFile("  <Dialogs>\r\n"
                                          "    <Settings>\r\n"
                                          "      <setting name=\"Empty\" value=\"\"/>\r\n"
                                          "      <setting name=\"HasAppLog\" value=\"1\"/>\r\n"
                                          "    </Settings>\r\n"
                                          "  </Dialogs>\r\n"
                                          "  <InternetUpdate>\r\n"
                                          "    <setting name=\"LastCheck\" value=\"x\"/>\r\n"
                                          "  </InternetUpdate>\r\n"
                                          "  <RecentFileList>\r\n"
                                          "    <setting name=\"File1\" value=\"/data/log.mdb\"/>\r\n"
                                          "    <setting name=\"File2\" value=\"\"/>\r\n"
                                          "    <setting name=\"File3\" value=\"\"/>\r\n"
                                          "  </RecentFileList>\r\n"
                                          "  <Settings>\r\n"
                                          "    <setting name=\"Language\" value=\"1\"/>\r\n"
                                          "  </Settings>\r\n"));

    CKxConfig again;
    again.Init(CKxConfig::ModeFile, 3, false, path);
    EXPECT_EQ(again.GetLastFile(), "/data/log.mdb");
    EXPECT_EQ(again.GetString("Recent File List", "File1"), "/data/log.mdb");
    EXPECT_EQ(again.GetString("RecentFileList", "File 1"), "/data/log.mdb");
    EXPECT_EQ(again.GetInt("Settings", "Language", 0), 1);
    EXPECT_TRUE(again.GetBool("Dialogs\\Settings", "HasAppLog", false));
    EXPECT_EQ(again.GetString("Dialogs\\Settings", "Missing", "def"), "def");
    EXPECT_EQ(again.GetString("Dialogs", "Settings", "def"), ""); // a section under the key
}

TEST(ConfigFile, ValueFormsRoundTrip)
{
    TempDir dir;
    const std::string path = dir.File("Quillaven.config");
    const wxString special = W("\xC3\xA4 & < \xF0\x9F\x98\x80 \xE2\x82\xAC");
    {
        CKxConfig config;
        config.Init(CKxConfig::ModeFile, 0, false, path);
        EXPECT_EQ(config.GetRecentFileList(), nullptr);
        config.SetString("S", "Padded", "  a b  ");
        config.SetString("S", "Blank", " ");
        config.SetString("S", "Special", special);
        config.SetString("S", "Lines", "a\r\nb");
        config.SetInt("S", "Negative", -42);
        config.SetInt("S", "Zero", 0);
        config.SetBool("S", "Off", false);
        config.SetDate("S", "Date", COleDateTime(2024, 3, 5, 13, 0, 0));
        config.SetDate("S", "Null", COleDateTime::Null());
        config.SetDate("S", "Zero date", COleDateTime(0.0));
        ASSERT_TRUE(config.Save());
    }
    const std::string bytes = ReadBytes(path);
    EXPECT_NE(bytes.find("name=\"Special\" value=\"\xC3\xA4 &amp; &lt; &#x1F600; &#x20AC;\""), std::string::npos);
    // One blank reads back empty, and so it is written back.
    EXPECT_NE(bytes.find("name=\"Blank\" value=\"\""), std::string::npos);
    EXPECT_NE(bytes.find("name=\"Date\" value=\"2024.03.05\""), std::string::npos);
    EXPECT_NE(bytes.find("name=\"Null\" value=\"\""), std::string::npos);
    EXPECT_NE(bytes.find("name=\"Zerodate\" value=\"\""), std::string::npos);
    EXPECT_NE(bytes.find("name=\"Zero\" value=\"0\""), std::string::npos);
    EXPECT_NE(bytes.find("name=\"Off\" value=\"0\""), std::string::npos);

    CKxConfig config;
    config.Init(CKxConfig::ModeFile, 0, false, path);
    EXPECT_EQ(config.GetString("S", "Padded"), "a b"); // read back trimmed
    EXPECT_EQ(config.GetString("S", "Blank", "x"), "");
    EXPECT_EQ(config.GetString("S", "Special"), special);
    EXPECT_EQ(config.GetString("S", "Lines"), "a\r\nb");
    EXPECT_EQ(config.GetInt("S", "Negative", 0), -42);
    EXPECT_EQ(config.GetInt("S", "Zero", 9), 0);
    EXPECT_FALSE(config.GetBool("S", "Off", true));
    EXPECT_EQ(config.GetDate("S", "Date"), COleDateTime(2024, 3, 5, 0, 0, 0));
    EXPECT_TRUE(config.GetDate("S", "Null").IsNull());
    EXPECT_TRUE(config.GetDate("S", "Missing").IsNull());
}

TEST(ConfigFile, KeyNamesWithMarkupCharactersKeepTheirName)
{
    TempDir dir;
    const std::string path = dir.File("Quillaven.config");
    const std::string key = "a&b<c>\"d'\xE9";
    {
        CKxConfig config;
        config.Init(CKxConfig::ModeFile, 0, false, path);
        config.SetString("S", key, "1");
        ASSERT_TRUE(config.Save());
    }
    const std::string first = ReadBytes(path);
    EXPECT_NE(first.find("name=\"a&amp;b&lt;c&gt;&quot;d&apos;\xC3\xA9\""), std::string::npos) << first;
    CKxConfig config;
    config.Init(CKxConfig::ModeFile, 0, false, path);
    EXPECT_EQ(config.GetString("S", key), "1");
    ASSERT_TRUE(config.Save());
    EXPECT_EQ(ReadBytes(path), first); // saved again unchanged, not escaped once more
}

TEST(ConfigFile, ReadsWhatOthersWrote)
{
    TempDir dir;
    const std::string path = dir.File("Quillaven.config");
    WriteBytes(path, ConfigFile("<Settings>"
                                "<setting name=\"a\" value=\"true\"/><setting name=\"b\" value=\"wahr\"/>"
                                "<setting name=\"c\" value=\"falsch\"/><setting name=\"d\" value=\"yes\"/>"
                                "<setting name=\"i\" value=\"12x\"/><setting name=\"j\" value=\" 7\"/>"
                                "<setting name=\"d1\" value=\"2024.3.5\"/><setting name=\"d2\" value=\"2024.02.30\"/>"
                                "<setting name=\"novalue\"/><setting name=\"a\" value=\"false\"/>"
                                "</Settings>"
                                "<Settings><setting name=\"late\" value=\"1\"/></Settings>"));
    CKxConfig config;
    config.Init(CKxConfig::ModeFile, 0, false, path);
    EXPECT_TRUE(config.GetBool("Settings", "a", false)); // the first of a name wins
    EXPECT_TRUE(config.GetBool("Settings", "b", false));
    EXPECT_FALSE(config.GetBool("Settings", "c", true));
    EXPECT_TRUE(config.GetBool("Settings", "d", true)); // not a word: the default
    EXPECT_FALSE(config.GetBool("Settings", "d", false));
    EXPECT_EQ(config.GetInt("Settings", "i", 5), 5);
    EXPECT_EQ(config.GetInt("Settings", "j", 5), 7);
    EXPECT_TRUE(config.GetDate("Settings", "d1").IsNull()); // wrong length
    EXPECT_EQ(config.GetDate("Settings", "d2").GetStatus(), COleDateTime::invalid); // no such day
    EXPECT_EQ(config.GetString("Settings", "novalue", "x"), "");
    EXPECT_EQ(config.GetInt("Settings", "late", 0), 0); // second section element is not kept

    // Another root element yields an empty tree.
    WriteBytes(path, "<other><Settings><setting name=\"a\" value=\"1\"/></Settings></other>");
    CKxConfig other;
    other.Init(CKxConfig::ModeFile, 0, false, path);
    EXPECT_EQ(other.GetInt("Settings", "a", 0), 0);
}

TEST(ConfigFile, DamagedFileFallsBackToTheBackup)
{
    TempDir dir;
    const std::string path = dir.File("Quillaven.config");
    const std::string damaged = ConfigFile("<Settings><setting name=\"Language\" value=\"1\"/>"
                                           "<setting name=\"Broken\" value=\"1\"<setting name=\"After\" value=\"1\"/>"
                                           "</Settings>");
    WriteBytes(path, damaged);
    {
        // Without a backup, what was read before the failure stays.
        CKxConfig config;
        config.Init(CKxConfig::ModeFile, 0, false, path);
        EXPECT_EQ(config.GetInt("Settings", "Language", 0), 1);
        EXPECT_EQ(config.GetInt("Settings", "After", 0), 0);
    }
    WriteBytes(path + ".bak", ConfigFile("<Settings><setting name=\"Language\" value=\"0\"/></Settings>"));
    // Sections nested far deeper than the program's own.
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    for (int i = 0; i < 100000; ++i)
        deep += "</a>";
    // Damaged, cut short, empty (no element at all), or nested too deep.
    for (const std::string& broken :
         {damaged, std::string("<configuration><Settings>"), std::string(), std::string("\r\n"), ConfigFile(deep)})
    {
        WriteBytes(path, broken);
        CKxConfig config;
        config.Init(CKxConfig::ModeFile, 0, false, path);
        EXPECT_EQ(config.GetInt("Settings", "Language", 7), 0) << broken.substr(0, 80);
    }
    // A missing file (the moment between keeping the backup and putting the
    // new file in place) also reads the backup.
    std::filesystem::remove(path);
    CKxConfig config;
    config.Init(CKxConfig::ModeFile, 0, false, path);
    EXPECT_EQ(config.GetInt("Settings", "Language", 7), 0);
}

// Files edited by hand or written by another tool, read as XML reads them:
// eight values around the edit, all of them kept. A damaged reference costs
// that value alone; a file no XML reader reads is kept as it was, under
// another name, before the backup is read, and said once.
TEST(ConfigFile, HandEditedFilesKeepEveryValue)
{
    const std::string before = "<Dialogs><setting name=\"One\" value=\"1\"/><setting name=\"Two\" value=\"2\"/>\r\n"
                               "<setting name=\"Three\" value=\"3\"/></Dialogs>\r\n";
    const std::string after = "<Window><setting name=\"Five\" value=\"5\"/><setting name=\"Six\" value=\"6\"/>"
                              "<setting name=\"Seven\" value=\"7\"/><setting name=\"Eight\" value=\"8\"/></Window>\r\n";
    const struct
    {
        const char* name;
        std::string edit; // holds the fourth value, "Width" of "Print"
        const char* width; // what it reads as
    } cases[] = {
        {"comment", "<!-- Drucker von Hand --><Print><setting name=\"Width\" value=\"1234\"/></Print>", "1234"},
        {"processing instruction", "<?editor saved by hand?><Print><setting name=\"Width\" value=\"1234\"/></Print>",
         "1234"},
        {"single quotes", "<Print><setting name='Width' value='1234'/></Print>", "1234"},
        {"CDATA section",
         "<Print><![CDATA[<setting name=\"Width\" value=\"1\"/> & ]]>"
         "<setting name=\"Width\" value=\"1234\"/></Print>",
         "1234"},
        {"blanks and line breaks", "<Print >\r\n\t<setting\r\n name = \"Width\"\tvalue = \"1234\" />\r\n</Print >",
         "1234"},
        {"bare ampersand", "<Print><setting name=\"Width\" value=\"12 & 34\"/></Print>", "12 & 34"},
        {"unknown entity", "<Print><setting name=\"Width\" value=\"12&nbsp;34\"/></Print>", "12&nbsp;34"},
        // An older writer put control characters so: the value keeps them.
        {"control character of an older writer", "<Print><setting name=\"Width\" value=\"12&#x01;34\"/></Print>",
         "12\x01" "34"},
        // Beside characters of plane 16, as references or as themselves
        // (U+100000 among them), every one of them stays what it is.
        {"control character beside plane 16",
         "<Print><setting name=\"Width\" value=\"&#x10FFFD;12&#x01;34\"/></Print>", "\xF4\x8F\xBF\xBD" "12\x01" "34"},
        {"control character beside raw plane 16",
         "<Print><setting name=\"Width\" value=\"\xF4\x80\x80\x80\xF4\x8F\xBF\xBD" "12&#x01;34\"/></Print>",
         "\xF4\x80\x80\x80\xF4\x8F\xBF\xBD" "12\x01" "34"},
        {"raw plane 16", "<Print><setting name=\"Width\" value=\"12\xF4\x8F\xBF\xBD" "34\"/></Print>",
         "12\xF4\x8F\xBF\xBD" "34"},
        {"setting without a name", "<Print><setting value=\"9\"/><setting name=\"Width\" value=\"1234\"/></Print>",
         "1234"},
    };
    for (const auto& c : cases)
    {
        TempDir dir;
        const std::string path = dir.File("Quillaven.config");
        const std::string bytes = ConfigFile(before + c.edit + "\r\n" + after);
        WriteBytes(path, bytes);
        WriteBytes(path + ".bak", ConfigFile("<Dialogs><setting name=\"One\" value=\"old\"/></Dialogs>"));
        CKxConfig config;
        config.Init(CKxConfig::ModeFile, 0, false, path);
        EXPECT_EQ(config.GetString("Print", "Width"), W(c.width)) << c.name;
        const char* const keys[][3] = {{"Dialogs", "One", "1"}, {"Dialogs", "Two", "2"}, {"Dialogs", "Three", "3"},
                                       {"Window", "Five", "5"}, {"Window", "Six", "6"},  {"Window", "Seven", "7"},
                                       {"Window", "Eight", "8"}};
        for (const auto& k : keys)
            EXPECT_EQ(config.GetString(k[0], k[1]), k[2]) << c.name << ": " << k[1];
        EXPECT_TRUE(config.TakeUnreadableNotice().empty()) << c.name;
        EXPECT_EQ(ReadBytes(path), bytes) << c.name << ": the file stays as it was until it is saved";
        EXPECT_FALSE(std::filesystem::exists(path + ".unreadable")) << c.name;
    }
}

TEST(ConfigFile, AFileNoXmlReaderReadsIsKeptAndSaidOnce)
{
    const int language = CTranslator::GetLanguage();
    CTranslator::SetLanguage(CTranslator::English);
    // The end tag of "Print" is misspelt in line 5.
    const std::string unreadable = ConfigFile("<Dialogs><setting name=\"One\" value=\"1\"/></Dialogs>\r\n"
                                              "<Print><setting name=\"Width\" value=\"1234\"/>\r\n</Prnt>\r\n"
                                              "<Window><setting name=\"Five\" value=\"5\"/></Window>\r\n");
    for (const bool backup : {false, true})
    {
        TempDir dir;
        // A folder whose name holds placeholders of the notice's text: each
        // name comes into the notice as it is.
        std::filesystem::create_directories(dir.File("Pilot %2 %3"));
        const std::string path = dir.File("Pilot %2 %3/Quillaven.config");
        WriteBytes(path, unreadable);
        if (backup)
            WriteBytes(path + ".bak", ConfigFile("<Dialogs><setting name=\"One\" value=\"old\"/></Dialogs>"));
        CKxConfig config;
        config.Init(CKxConfig::ModeFile, 0, false, path);
        // Without a backup what was read before the fault stays.
        EXPECT_EQ(config.GetString("Dialogs", "One"), backup ? "old" : "1") << backup;
        EXPECT_EQ(config.GetString("Window", "Five"), "") << backup;
        // Kept byte for byte, under a name beside the file.
        const std::string kept = path + ".unreadable";
        EXPECT_FALSE(std::filesystem::exists(path)) << backup;
        EXPECT_EQ(ReadBytes(kept), unreadable) << backup;
        const std::string notice = config.TakeUnreadableNotice().utf8_string();
        EXPECT_NE(notice.find("The settings file \"" + path + "\" could not be read."), std::string::npos) << notice;
        EXPECT_NE(notice.find(kept), std::string::npos) << notice;
        EXPECT_NE(notice.find("Line 5"), std::string::npos) << notice;
        EXPECT_EQ(notice.find(path + ".bak") != std::string::npos, backup) << notice;
        EXPECT_TRUE(config.TakeUnreadableNotice().empty()) << "said once";

        // The save writes a new file; the kept one and the backup stay.
        config.SetString("Window", "Six", "6");
        ASSERT_TRUE(config.Save());
        EXPECT_EQ(ReadBytes(kept), unreadable);
        CKxConfig next;
        next.Init(CKxConfig::ModeFile, 0, false, path);
        EXPECT_EQ(next.GetString("Window", "Six"), "6");
        EXPECT_TRUE(next.TakeUnreadableNotice().empty());

        // A second unreadable file does not take the place of the first.
        WriteBytes(path, unreadable + "<");
        CKxConfig third;
        third.Init(CKxConfig::ModeFile, 0, false, path);
        EXPECT_EQ(ReadBytes(kept), unreadable);
        EXPECT_EQ(ReadBytes(path + ".unreadable-2"), unreadable + "<");
        EXPECT_NE(third.TakeUnreadableNotice().utf8_string().find(path + ".unreadable-2"), std::string::npos);
    }
    CTranslator::SetLanguage(language);
}

// Every name the store writes comes back: a computer's name (a section
// part) or a key that is no XML name is written in a form XML carries, the
// file is one any XML reader reads, and the next start finds each value
// under the name it was stored by.
TEST(ConfigFile, EveryNameComesBackThroughTheFile)
{
    ASSERT_EQ(std::system("command -v xmllint >/dev/null 2>&1"), 0)
        << "needs the xmllint program (Debian package libxml2-utils, scripts/setup.sh)";
    const char* const names[] = {
        "1stflight", // a leading digit
        "-wing",
        ".hangar", // other characters no name begins with
        "my host", // a blank (taken out on every access)
        "a:b",
        "a&b<c>\"d'e",
        "a#b%c/d",
        "x=y;z",
        "M\xC3\xBCller-PC", // UTF-8 bytes
        "M\xFCller", // a Windows-1252 byte, no UTF-8
        "\x81\x8D\x8F\x90\x9D", // the bytes Windows-1252 leaves unassigned
        "section",
        "setting", // the names of the file's own elements
        "Backup",
        "plain_Name-1.2",
        "", // no part at all: the values lie in the section above
    };
    TempDir dir;
    const std::string path = dir.File("Quillaven.config");
    {
        CKxConfig config;
        config.Init(CKxConfig::ModeFile, 0, false, path);
        for (const char* name : names)
        {
            config.SetString(std::string("Backup\\Computers\\") + name, "Directory", W(name));
            config.SetString("FlightTimer\\Computers\\" + std::string(name) + "\\Port", name, "COM1");
        }
        ASSERT_TRUE(config.Save());
    }
    EXPECT_EQ(Capture("xmllint --noout '" + path + "' 2>&1; echo $?"), "0\n") << ReadBytes(path);
    CKxConfig again;
    again.Init(CKxConfig::ModeFile, 0, false, path);
    EXPECT_TRUE(again.TakeUnreadableNotice().empty());
    for (const char* name : names)
    {
        EXPECT_EQ(again.GetString(std::string("Backup\\Computers\\") + name, "Directory"), W(name)) << name;
        EXPECT_EQ(again.GetString("FlightTimer\\Computers\\" + std::string(name) + "\\Port", name), "COM1") << name;
    }
    // Saved again, the file is the same: nothing was lost on the way.
    const std::string first = ReadBytes(path);
    ASSERT_TRUE(again.Save());
    EXPECT_EQ(ReadBytes(path), first);

    // A file an older program wrote reads as it always did: a section named
    // "section" (without the attribute) and a name in UTF-8 as the element.
    WriteBytes(path, ConfigFile("<Backup><Computers><section><setting name=\"Directory\" value=\"s\"/></section>"
                                "<M\xC3\xBCller-PC><setting name=\"Directory\" value=\"m\"/></M\xC3\xBCller-PC>"
                                "</Computers></Backup>"));
    CKxConfig older;
    older.Init(CKxConfig::ModeFile, 0, false, path);
    EXPECT_EQ(older.GetString("Backup\\Computers\\section", "Directory"), "s");
    EXPECT_EQ(older.GetString("Backup\\Computers\\M\xC3\xBCller-PC", "Directory"), "m");
}

// An empty settings file (or one of blanks alone) is no settings file: it is
// kept and said as any file no XML reader reads.
TEST(ConfigFile, AnEmptyFileIsUnreadable)
{
    for (const std::string& empty : {std::string(), std::string(" \r\n")})
    {
        TempDir dir;
        const std::string path = dir.File("Quillaven.config");
        WriteBytes(path, empty);
        CKxConfig config;
        config.Init(CKxConfig::ModeFile, 0, false, path);
        EXPECT_EQ(ReadBytes(path + ".unreadable"), empty);
        const std::string notice = config.TakeUnreadableNotice().utf8_string();
        EXPECT_NE(notice.find(path + ".unreadable"), std::string::npos) << notice;
    }
}

// A save that fails (the disk is full) keeps the file as it was and is said
// once, in the program's language with the reason; a later failing save
// says nothing more.
TEST(ConfigFile, AFailedSaveIsSaidOnce)
{
    TempDir dir;
    const std::string folder = dir.File("small");
    ::mkdir(folder.c_str(), 0700);
    const auto onFullDisk = [&](const std::function<bool()>& breakDisk) -> std::string {
        const std::string path = folder + "/Quillaven.config";
        CKxConfig config;
        config.Init(CKxConfig::ModeFile, 0, false, path);
        config.SetString("Settings", "Language", "1");
        if (!config.Save())
            return "not saved before";
        const std::string before = ReadBytes(path);
        if (!breakDisk())
            return "the disk did not fill";
        CTranslator::SetLanguage(CTranslator::German);
        MessageBoxRecorder boxes;
        for (int i = 0; i < 2; ++i)
        {
            config.SetString("Settings", "Other", std::string(20000, 'x'));
            if (config.Save())
                return "saved on a full disk";
        }
        if (ReadBytes(path) != before)
            return "the file changed";
        if (boxes.texts.size() != 1)
            return "messages: " + std::to_string(boxes.texts.size());
        return std::string(boxes.texts[0].utf8_str());
    };
    const std::string outcome = OnBrokenDisk(folder, 1 << 20, DiskFault::Full, onFullDisk);
    EXPECT_NE(outcome.find("Die Einstellungen konnten nicht in „" + folder + "/Quillaven.config“ gespeichert werden."),
              std::string::npos)
        << outcome;
    EXPECT_NE(outcome.find("Auf dem Datenträger ist kein Platz mehr frei."), std::string::npos) << outcome;
}

// A file no XML reader reads whose backup cannot be read either (or holds
// nothing): the defaults apply, and the pilot is told so, not that the
// settings were read from the backup.
TEST(ConfigFile, AnUnreadableFileWithAnUnreadableBackupLeavesTheDefaults)
{
    const int language = CTranslator::GetLanguage();
    CTranslator::SetLanguage(CTranslator::English);
    const std::string unreadable = ConfigFile("<Settings><setting name=\"IsFirst\" value=\"0\"/>\r\n</Setings>\r\n");
    for (const std::string& backup : {unreadable, std::string()})
    {
        TempDir dir;
        const std::string path = dir.File("Quillaven.config");
        WriteBytes(path, unreadable);
        WriteBytes(path + ".bak", backup);
        CKxConfig config;
        config.Init(CKxConfig::ModeFile, 0, false, path);
        EXPECT_TRUE(config.GetBool("Settings", "IsFirst", true)) << backup.size();
        const std::string notice = config.TakeUnreadableNotice().utf8_string();
        EXPECT_NE(notice.find("It was kept unchanged as \"" + path + ".unreadable\". Its backup \"" + path +
                              ".bak\" could not be read either. "),
                  std::string::npos)
            << notice;
        EXPECT_NE(notice.find("The default settings apply."), std::string::npos) << notice;
        EXPECT_NE(notice.find(backup.empty() ? "either. Line 1: " : "either. Line 4: "), std::string::npos)
            << notice;
        EXPECT_EQ(notice.find("read from"), std::string::npos) << notice;
        EXPECT_EQ(notice.find("  "), std::string::npos) << notice;
        EXPECT_EQ(ReadBytes(path + ".bak"), backup);
    }
    CTranslator::SetLanguage(language);
}

TEST(ConfigFile, ReadsSectionsSixtyFourLevelsDeep)
{
    TempDir dir;
    const std::string path = dir.File("Quillaven.config");
    std::string body, section;
    for (int i = 0; i < 64; ++i)
    {
        body += "<s>";
        section += "s\\";
    }
    body += "<setting name=\"k\" value=\"5\"/>";
    for (int i = 0; i < 64; ++i)
        body += "</s>";
    WriteBytes(path, ConfigFile(body));
    CKxConfig config;
    config.Init(CKxConfig::ModeFile, 0, false, path);
    EXPECT_EQ(config.GetInt(section, "k", 0), 5);
}

TEST(ConfigFile, SaveKeepsThePreviousFileAsBackup)
{
    TempDir dir;
    const std::string path = dir.File("Quillaven.config");
    WriteBytes(path + ".bak", "oldest");
    CKxConfig config;
    config.Init(CKxConfig::ModeFile, 0, false, path);
    config.SetInt("S", "v", 1);
    ASSERT_TRUE(config.Save());
    const std::string first = ReadBytes(path);
    config.SetInt("S", "v", 2);
    ASSERT_TRUE(config.Save());
    EXPECT_EQ(ReadBytes(path + ".bak"), first); // the older backup is gone
    EXPECT_NE(ReadBytes(path).find("value=\"2\""), std::string::npos);
    size_t files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.Path()))
        ++files;
    EXPECT_EQ(files, 2u);

    // A folder that cannot be written: Save fails, both files stay as they were.
    if (::geteuid() != 0)
    {
        const std::string before = ReadBytes(path), backup = ReadBytes(path + ".bak");
        std::filesystem::permissions(dir.Path(), std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::remove);
        config.SetInt("S", "v", 3);
        EXPECT_FALSE(config.Save());
        std::filesystem::permissions(dir.Path(), std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add);
        EXPECT_EQ(ReadBytes(path), before);
        EXPECT_EQ(ReadBytes(path + ".bak"), backup);
    }
    // A configuration file in a folder that does not exist cannot be saved.
    CKxConfig nowhere;
    nowhere.Init(CKxConfig::ModeFile, 0, false, dir.File("missing/Quillaven.config"));
    nowhere.SetInt("S", "v", 1);
    EXPECT_FALSE(nowhere.Save());
}

TEST(ConfigFile, TreeOperations)
{
    CKxConfig config;
    config.Init(CKxConfig::ModeFile, 0, false);
    config.SetString("A\\B", "k", "1");
    config.SetString("A\\B\\C", "k", "2");
    config.SetString("A", "Leaf", "3");
    config.SetString("A\\Leaf", "k", "4"); // a setting where a section is needed
    EXPECT_EQ(config.GetString("A\\Leaf", "k", "none"), "none");
    EXPECT_EQ(config.GetString("A", "Leaf"), "3");
    EXPECT_EQ(config.GetString("A/B/C", "k"), "2");
    EXPECT_EQ(config.GetString("A\\\\B\\", "k"), "1"); // empty parts are skipped

    config.DeleteValue("A", ""); // an empty key does nothing
    EXPECT_EQ(config.GetString("A", "Leaf"), "3");
    config.DeleteValue("A", "B"); // a key that names a subsection removes it
    EXPECT_EQ(config.GetString("A\\B", "k", "gone"), "gone");
    EXPECT_EQ(config.GetString("A\\B\\C", "k", "gone"), "gone");
    config.DeleteValue("A", "Leaf");
    EXPECT_EQ(config.GetString("A", "Leaf", "gone"), "gone");

    // Before Init every getter answers its default and setters do nothing.
    CKxConfig none;
    none.SetString("S", "k", "v");
    EXPECT_EQ(none.GetString("S", "k", "d"), "d");
    EXPECT_EQ(none.GetInt("S", "k", 3), 3);
    EXPECT_TRUE(none.GetBool("S", "k", true));
    EXPECT_TRUE(none.GetDate("S", "k").IsNull());
    EXPECT_TRUE(none.Save());
    EXPECT_EQ(none.GetLastFile(), "");
}

TEST(ConfigFile, RelativePaths)
{
    TempDir dir;
    const std::string path = dir.File("Q/Quillaven.config");
    std::filesystem::create_directories(dir.File("Q"));
    const wxString inside = wxString::FromUTF8(dir.File("Q/Data/log.mdb"));
    const wxString beside = wxString::FromUTF8(dir.File("other.mdb"));
    const wxString otherDrive = "/proc/quillaven/log.mdb"; // another file system
    {
        CKxConfig config;
        config.Init(CKxConfig::ModeFile, 3, true, path);
        EXPECT_TRUE(config.IsRelativePaths());
        config.GetRecentFileList()->Add(otherDrive);
        config.GetRecentFileList()->Add(beside);
        config.GetRecentFileList()->Add(inside);
        config.SetPath("Backup", "Folder", wxString::FromUTF8(dir.File("Q/Backups")));
        ASSERT_TRUE(config.Save());
    }
    const std::string bytes = ReadBytes(path);
    EXPECT_NE(bytes.find("name=\"File1\" value=\"./Data/log.mdb\""), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("name=\"File2\" value=\"../other.mdb\""), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("name=\"File3\" value=\"/proc/quillaven/log.mdb\""), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("name=\"Folder\" value=\"./Backups\""), std::string::npos) << bytes;

    CKxConfig again;
    again.Init(CKxConfig::ModeFile, 3, true, path);
    EXPECT_EQ(again.GetLastFile(), inside);
    EXPECT_EQ((*again.GetRecentFileList())[1], beside);
    EXPECT_EQ((*again.GetRecentFileList())[2], otherDrive);
    EXPECT_EQ(again.GetPath("Backup", "Folder"), wxString::FromUTF8(dir.File("Q/Backups")));
    EXPECT_EQ(again.GetString("Backup", "Folder"), "./Backups");

    // Paths written by the Windows edition on the same drive.
    WriteBytes(path, ConfigFile("<RecentFileList><setting name=\"File1\" value=\"..\\Data\\log.mdb\"/>"
                                "</RecentFileList>"));
    CKxConfig windows;
    windows.Init(CKxConfig::ModeFile, 1, true, path);
    EXPECT_EQ(windows.GetLastFile(), wxString::FromUTF8(dir.File("Data/log.mdb")));
}

TEST(RecentFileList, AddMovesToTopAndRemoveShiftsUp)
{
    CRecentFileList list(0, "", "", 3, 30);
    list.Add("/a");
    list.Add("/b");
    list.Add("/c");
    list.Add("/b");
    EXPECT_EQ(list[0], "/b");
    EXPECT_EQ(list[1], "/c");
    EXPECT_EQ(list[2], "/a");
    list.Add("/d");
    EXPECT_EQ(list[2], "/c"); // "/a" dropped off
    list.Remove(0);
    EXPECT_EQ(list[0], "/b");
    EXPECT_EQ(list[1], "/c");
    EXPECT_EQ(list[2], "");
    list.Add("");
    EXPECT_EQ(list[0], "/b");

    list.Add("/home/pilot/Documents/Logbooks/2024/main.mdb");
    EXPECT_EQ(list.GetDisplayName(0), "/.../Logbooks/2024/main.mdb");
    EXPECT_LE(list.GetDisplayName(0).length(), 30u);
    list.Add("/x/a-very-long-logbook-file-name-indeed.mdb");
    EXPECT_EQ(list.GetDisplayName(0), "a-very-long-logbook-file-name-indeed.mdb");
}

TEST(ConfigRegistry, ValuesLiveInTheUserSettingsFile)
{
    UserStore store;
    {
        CKxConfig config;
        config.Init(CKxConfig::ModeRegistry, 2, false, "ignored.config");
        EXPECT_EQ(config.GetFilePath(), "");
        config.SetString("Dialogs\\Settings", "Folder", "  $HOME/logs  ");
        config.SetInt("Settings", "Language", 1);
        config.SetBool("Settings", "Maximized", true);
        config.SetInt("Settings", "Two", 2);
        config.SetDate("Backup", "Last", COleDateTime(2024, 3, 5, 10, 0, 0));
        config.SetDate("Backup", "Never", COleDateTime::Null());
        config.SetString("Backup", "Impossible", "20240230");
        config.SetString("Backup", "Short", "2024035");
        config.SetString("Gone", "Key", "v");
        config.DeleteValue("Gone", "Key");
        config.GetRecentFileList()->Add("/data/log.mdb");
        ASSERT_TRUE(config.Save());
    }
    // Stored at once, where the registry would have them.
    wxFileConfig file(wxString(), wxString(), wxString::FromUTF8(store.dir.File("user/Quillaven.conf")), wxString(),
                      wxCONFIG_USE_LOCAL_FILE);
    file.SetExpandEnvVars(false);
    EXPECT_EQ(file.Read("/Software/Belquix/Quillaven/Settings/Language", ""), "1");
    EXPECT_EQ(file.Read("/Software/Belquix/Quillaven/Backup/Last", ""), "20240305");
    EXPECT_EQ(file.Read("/Software/Belquix/Quillaven/Recent File List/File1", ""), "/data/log.mdb");
    EXPECT_FALSE(file.Exists("/Software/Belquix/Quillaven/Gone/Key"));

    CKxRegistryEx key("Software\\Belquix\\Quillaven");
    EXPECT_EQ(key.ReadString("Language", "Settings"), "1");

    CKxConfig config;
    config.Init(CKxConfig::ModeRegistry, 2, false);
    EXPECT_EQ(config.GetString("Dialogs\\Settings", "Folder"), "  $HOME/logs  "); // exactly as written
    EXPECT_EQ(config.GetInt("Settings", "Language", 0), 1);
    EXPECT_TRUE(config.GetBool("Settings", "Maximized", false));
    EXPECT_FALSE(config.GetBool("Settings", "Two", true)); // true only when it is 1
    EXPECT_TRUE(config.GetBool("Settings", "Missing", true));
    EXPECT_EQ(config.GetDate("Backup", "Last"), COleDateTime(2024, 3, 5, 0, 0, 0));
    EXPECT_TRUE(config.GetDate("Backup", "Never").IsNull());
    EXPECT_EQ(config.GetDate("Backup", "Impossible").GetStatus(), COleDateTime::invalid);
    EXPECT_TRUE(config.GetDate("Backup", "Short").IsNull());
    EXPECT_EQ(config.GetInt("Dialogs\\Settings", "Folder", 4), 4); // not a number
    EXPECT_EQ(config.GetLastFile(), "/data/log.mdb");
}

namespace {
// Counts what reaches the log while it is the active target: the toolkit
// shows a message logged on the main thread in a box of its own.
class LogCounter : public wxLog
{
public:
    LogCounter() : m_previous(wxLog::SetActiveTarget(this)) {}
    ~LogCounter() override { wxLog::SetActiveTarget(m_previous); }
    std::string messages;

protected:
    void DoLogRecord(wxLogLevel, const wxString& message, const wxLogRecordInfo&) override
    {
        messages += message.utf8_string() + "\n";
    }

private:
    wxLog* m_previous;
};
} // namespace

// The installed edition's settings file, damaged by a hand edit: the file is
// kept as it was beside a new one that holds every entry that could be read,
// the pilot is told once, with the line, in the program's language, and the
// toolkit's reader says nothing of its own (in English, at every start).
TEST(ConfigRegistry, ADamagedSettingsFileIsKeptAndWhatCouldBeReadIsWrittenAnew)
{
    const int language = CTranslator::GetLanguage();
    CTranslator::SetLanguage(CTranslator::English);
    const std::string head = "[Software/Belquix/Quillaven/Settings]\nLanguage=1\n";
    const std::string tail = "[Software/Belquix/Quillaven/Dialogs/Settings]\nName=M\xC3\xBCller\n";
    const struct
    {
        const char* name;
        std::string bytes;
        const char* reason;
        int language;
        const char* name2; // the name read from the last section
    } cases[] = {
        {"no equals sign", head + "IsFirst 0\n" + tail, "Line 3: the \"=\" between name and value is missing.", 1,
         "M\xC3\xBCller"},
        {"section not closed", head + "[Software/Belquix\n" + tail,
         "Line 3: the section's name is not closed with \"]\".", 1, "M\xC3\xBCller"},
        {"text after a section",
         head + tail.substr(0, tail.find(']') + 1) + " junk\r\n" + tail.substr(tail.find('\n') + 1),
         "Line 3: \"junk\" follows the section's name.", 1, "M\xC3\xBCller"},
        {"entry twice", head + "IsFirst=0\nLanguage=0\n" + tail,
         "Line 4: the entry \"Language\" stands in the same section in line 2 already; the later value applies.", 0,
         "M\xC3\xBCller"},
        // Of two damaged lines the first is named, whatever the second.
        {"two damaged lines", head + "IsFirst 0\n[Software/Belquix\n" + tail,
         "Line 3: the \"=\" between name and value is missing.", 1, "M\xC3\xBCller"},
        {"a damaged line before bytes that are no UTF-8",
         head + "IsFirst 0\n[Software/Belquix/Quillaven/Dialogs/Settings]\nName=M\xFCller\n",
         "Line 3: the \"=\" between name and value is missing.", 1, "M\xC3\xBCller"},
        // The toolkit's reader stops at a second "[section]": the file is
        // read with the entries of both under the first.
        {"a section twice", head + "[Software/Belquix/Quillaven/Dialogs/Settings]\nOther=1\n" + tail,
         "Line 5: the section \"Software/Belquix/Quillaven/Dialogs/Settings\" stands in line 3 already; its entries "
         "were joined to it.",
         1, "M\xC3\xBCller"},
        {"a byte that is no UTF-8", head + "[Software/Belquix/Quillaven/Dialogs/Settings]\nName=M\xFCller\n",
         "Line 4: bytes stand here that are no UTF-8 text", 1, "M\xC3\xBCller"},
        // Each value decoded on its own: the others keep their letters.
        {"an overlong byte sequence", head + "Bad=A\xE0\x81\x81" "B\n" + tail,
         "Line 3: bytes stand here that are no UTF-8 text", 1, "M\xC3\xBCller"},
        {"an entry marked unchangeable", head + "!IsFirst=0\n" + tail,
         "Line 3: the entry \"IsFirst\" is marked as unchangeable by a \"!\" before its name", 1, "M\xC3\xBCller"},
        {"a value for an entry marked unchangeable",
         "[Software/Belquix/Quillaven/Settings]\n!Language=1\nLanguage=0\n" + tail,
         "Line 2: the entry \"Language\" is marked as unchangeable", 1, "M\xC3\xBCller"},
        // Line ends of CR LF count once, before a damaged line and before
        // bytes that are no UTF-8.
        {"CR LF line ends",
         "[Software/Belquix/Quillaven/Settings]\r\nLanguage=1\r\n\r\nIsFirst 0\r\n"
         "[Software/Belquix/Quillaven/Dialogs/Settings]\r\nName=M\xC3\xBCller\r\n",
         "Line 4: the \"=\" between name and value is missing.", 1, "M\xC3\xBCller"},
        // Bytes that are no UTF-8 read as Windows-1252: "Flüge €.mdb" of an
        // older program that wrote its file in that code page.
        {"Windows-1252 after CR LF line ends",
         "[Software/Belquix/Quillaven/Settings]\r\nLanguage=1\r\n[Software/Belquix/Quillaven/Dialogs/Settings]\r\n"
         "Name=Fl\xFCge \x80\x96 \x93x\x94.mdb\r\n",
         "Line 4: bytes stand here that are no UTF-8 text", 1,
         "Fl\xC3\xBCge \xE2\x82\xAC\xE2\x80\x93 \xE2\x80\x9Cx\xE2\x80\x9D.mdb"},
        // A whole sequence of a wrong form is one replacement character; a
        // lead byte cut short is its Windows-1252 character.
        {"an overlong sequence in a value",
         head + "[Software/Belquix/Quillaven/Dialogs/Settings]\nName=A\xE0\x81\x81" "B\xC3" "C\n",
         "Line 4: bytes stand here that are no UTF-8 text", 1, "A\xEF\xBF\xBD" "B\xC3\x83" "C"},
        // The toolkit's reader read nothing at all of this file.
        {"byte-order mark and a byte that is no UTF-8",
         "\xEF\xBB\xBF" + head + "[Software/Belquix/Quillaven/Dialogs/Settings]\nName=M\xFCller\n",
         "Line 4: bytes stand here that are no UTF-8 text", 1, "M\xC3\xBCller"},
    };
    // The toolkit's assertions, which a debug build shows in a box.
    static std::string asserted;
    const wxAssertHandler_t assertHandler = wxSetAssertHandler(
        [](const wxString& file, int line, const wxString&, const wxString& cond, const wxString&) {
            asserted += file.utf8_string() + ":" + std::to_string(line) + ": " + cond.utf8_string() + "\n";
        });
    for (const auto& c : cases)
    {
        UserStore store;
        const std::string path = store.dir.File("user/Quillaven.conf");
        std::filesystem::create_directories(store.dir.File("user"));
        WriteBytes(path, c.bytes);
        asserted.clear();
        LogCounter log;
        CKxConfig config;
        config.Init(CKxConfig::ModeRegistry, 0, false);
        EXPECT_EQ(config.GetInt("Settings", "Language", 7), c.language) << c.name;
        EXPECT_EQ(config.GetString("Dialogs\\Settings", "Name"), W(c.name2)) << c.name;
        EXPECT_EQ(ReadBytes(path + ".unreadable"), c.bytes) << c.name;
        const std::string notice = config.TakeUnreadableNotice().utf8_string();
        EXPECT_NE(notice.find("The settings file \"" + path + "\" could not be read completely. " + c.reason),
                  std::string::npos)
            << c.name << ": " << notice;
        EXPECT_NE(notice.find("kept unchanged as \"" + path + ".unreadable\""), std::string::npos) << notice;
        EXPECT_TRUE(config.TakeUnreadableNotice().empty()) << c.name << ": said once";
        EXPECT_EQ(log.messages, "") << c.name;
        // The mended file is on disk at once, before anything else is stored.
        EXPECT_NE(ReadBytes(path).find(std::string("Name=") + c.name2), std::string::npos) << c.name << ": " << ReadBytes(path);

        // The new file holds what was read and nothing the reader complains of.
        CKxUserStore::SetFile(wxString::FromUTF8(path));
        CKxConfig next;
        next.Init(CKxConfig::ModeRegistry, 0, false);
        EXPECT_EQ(next.GetInt("Settings", "Language", 7), c.language) << c.name;
        EXPECT_EQ(next.GetString("Dialogs\\Settings", "Name"), W(c.name2)) << c.name;
        EXPECT_TRUE(next.TakeUnreadableNotice().empty()) << c.name << ": " << ReadBytes(path);
        EXPECT_EQ(log.messages, "") << c.name;
        EXPECT_FALSE(std::filesystem::exists(path + ".unreadable-2")) << c.name;
        EXPECT_EQ(asserted, "") << c.name;
    }
    wxSetAssertHandler(assertHandler);
    CTranslator::SetLanguage(language);
}

// The close holds the writes of the settings file: the keys set meanwhile
// (and a delete) reach the file together when the last hold ends, or at once
// when the store is flushed; the file on disk is never a half state.
TEST(ConfigRegistry, HeldWritesReachTheFileTogetherWhenTheLastHoldEnds)
{
    UserStore store;
    const std::string path = store.dir.File("user/Quillaven.conf");
    const auto onDisk = [&](const char* key) {
        wxFileConfig file(wxString(), wxString(), wxString::FromUTF8(path), wxString(), wxCONFIG_USE_LOCAL_FILE);
        return file.Read(wxString("/Software/Belquix/Quillaven/") + key, "-");
    };
    CKxConfig config;
    config.Init(CKxConfig::ModeRegistry, 2, false);
    config.SetString("Gone", "Key", "v");
    ASSERT_EQ(onDisk("Gone/Key"), "v");

    CKxUserStore::HoldWrites();
    CKxUserStore::HoldWrites();
    config.SetInt("Settings", "x", 10);
    config.SetBool("Settings", "Maximized", true);
    config.DeleteValue("Gone", "Key");
    CKxRegistryEx("Software\\Belquix\\Quillaven").WriteString("Name", W("Käfer"), "Settings");
    EXPECT_EQ(config.GetInt("Settings", "x", 0), 10) << "read back from memory while held";
    EXPECT_EQ(onDisk("Settings/x"), "-");
    EXPECT_EQ(onDisk("Gone/Key"), "v");
    EXPECT_TRUE(CKxUserStore::ReleaseWrites());
    EXPECT_EQ(onDisk("Settings/x"), "-") << "one hold is left";
    EXPECT_TRUE(CKxUserStore::ReleaseWrites());
    EXPECT_EQ(onDisk("Settings/x"), "10");
    EXPECT_EQ(onDisk("Settings/Maximized"), "1");
    EXPECT_EQ(onDisk("Settings/Name"), W("Käfer"));
    EXPECT_EQ(onDisk("Gone/Key"), "-");

    // Flushing writes what is held at once; a release more than held is harmless.
    CKxUserStore::HoldWrites();
    config.SetInt("Settings", "y", 20);
    EXPECT_EQ(onDisk("Settings/y"), "-");
    EXPECT_TRUE(CKxUserStore::Flush());
    EXPECT_EQ(onDisk("Settings/y"), "20");
    EXPECT_TRUE(CKxUserStore::ReleaseWrites());
    EXPECT_TRUE(CKxUserStore::ReleaseWrites());
    config.SetInt("Settings", "z", 30);
    EXPECT_EQ(onDisk("Settings/z"), "30") << "written at once again";
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(store.dir.File("user"), ec))
        EXPECT_EQ(entry.path().filename(), "Quillaven.conf") << "no temporary file is left";
}

// A number the settings file holds already is not written again (a list
// saves its column widths at every refresh); a changed one is, at once.
TEST(ConfigRegistry, AnUnchangedNumberDoesNotRewriteTheFile)
{
    UserStore store;
    const std::string path = store.dir.File("user/Quillaven.conf");
    CKxConfig config;
    config.Init(CKxConfig::ModeRegistry, 2, false);
    config.SetInt("Views\\Log", "Width1", 80);
    ASSERT_TRUE(std::filesystem::exists(path));
    // The file goes; only a write brings it back.
    std::filesystem::remove(path);
    config.SetInt("Views\\Log", "Width1", 80);
    EXPECT_FALSE(std::filesystem::exists(path)) << "the same value was written again";
    config.SetInt("Views\\Log", "Width1", 95);
    ASSERT_TRUE(std::filesystem::exists(path));
    wxFileConfig file(wxString(), wxString(), wxString::FromUTF8(path), wxString(), wxCONFIG_USE_LOCAL_FILE);
    EXPECT_EQ(file.Read("/Software/Belquix/Quillaven/Views/Log/Width1", "-"), "95");
    EXPECT_EQ(config.GetInt("Views\\Log", "Width1", 0), 95);
}

TEST(RegistryEx, CurrentUserValues)
{
    UserStore store;
    CKxRegistryEx key(HKEY_CURRENT_USER, "Control Panel\\International");
    EXPECT_EQ(key.ReadString("Locale"), ""); // missing
    EXPECT_TRUE(key.WriteString("Locale", "00000407"));
    EXPECT_EQ(key.ReadString("Locale"), "00000407");
    EXPECT_TRUE(key.WriteString("", "default", "Sub"));
    EXPECT_EQ(CKxRegistryEx("Control Panel").ReadString("", "International\\Sub"), "default");
    EXPECT_TRUE(key.WriteString("Long", wxString('x', 2048)));
    EXPECT_EQ(key.ReadString("Long"), ""); // longer than 2047 characters

    CKxRegistryEx machine(HKEY_LOCAL_MACHINE, "SOFTWARE\\Silicon Laboratories, Inc.");
    EXPECT_EQ(machine.ReadString("InstallDirectory"), "");
    EXPECT_FALSE(machine.WriteString("x", "y"));
}

TEST(RegistryEx, FileAssociationsComeFromTheDesktop)
{
    // The desktop's files are read from the folders the test names.
    if (RanInOwnProcess())
        return;
    TempDir dir;
    std::filesystem::create_directories(dir.File("config"));
    std::filesystem::create_directories(dir.File("data/applications"));
    WriteBytes(dir.File("config/mimeapps.list"),
               "[Default Applications]\napplication/vnd.google-earth.kml+xml=qvtest-earth.desktop\n");
    WriteBytes(dir.File("data/applications/qvtest-earth.desktop"),
               "[Desktop Entry]\nType=Application\nName=Earth\nExec=/bin/true %f\n");
    struct EnvScope
    {
        std::string name, old;
        bool had;
        EnvScope(const char* n, const std::string& v) : name(n)
        {
            const char* o = std::getenv(n);
            had = o != nullptr;
            old = o ? o : "";
            setenv(n, v.c_str(), 1);
        }
        ~EnvScope() { had ? setenv(name.c_str(), old.c_str(), 1) : unsetenv(name.c_str()); }
    } config("XDG_CONFIG_HOME", dir.File("config")), data("XDG_DATA_HOME", dir.File("data")),
        desktop("XDG_CURRENT_DESKTOP", "");

    EXPECT_EQ(CKxFileTypes::GetMimeType(".KML"), "application/vnd.google-earth.kml+xml");
    CKxRegistryEx kml(HKEY_CLASSES_ROOT, ".kml");
    const CString program = kml.ReadString("");
    EXPECT_EQ(program, "qvtest-earth.desktop");
    CKxRegistryEx command(HKEY_CLASSES_ROOT, program + "\\shell\\Open\\command");
    EXPECT_EQ(command.ReadString(""), "/bin/true %f");

    EXPECT_EQ(CKxRegistryEx(HKEY_CLASSES_ROOT, ".qvnothing").ReadString(""), "");
    EXPECT_EQ(CKxRegistryEx(HKEY_CLASSES_ROOT, "../../etc/passwd\\shell\\Open\\command").ReadString(""), "");
    EXPECT_EQ(CKxFileTypes::GetDefaultApplication("--help"), "");
}

TEST(ConfigStore, MachineNameIsTheHostName)
{
    char host[256] = {};
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    EXPECT_EQ(CKxConfig::GetMachineName(), std::string(host));
    EXPECT_FALSE(CKxConfig::GetMachineName().empty());
}

// A recent file with a control character or NUL (a damaged or hand-edited
// file) saves as what it reads back as: the second save equals the first.
TEST(ConfigFile, RecentFileWithControlCharactersSavesTheSameTwice)
{
    TempDir dir;
    const std::string path = dir.File("Quillaven.config");
    const struct
    {
        const char* value;
        const char* saved;
    } cases[] = {{"a/ &#0;", "./a"},     {"a/ &#x1;", "./a"},  {"a&#1;/b", "./a/b"}, {"a/&#9;", "./a"},
                 {"&#31; a/b", "./a/b"}, {"a/ &#x7F;", "./a"}, {"./a/ ", "./a"}};
    for (const auto& c : cases)
    {
        const std::string value = c.value;
        WriteBytes(path,
                   ConfigFile("<RecentFileList><setting name=\"File1\" value=\"" + value + "\"/></RecentFileList>"));
        std::remove((path + ".bak").c_str());
        std::string first;
        for (int pass = 0; pass < 3; ++pass)
        {
            CKxConfig config;
            config.Init(CKxConfig::ModeFile, 1, true, path);
            ASSERT_TRUE(config.Save()) << value;
            const std::string saved = ReadBytes(path);
            if (pass == 0)
                first = saved;
            EXPECT_EQ(saved, first) << value << " pass " << pass;
        }
        EXPECT_NE(first.find("value=\"" + std::string(c.saved) + "\""), std::string::npos) << value << "\n" << first;
    }
}
