// The fixture of the aircraft, aircraft-log, airfield and type lists and
// their editors: the flight-log fixture's logbook, a configuration store in
// memory and a beep counter.
#pragma once

#include "LogViewFixture.h"

#include "ui/KxInputs.h"
#include "ui/UiServices.h"

#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>

#include <map>

// Backs the UI's configuration and beep hooks with plain members on top of the log fixture, so a
// test can preset or inspect settings and count beeps. The hooks capture this and file values
// under "section/key" in ints and strings. SetUp installs them after the base SetUp, and TearDown
// takes them out before the base teardown, so none outlives the maps it points into.
class TableViewFixture : public LogViewFixture
{
protected:
    void SetUp() override
    {
        LogViewFixture::SetUp();
        KxSetBeepHandler([this](unsigned) { ++beeps; });
        UiConfigAccess access;
        access.getInt = [this](const std::string& s, const std::string& k, int d) {
            // Looked up with find, since operator[] would insert a zero and hide the caller's
            // default on the next read.
            auto it = ints.find(s + "/" + k);
            return it == ints.end() ? d : it->second;
        };
        access.setInt = [this](const std::string& s, const std::string& k, int v) { ints[s + "/" + k] = v; };
        access.getString = [this](const std::string& s, const std::string& k, const CString& d) {
            auto it = strings.find(s + "/" + k);
            return it == strings.end() ? d : it->second;
        };
        access.setString = [this](const std::string& s, const std::string& k, const CString& v) {
            strings[s + "/" + k] = v;
        };
        UiSetConfigAccess(access);
    }
    void TearDown() override
    {
        KxSetBeepHandler({});
        UiSetConfigAccess(UiConfigAccess());
        LogViewFixture::TearDown();
    }
    static void Pump()
    {
        // Handling one event may queue further ones, hence three rounds instead of one.
        for (int i = 0; i < 3; ++i)
        {
            wxTheApp->ProcessPendingEvents();
            wxTheApp->Yield(true);
        }
    }

    // Types a text into a field as the user would: focus, text, leave.
    static void TypeInto(wxWindow* window, const wxString& text)
    {
        // ASSERT_NE returns from this helper alone; the calling test goes on after the failure.
        ASSERT_NE(window, nullptr);
        wxFocusEvent in(wxEVT_SET_FOCUS, window->GetId());
        in.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(in);
        // wxComboBox does not derive from wxTextCtrl, so it is picked out first. Whatever else is
        // passed must be a wxTextCtrl, as the static_cast below does not check.
        if (auto* combo = dynamic_cast<wxComboBox*>(window))
            combo->SetValue(text);
        else
            static_cast<wxTextCtrl*>(window)->SetValue(text);
        wxFocusEvent out(wxEVT_KILL_FOCUS, window->GetId());
        out.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(out);
    }

    int beeps = 0;
    std::map<std::string, int> ints;
    std::map<std::string, CString> strings;
};
