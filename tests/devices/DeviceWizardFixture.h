// A logbook, a configuration file and the pictures for the device wizards
// under Xvfb; the flight-log editor stores each flight as the user would
// confirm it.
#pragma once

#include "core/config/KxConfig.h"
#include "model/ImportFlight.h"
#include "model/LogFixture.h"
#include "platform/Seams.h"
#include "ui/KxResources.h"
#include "views/EditorHost.h"
#include "ui/UiTestSupport.h"

#include <wx/grid.h>
#include <wx/uiaction.h>

class DeviceWizardFixture : public LogFixture
{
protected:
    void SetUp() override
    {
        LogFixture::SetUp();
        KxEnsureImageHandlers();
        KxSetResourceFolder(QV_SOURCE_DIR "/res");
        config.Init(CKxConfig::ModeFile, 0, false, wxString::FromUTF8(dir.File("Quillaven.config")));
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
        KxSetMessageBoxHandler({});
        QvEditors().logEntry = nullptr;
        KxSetResourceFolder(wxString());
        LogFixture::TearDown();
    }

    // The message boxes shown, answered with their default button.
    void RecordMessages()
    {
        KxSetMessageBoxHandler([this](const wxString& text, const wxString&, long style, unsigned) {
            messages.push_back(text);
            return KxDefaultButton(style);
        });
    }

    // A real click in the middle of a control once it shows and is enabled.
    // On the shared display another test's window may cover it: tests that
    // click run on a display of their own.
    static bool Click(wxWindow* control)
    {
        if (!control || !PumpUntil([&] { return control->IsShownOnScreen() && control->IsEnabled(); }, 10000))
            return false;
        const wxRect rect = control->GetScreenRect();
        wxUIActionSimulator sim;
        sim.MouseMove(rect.GetPosition() + rect.GetSize() / 2);
        if (!PumpUntil([&] { return rect.Contains(wxGetMousePosition()); }, 10000))
            return false;
        return sim.MouseClick();
    }

    // A real click in the middle of a cell of the grid.
    static bool ClickCell(wxGrid* grid, int row, int column)
    {
        if (!grid || !PumpUntil([&] { return grid->IsShownOnScreen(); }, 10000))
            return false;
        const wxRect cell = grid->CellToRect(row, column);
        const wxPoint at =
            grid->GetGridWindow()->ClientToScreen(grid->CalcScrolledPosition(cell.GetPosition()) + cell.GetSize() / 2);
        wxUIActionSimulator sim;
        sim.MouseMove(at);
        if (!PumpUntil([&] { return wxGetMousePosition() == at; }, 10000))
            return false;
        return sim.MouseClick();
    }

    CKxConfig config;
    int edited = 0;
    std::vector<wxString> messages;
};
