#include "AppFixture.h"

#include "app/XmlExport.h"
#include "core/LocaleScope.h"
#include "core/base/KxVersionInfo.h"
#include "platform/Seams.h"
#include "support/Capture.h"
#include "support/SmallDisk.h"
#include "ui/KxProgressDlg.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/filefn.h>

namespace {
// The progress window as the task sees it; the user cancels once the bar
// has moved the given number of times.
class TestProgress : public IKxProgressDlg
{
public:
    TestProgress(void* data, int cancelAfter = -1) : m_data(data), m_cancelAfter(cancelAfter) {}
    void SetText(const CString& text) override { texts.push_back(text); }
    void SetStatus(const CString& text, int) override { texts.push_back(text); }
    void SetPos(int) override
    {
        if (m_cancelAfter >= 0 && ++m_moves >= m_cancelAfter)
            m_running = false;
    }
    void SetRange(int, int, bool) override {}
    bool IsRunning() override { return m_running; }
    int MessageBox(const CString&, UINT, UINT) override { return IDOK; }
    void* GetData() override { return m_data; }
    std::vector<CString> texts;

private:
    void* m_data;
    int m_cancelAfter;
    int m_moves = 0;
    bool m_running = true;
};
} // namespace

class XmlExportTest : public AppFixture
{
protected:
    void Open(int modules = 0, bool costs = true)
    {
        Seed(modules, costs, {"06/01/2021 10:00:00", "06/02/2021 10:00:00"});
        ExecOn(path,
               {"INSERT INTO Cost(IsChanged,CostType,CostDate,CostValue,Comment) VALUES(1,1,#06/01/2021#,500,'fuel')",
                "INSERT INTO Event(IsChanged,Event,EventDate,Notify) VALUES(1,'Medical',#06/01/2025#,0)",
                "INSERT INTO Comment(IsChanged,Comment) VALUES(1,'a note')"});
        ASSERT_TRUE(doc->OpenDatabase(path, false));
    }
    std::string Export(bool changedOnly, int cancelAfter = -1, bool* result = nullptr)
    {
        XmlExportParams params;
        params.Path = Target();
        params.ChangedOnly = changedOnly;
        TestProgress progress(&params, cancelAfter);
        const bool ok = ExportXmlTask(&progress);
        if (result)
            *result = ok;
        return ReadBytes(Target());
    }
    wxString Target() const { return wxString::FromUTF8(dir.File("Export.xml")); }
    CString Marks(const char* table) { return ValueOn(path, CString("SELECT SUM(IsChanged) FROM ") + table); }
};

TEST_F(XmlExportTest, FullExportWritesEverySectionAndClearsTheMarks)
{
    Open(CQuillavenDoc::ModuleAircraftLog);
    KxSetClock(nullptr, [] { return COleDateTime(2024, 3, 14, 17, 5, 9); });
    bool anyChanged = false, anyUnchanged = true;
    doc->IsChanged(&anyChanged, &anyUnchanged);
    EXPECT_TRUE(anyChanged);
    EXPECT_FALSE(anyUnchanged);

    bool ok = false;
    const std::string xml = Export(false, -1, &ok);
    KxSetClock(nullptr, nullptr);
    ASSERT_TRUE(ok);
    EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>", 0), 0u) << xml.substr(0, 80);
    const std::string root = "<quillaven version=\"2.0\" creator=\"Quillaven " +
                             std::string(CKxVersionInfo::GetInstance().GetProductVersion().utf8_str()) +
                             "\" mod=\"2024-03-14T17:05:09Z\" uuid=\"" +
                             std::string(doc->GetSettings()->GetUUId().utf8_str()) + "\">";
    EXPECT_NE(xml.find(root), std::string::npos) << xml.substr(0, 300);
    size_t last = 0;
    for (const char* section :
         {"<airfields>", "<types>", "<aircrafts>", "<persons>", "<log>", "<costs>", "<events>", "<notes>"})
    {
        const size_t at = xml.find(section);
        ASSERT_NE(at, std::string::npos) << section;
        EXPECT_GT(at, last) << section; // in the file's order
        last = at;
    }
    EXPECT_EQ(xml.find("<aircraftlog>"), std::string::npos); // no rows
    EXPECT_EQ(xml.find('\n'), std::string::npos); // compact
    for (const char* table : {"Airfield", "Type", "Aircraft", "Person", "Log", "Cost", "Event", "Comment"})
        EXPECT_EQ(Marks(table), "0") << table;
    doc->IsChanged(&anyChanged, &anyUnchanged);
    EXPECT_FALSE(anyChanged);
    EXPECT_TRUE(anyUnchanged);
}

// The export's moment is the system's to the millisecond, as another
// program reads it from the file (libxml2's xmllint): not before the moment
// the export began, not after it ended.
TEST_F(XmlExportTest, TheExportMomentCarriesItsMilliseconds)
{
    Open();
    const auto milliseconds = [] {
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    };
    const long long before = milliseconds();
    Export(false);
    const long long after = milliseconds();
    std::string mod =
        Capture("xmllint --xpath 'string(/quillaven/@mod)' '" + std::string(Target().utf8_str()) + "' 2>&1");
    while (!mod.empty() && (mod.back() == '\n' || mod.back() == ' '))
        mod.pop_back();
    std::tm tm{};
    int millisecond = 0;
    char zone = 0;
    const int read = std::sscanf(mod.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d.%3d%c", &tm.tm_year, &tm.tm_mon, &tm.tm_mday,
                                 &tm.tm_hour, &tm.tm_min, &tm.tm_sec, &millisecond, &zone);
    // The milliseconds are left out when they are 0.
    ASSERT_TRUE((read == 8 && zone == 'Z' && mod.size() == 24) || (read == 6 && mod.size() == 20 && mod[19] == 'Z'))
        << mod;
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    const long long written = static_cast<long long>(::timegm(&tm)) * 1000 + millisecond;
    EXPECT_GE(written, before) << mod;
    EXPECT_LE(written, after) << mod;
}

TEST_F(XmlExportTest, ChangedOnlyAndSwitchedOffCosts)
{
    Open(0, false);
    ExecOn(path,
           {"UPDATE Airfield SET IsChanged=0", "UPDATE Log SET IsChanged=0 WHERE Id=1", "UPDATE Type SET IsChanged=0",
            "UPDATE Aircraft SET IsChanged=0", "UPDATE Person SET IsChanged=0", "UPDATE Comment SET IsChanged=0"});
    // Only the event and a flight changed; the costs are off and do not count.
    bool anyChanged = false, anyUnchanged = false;
    doc->IsChanged(&anyChanged, &anyUnchanged);
    EXPECT_TRUE(anyChanged);
    EXPECT_TRUE(anyUnchanged);
    const std::string xml = Export(true);
    EXPECT_EQ(xml.find("<airfields>"), std::string::npos);
    EXPECT_EQ(xml.find("<costs>"), std::string::npos);
    EXPECT_NE(xml.find("<events>"), std::string::npos);
    const size_t log = xml.find("<log>");
    ASSERT_NE(log, std::string::npos);
    EXPECT_EQ(xml.find("<item", xml.find("<item", log) + 1), xml.find("<events>") + 8) << "one flight only";
    EXPECT_EQ(Marks("Log"), "0");
    EXPECT_EQ(Marks("Cost"), "1"); // costs off: marks stay
}

TEST_F(XmlExportTest, CancelOrFailedWriteKeepsOlderFileAndMarks)
{
    Open();
    {
        std::ofstream(std::string(Target().utf8_str())) << "older";
    }
    bool ok = false;
    EXPECT_EQ(Export(false, 3, &ok), "older"); // cancelled in the flight section
    EXPECT_EQ(Marks("Log"), "2");
    EXPECT_EQ(Marks("Airfield"), "2");

    // A target that cannot be written: the task fails, nothing changes.
    XmlExportParams params;
    params.Path = wxString::FromUTF8(dir.File("missing/folder/Export.xml"));
    TestProgress progress(&params);
    EXPECT_FALSE(ExportXmlTask(&progress));
    EXPECT_EQ(Marks("Log"), "2");
}

// An export onto a full disk says that the disk is full, as the program's
// other writers do, in the program's language; neither the file nor a
// temporary file of it is left, and the change marks stay.
TEST_F(XmlExportTest, AFullDiskIsNamedAsAFullDisk)
{
    Open();
    const std::string folder = dir.File("small");
    ::mkdir(folder.c_str(), 0700);
    const auto onFullDisk = [&](const std::function<bool()>& breakDisk) -> std::string {
        if (!breakDisk())
            return "the disk did not fill";
        std::string report;
        for (int language : {CTranslator::English, CTranslator::German})
        {
            CTranslator::SetLanguage(language);
            XmlExportParams params;
            params.Path = wxString::FromUTF8(folder + "/Export.xml");
            TestProgress progress(&params);
            if (ExportXmlTask(&progress))
                report += "written; ";
            report += std::string(XmlExportFailureText(params).utf8_str()) + "\n--\n";
        }
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().filename().string().rfind("Export.xml", 0) == 0)
                report += "left: " + entry.path().filename().string() + "\n";
        return report;
    };
    const std::string outcome = OnBrokenDisk(folder, 1 << 20, DiskFault::Full, onFullDisk);
    EXPECT_EQ(outcome,
              "An error occurred while exporting into the XML-File.\nThe export has been aborted.\n\nThere is no "
              "space left on the disk.\n--\nBeim Export der Daten ist ein Fehler aufgetreten.\nDer Export wurde "
              "abgebrochen.\n\nAuf dem Datentr\u00e4ger ist kein Platz mehr frei.\n--\n");
    EXPECT_EQ(Marks("Log"), "2");
}

TEST_F(XmlExportTest, TheCommandChoosesTheModeFromTheChangeMarks)
{
    const wxString emptyTarget = Target();
    ASSERT_TRUE(doc->OpenDatabase(path, false));
    {
        MessageBoxRecorder boxes;
        EXPECT_EQ(RunXmlExport(nullptr, emptyTarget), -1);
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.texts[0], "No data for export.");
        EXPECT_FALSE(wxFileExists(emptyTarget));
    }
    doc->CloseDatabase(false);
    Open();
    ExecOn(path, {"UPDATE Airfield SET IsChanged=0"});
    {
        MessageBoxRecorder boxes(IDCANCEL); // changed and unchanged rows: asked, cancelled
        EXPECT_EQ(RunXmlExport(nullptr, Target()), -1);
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_TRUE(boxes.texts[0].StartsWith("Since the last export data were changed.")) << boxes.texts[0];
        EXPECT_FALSE(wxFileExists(Target()));
    }
    {
        MessageBoxRecorder boxes(IDYES); // changed rows only
        EXPECT_EQ(RunXmlExport(nullptr, Target()), 0);
        EXPECT_EQ(ReadBytes(Target()).find("<airfields>"), std::string::npos);
    }
    {
        MessageBoxRecorder boxes(IDNO); // nothing changed since: asked whether to export all, No
        EXPECT_EQ(RunXmlExport(nullptr, Target()), -1);
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_TRUE(boxes.texts[0].StartsWith("Since the last export no data were changed.")) << boxes.texts[0];
    }
}

// Texts an older logbook holds with characters an XML file cannot carry
// (a form feed, an escape) are written with blanks in their place, read so
// by an independent reader; the export says so, naming each value in the
// program's language, and the logbook keeps its texts.
TEST_F(XmlExportTest, CharactersAnXmlFileCannotCarryAreWrittenAsBlanksAndNamed)
{
    Open();
    ExecOn(path, {"UPDATE Comment SET Comment='Tanken'||char(12)||'EDDF'",
                  "UPDATE Event SET Event='Medical'||char(27)||'Klasse 2'"});
    doc->GetNoteData()->Requery();
    doc->GetEventData()->Requery();
    struct Case
    {
        int language;
        const char* text;
    } cases[] = {
        {1, "The export file was written. Some texts hold characters that an XML file cannot carry (control "
            "characters); the file has a blank in their place, the logbook keeps them unchanged:\n"
            "Events: Medical Klasse 2 (Event)\nNotes: Tanken EDDF (Note)"},
        {0, "Die Exportdatei wurde geschrieben. Einige Texte enthalten Zeichen, die eine XML-Datei nicht aufnehmen "
            "kann (Steuerzeichen); die Datei hat an ihrer Stelle ein Leerzeichen, das Flugbuch beh\xC3\xA4lt sie "
            "unver\xC3\xA4ndert:\nTermine: Medical Klasse 2 (Ereignis)\nNotizen: Tanken EDDF (Notiz)"},
    };
    for (const Case& c : cases)
    {
        CTranslator::SetLanguage(c.language);
        MessageBoxRecorder boxes(IDYES); // a second export is asked whether to write all
        EXPECT_EQ(RunXmlExport(nullptr, Target()), 0);
        ASSERT_FALSE(boxes.texts.empty());
        EXPECT_EQ(wxString::FromUTF8(c.text), boxes.texts.back());
        EXPECT_EQ(MB_ICONWARNING, boxes.styles.back() & MB_ICONMASK);
    }
    ASSERT_EQ(std::system("command -v xmllint >/dev/null 2>&1"), 0)
        << "needs the xmllint program (Debian package libxml2-utils, scripts/setup.sh)";
    const std::string file = std::string(Target().utf8_str());
    EXPECT_EQ("Tanken EDDF|Medical Klasse 2\n",
              Capture("xmllint --xpath 'concat(//notes/item, \"|\", //events/item/@event)' '" + file + "' 2>&1"));
    EXPECT_EQ("Tanken\fEDDF", ValueOn(path, "SELECT Comment FROM Comment"));
}

// A flight whose remark was written with blanks is named as the import names
// it, so that it is found among the flights of one day: by its date, its
// take-off time where it has one, the tail number and the route.
TEST_F(XmlExportTest, TheWarningNamesAFlightByDateTakeOffTailAndRoute)
{
    Open();
    ExecOn(path, {"UPDATE Log SET Comment='Tanken'||char(12)||'EDDF'", "UPDATE Log SET Flags=1 WHERE Id=1"});
    doc->GetLogData()->Requery();
    const struct
    {
        int language;
        int locale;
        const char* timed;
        const char* untimed;
    } cases[] = {
        {1, kEnglishUS, "\nQuillaven: 6/1/2021 10:00 D-EABC Egelsbach \u2013 Mainz (Remark)",
         "\nQuillaven: 6/2/2021 D-EABC Egelsbach \u2013 Mainz (Remark)"},
        {0, kGerman, "\nVantelbo: 01.06.2021 10:00 D-EABC Egelsbach \u2013 Mainz (Bemerkung)",
         "\nVantelbo: 02.06.2021 D-EABC Egelsbach \u2013 Mainz (Bemerkung)"},
    };
    for (const auto& c : cases)
    {
        CTranslator::SetLanguage(c.language);
        const LocaleScope dates(c.locale);
        MessageBoxRecorder boxes(IDYES); // a second export is asked whether to write all
        EXPECT_EQ(RunXmlExport(nullptr, Target()), 0);
        ASSERT_FALSE(boxes.texts.empty());
        for (const char* entry : {c.timed, c.untimed})
            EXPECT_NE(wxNOT_FOUND, boxes.texts.back().Find(wxString::FromUTF8(entry))) << boxes.texts.back();
    }
}
