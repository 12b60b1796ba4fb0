// The GPS logger wizard under Xvfb: a GPX file read and analysed on the
// worker, the flights listed and stored through the flight-log editor.
#include "core/KxConfig.h"
#include "devices/DlgGpsLogger.h"
#include "model/LogFixture.h"
#include "ui/KxResources.h"
#include "ui/UiIds.h"
#include "ui/UiTestSupport.h"
#include "views/EditorHost.h"

#include <wx/button.h>
#include <wx/grid.h>
#include <wx/textctrl.h>

#include <fstream>

namespace
{
class GpsLoggerWizardTest : public LogFixture
{
protected:
    void SetUp() override
    {
        LogFixture::SetUp();
        KxEnsureImageHandlers();
        KxSetResourceFolder(QV_SOURCE_DIR "/res");
        config.Init(CKxConfig::ModeFile, 0, false, wxString::FromUTF8(dir.File("Quillaven.config")));
        // The editor stores the entry as the user would confirm it.
        QvEditors().logEntry = [this](wxWindow*, int, CQuillavenDoc*, CLog** entry, CLog*,
                                      CDeviceImportFlight* flight) {
            LogValues v;
            v.aircraftId = sep;
            v.pilotId = anna;
            v.date = flight->GetDate().GetDatePart();
            v.block = true;
            v.offBlock = flight->GetOffBlockTime();
            v.blockDuration = flight->GetBlockMinutes();
            bool written = false;
            ++edited;
            return v.AddOrUpdate(doc->GetLogData(), entry, &written) ? wxID_OK : wxID_CANCEL;
        };
    }
    void TearDown() override
    {
        QvEditors().logEntry = nullptr;
        KxSetResourceFolder(wxString());
        LogFixture::TearDown();
    }

    // One flight: stand, taxi, fly, taxi, stand; one fix every 10 s.
    std::string WriteGpx()
    {
        const std::string path = dir.File("track.gpx");
        std::ofstream out(path);
        out << "<?xml version=\"1.0\"?><gpx version=\"1.1\"><trk><trkseg>";
        const double speeds[] = {0, 0, 5, 5, 50, 50, 50, 5, 5, 0, 0};
        for (int i = 0; i < 11; ++i)
            out << "<trkpt lat=\"" << 47 + 0.001 * i << "\" lon=\"8.5\"><ele>" << 400 + i
                << "</ele><time>2024-06-02T10:" << (10 + i) << ":00Z</time><speed>" << speeds[i]
                << "</speed></trkpt>";
        out << "</trkseg></trk></gpx>";
        return path;
    }

    CKxConfig config;
    int edited = 0;
};
} // namespace

TEST_F(GpsLoggerWizardTest, ReadsAnalysesListsAndStores)
{
    Configure("IsGpsDataActive=1");
    CDlgGpsLogger wizard(nullptr, &config);
    ASSERT_TRUE(wizard.Build());
    wizard.SetActivePage(0);
    EXPECT_FALSE(wizard.GetButton(ID_WIZNEXT)->IsEnabled());
    wizard.GetSelectPage()->GetPathEdit()->SetValue(wxString::FromUTF8(dir.File("missing.gpx")));
    EXPECT_FALSE(wizard.GetButton(ID_WIZNEXT)->IsEnabled());
    wizard.GetSelectPage()->GetPathEdit()->SetValue(wxString::FromUTF8(WriteGpx()));
    EXPECT_TRUE(wizard.GetButton(ID_WIZNEXT)->IsEnabled());
    ASSERT_TRUE(wizard.HandleCommand(ID_WIZNEXT));
    ASSERT_TRUE(PumpUntil([&] { return wizard.GetActiveIndex() == 2; }, 10000));
    wxGrid* grid = wizard.GetFlightsPage()->GetGrid();
    ASSERT_EQ(grid->GetNumberRows(), 1);
    EXPECT_EQ(grid->GetCellValue(0, 2), "10:12");
    EXPECT_EQ(grid->GetCellValue(0, 5), "10:19");
    EXPECT_TRUE(wizard.GetFlightsPage()->IsTicked(0));

    wizard.HandleCommand(ID_WIZFINISH);
    EXPECT_EQ(edited, 1);
    EXPECT_FALSE(wizard.GetFlightsPage()->IsTicked(0));
    // Fixes from off-block to on-block: 10:12 to 10:19.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM LogGpsData"), 8);
    EXPECT_EQ(config.GetInt("GpxImport", "ThresholdToLa", 0), 40);
}

TEST_F(GpsLoggerWizardTest, BadFileGoesBackToSelectWithTheParserText)
{
    const std::string path = dir.File("bad.gpx");
    std::ofstream(path) << "<gpx><trk><trkpt lon=\"1\"/></trk></gpx>";
    CDlgGpsLogger wizard(nullptr, &config);
    ASSERT_TRUE(wizard.Build());
    wizard.SetActivePage(0);
    wizard.GetSelectPage()->GetPathEdit()->SetValue(wxString::FromUTF8(path));
    ASSERT_TRUE(wizard.HandleCommand(ID_WIZNEXT));
    ASSERT_TRUE(PumpUntil([&] { return wizard.GetActiveIndex() == 0; }, 10000));
    EXPECT_TRUE(wizard.GetFlights().empty());
}
