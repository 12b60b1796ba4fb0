#include "core/base/KxFileUtil.h"
#include "core/xml/KxXMLFile.h"
#include "core/text/Translator.h"
#include "support/SmallDisk.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <wx/log.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// Exports killed midway leave hidden partial files. The next export to the
// folder removes those whose process no longer runs; a running export's
// file, a file still open, and the user's own files stay.
TEST(AbandonedExports, OnlyFilesOfEndedProcessesAreRemoved)
{
    const pid_t ended = ::fork();
    ASSERT_GE(ended, 0);
    if (ended == 0)
        ::_exit(0);
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
    const std::string dead = std::to_string(ended), alive = std::to_string(::getpid());

    TempDir dir;
    const struct
    {
        std::string name;
        bool removed;
    } cases[] = {
        {".quillaven-export-" + dead + "-a1B2c3", true},
        {".quillaven-export-" + dead + "-a1B2c3.x9Y8z7", true}, // the zip writer's own temporary
        {".quillaven-export-" + alive + "-a1B2c3", false},
        {".quillaven-exportQ7w8E9", true}, // no process id: open by nobody
        {".quillaven-exportHeldOpen", false}, // no process id, but open
        {".Logbook.pdf." + dead + ".part", true},
        {".Flug; buch.pdf." + dead + ".part", true},
        {".Logbook.pdf." + alive + ".part", false},
        {".Logbook.pdf.part", false},
        {".Logbook.pdf.12ab.part", false},
        {"Logbook.pdf." + dead + ".part", false},
        {".download." + dead + ".part", false},
        {"Logbook.pdf", false},
        {"Logbook.xlsx", false},
    };
    for (const auto& c : cases)
        std::ofstream(dir.File(c.name)) << "partial";
    const int held = ::open(dir.File(".quillaven-exportHeldOpen").c_str(), O_RDONLY);
    ASSERT_GE(held, 0);

    const std::vector<CString> removed = KxRemoveAbandonedExports(wxString::FromUTF8(dir.Path().c_str()));
    ::close(held);
    size_t expected = 0;
    for (const auto& c : cases)
    {
        EXPECT_EQ(!std::filesystem::exists(dir.File(c.name)), c.removed) << c.name;
        expected += c.removed ? 1 : 0;
    }
    EXPECT_EQ(removed.size(), expected);
    // A folder that is gone: nothing to do.
    EXPECT_TRUE(KxRemoveAbandonedExports(wxString::FromUTF8(dir.File("missing").c_str())).empty());
}

// A write of a file that was killed midway leaves its temporary file beside
// the target ("NAME.<8 letters or digits>.tmp"). The next write of that file
// removes it, and only what has exactly that form for that target and is
// open by no process: the user's files that look alike stay.
TEST(SafeFileWriter, TheNextWriteRemovesWhatAKilledWriteLeft)
{
    TempDir dir;
    const std::string target = dir.File("Logbook.xml");
    std::ofstream(target) << "<old/>";
    // A real write killed before its end.
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0)
    {
        CKxSafeFileWriter file;
        if (file.Create(wxString::FromUTF8(target.c_str())) && file.Write("<half", 5))
            ::raise(SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    ASSERT_TRUE(WIFSIGNALED(status));
    std::vector<std::string> killed;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        if (entry.path().filename() != "Logbook.xml")
            killed.push_back(entry.path().filename().string());
    ASSERT_EQ(killed.size(), 1u);
    ASSERT_EQ(killed[0].size(), std::string("Logbook.xml.12345678.tmp").size()) << killed[0];

    const struct
    {
        std::string name;
        bool removed;
    } cases[] = {
        {killed[0], true},
        {"Logbook.xml.a1B2c3D4.tmp", true},
        {"Logbook.xml.HeldOpen.tmp", false}, // a write of another program still running
        {"Logbook.xml.a1B2c3D.tmp", false},
        {"Logbook.xml.a1B2c3D45.tmp", false},
        {"Logbook.xml.a1B2-3D4.tmp", false},
        {"Logbook.xml.a1B2c3D4.tmp.bak", false},
        {"Logbook.xml.a1B2c3D4.TMP", false},
        {"xLogbook.xml.a1B2c3D4.tmp", false},
        {"Logbook.xm.a1B2c3D4l.tmp", false},
        {"Other.xml.a1B2c3D4.tmp", false},
        {"Logbook.xml", false},
    };
    for (const auto& c : cases)
        if (c.name != killed[0] && c.name != "Logbook.xml")
            std::ofstream(dir.File(c.name)) << "mine";
    // A folder of that form is no file a write left.
    std::filesystem::create_directory(dir.File("Logbook.xml.Folder12.tmp"));
    std::filesystem::create_symlink(dir.File("Other.xml.a1B2c3D4.tmp"), dir.File("Logbook.xml.Linked12.tmp"));
    const int held = ::open(dir.File("Logbook.xml.HeldOpen.tmp").c_str(), O_RDONLY);
    ASSERT_GE(held, 0);

    CKxSafeFileWriter file;
    ASSERT_TRUE(file.Create(wxString::FromUTF8(target.c_str())));
    ASSERT_TRUE(file.Write("<new/>", 6));
    ASSERT_TRUE(file.Commit());
    ::close(held);
    for (const auto& c : cases)
        EXPECT_EQ(!std::filesystem::exists(dir.File(c.name)), c.removed) << c.name;
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("Logbook.xml.Folder12.tmp")));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("Logbook.xml.Linked12.tmp")));
    std::ifstream in(target);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "<new/>");
}

// A failed read or write names its reason in the program's language; a
// reason the program has no words of its own for is said by the general
// text in that language, with the system's words for it after them.
TEST(FailureText, NamesTheReasonInTheProgramsLanguage)
{
    TempDir dir;
    const CString folder = wxString::FromUTF8(dir.Path().c_str());
    // A text ending in ": ": the system's words for the error follow, as the
    // system gives them in the program's language, and ")."
    const struct
    {
        bool write;
        int error;
        int language;
        const char* text;
    } cases[] = {
        {true, ENOSPC, CTranslator::German, "Auf dem Datenträger ist kein Platz mehr frei."},
        {true, EDQUOT, CTranslator::English, "There is no space left on the disk."},
        {true, EACCES, CTranslator::German, "Sie haben keine Schreibberechtigung für diesen Ordner."},
        {true, EROFS, CTranslator::English, "The disk is write-protected."},
        {true, 0, CTranslator::German, "Die Datei konnte nicht geschrieben werden."},
        {true, ENODEV, CTranslator::German, "Die Datei konnte nicht geschrieben werden (das System meldet: "},
        {true, EIO, CTranslator::English, "The file could not be written (the system says: "},
        {false, EACCES, CTranslator::German, "Sie haben keine Berechtigung, diese Datei zu lesen."},
        {false, EPERM, CTranslator::English, "You do not have permission to read this file."},
        {false, EISDIR, CTranslator::German, "An der Stelle der Datei steht ein Ordner."},
        {false, EIO, CTranslator::English, "The disk reported an error while it was read."},
        {false, ENODEV, CTranslator::German, "Die Datei konnte nicht gelesen werden (das System meldet: "},
        {false, ESTALE, CTranslator::English, "The file could not be read (the system says: "},
    };
    const int before = CTranslator::GetLanguage();
    for (const auto& c : cases)
    {
        CTranslator::SetLanguage(c.language);
        wxString text = wxString::FromUTF8(c.text);
        if (text.EndsWith(": "))
        {
            const wxString systemWords = wxSysErrorMsgStr(static_cast<unsigned long>(c.error));
            ASSERT_FALSE(systemWords.empty()) << c.error;
            text += systemWords + ").";
        }
        EXPECT_EQ(c.write ? KxWriteFailureText(c.error, folder) : KxReadFailureText(c.error), text)
            << (c.write ? "write " : "read ") << c.error << " " << c.language << ": " << text.utf8_string();
    }
    CTranslator::SetLanguage(before);
    EXPECT_FALSE(KxIsDiskFull(EIO, folder));
    EXPECT_TRUE(KxIsDiskFull(ENOSPC, folder));
}

// A write that fails for another reason than a full disk (a failing disk,
// EIO), or that a disk refuses only when the file is brought to disk (the
// sync or the close, when the disk still shows room), keeps the system's
// error number: the pilot is told the real reason, and the file that was
// there stays. Broken by the fault library, in a run of its own.
TEST(FailedWrite, KeepsTheSystemsErrorOfTheWriteTheSyncAndTheClose)
{
    if (RanWithFaultLibrary())
        return;
    TempDir dir;
    const CString folder = wxString::FromUTF8(dir.Path().c_str());
    const std::string target = dir.File("Logbook.xml");
    const CString path = wxString::FromUTF8(target.c_str());
    enum Writer
    {
        Xml, // a small document, written whole at Close
        XmlLarge, // flushed while it is written
        Safe, // the safe writer: the write, then Commit
    };
    const struct
    {
        Writer writer;
        const char* fault;
        const char* when; // "sync": only the sync and the close fail
        int error;
    } cases[] = {
        {Xml, "5", "", EIO},
        {XmlLarge, "5", "", EIO},
        {Safe, "5", "", EIO},
        {Xml, "5", "sync", EIO},
        {XmlLarge, "5", "sync", EIO},
        {Safe, "5", "sync", EIO},
        {Xml, "ENOSPC", "sync", ENOSPC},
        {Safe, "ENOSPC", "sync", ENOSPC},
    };
    const int language = CTranslator::GetLanguage();
    CTranslator::SetLanguage(CTranslator::German);
    for (const auto& c : cases)
    {
        const std::string what = std::to_string(c.writer) + " " + c.fault + " " + c.when;
        std::ofstream(target, std::ios::binary) << "previous";
        const auto breakDisk = [&] {
            ::setenv("QV_FAULT_FOLDER", dir.Path().c_str(), 1);
            ::setenv("QV_FAULT_ERRNO", c.fault, 1);
            ::setenv("QV_FAULT_WHEN", c.when, 1);
        };
        bool written = true;
        int error = 0;
        if (c.writer == Safe)
        {
            CKxSafeFileWriter file;
            ASSERT_TRUE(file.Create(path)) << what;
            if (*c.when)
            {
                EXPECT_TRUE(file.Write("<new/>", 6)) << what;
            }
            breakDisk();
            written = (*c.when || file.Write("<new/>", 6)) && file.Commit();
            error = file.GetErrorNumber();
        }
        else
        {
            CKxXMLFile xml(0, false, 0);
            ASSERT_TRUE(xml.Open(path)) << what;
            breakDisk();
            xml.StartElement("log");
            for (int i = 0; i < (c.writer == XmlLarge ? 20000 : 1); ++i)
                xml.WriteElementWithOneAttr("flight", "a remark", "id", wxString::Format("%d", i));
            if (c.writer == XmlLarge && !*c.when)
            {
                EXPECT_TRUE(xml.HasFailed()) << what << ": a flush while writing failed";
            }
            written = xml.Close();
            error = xml.GetErrorNumber();
            EXPECT_EQ(xml.GetErrorText(), wxString::FromUTF8(std::strerror(c.error))) << what;
        }
        ::unsetenv("QV_FAULT_FOLDER");
        ::unsetenv("QV_FAULT_ERRNO");
        ::unsetenv("QV_FAULT_WHEN");
        EXPECT_FALSE(written) << what;
        EXPECT_EQ(error, c.error) << what;
        // Said in the program's language where it has words for it.
        EXPECT_EQ(KxWriteFailureText(error, folder),
                  c.error == ENOSPC ? wxString::FromUTF8("Auf dem Datenträger ist kein Platz mehr frei.")
                                    : wxString::FromUTF8("Die Datei konnte nicht geschrieben werden (das System meldet: ") +
                                          wxSysErrorMsgStr(EIO) + ").")
            << what;
        std::ifstream in(target, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "previous") << what;
        size_t files = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path()))
            ++files;
        EXPECT_EQ(files, 1u) << what << ": the partial file is gone";
    }
    CTranslator::SetLanguage(language);
}
