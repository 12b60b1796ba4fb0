// A real logbook with the flight-log fixture's persons, types, aircraft and
// airfields, the program's default locale (German formats) and message
// boxes answered by a script.
#pragma once

#include "model/LogFixture.h"
#include "platform/Seams.h"
#include "ui/UiServices.h"
#include "views/LogList.h"
#include "views/ViewLog.h"

#include <wx/app.h>
#include <wx/frame.h>

#include <deque>
#include <map>

class LogViewFixture : public LogFixture
{
protected:
    void SetUp() override
    {
        KxSetLocaleProvider([] { return KxLocale(); });
        LogFixture::SetUp();
        KxSetMessageBoxHandler([this](const wxString& text, const wxString&, long, unsigned) {
            asked.push_back(text);
            if (answers.empty())
                return IDOK;
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        });
    }
    void TearDown() override
    {
        KxSetClock({}, {});
        KxSetMessageBoxHandler({});
        KxSetLocaleProvider({});
        LogFixture::TearDown();
    }

    // Fixes the clock: local and UTC now.
    static void SetNow(const COleDateTime& local, const COleDateTime& utc)
    {
        KxSetClock([local] { return local; }, [utc] { return utc; });
    }

    // The ids of the columns, as "0,1,2".
    static std::string Ids(const std::vector<QvLogColumn>& columns)
    {
        std::string ids;
        for (const QvLogColumn& c : columns)
            ids += (ids.empty() ? "" : ",") + std::to_string(c.id);
        return ids;
    }

    // The views' configuration in the map config ("section/key").
    void UseConfigMap()
    {
        UiConfigAccess access;
        access.getInt = [this](const std::string& s, const std::string& k, int d) {
            auto it = config.find(s + "/" + k);
            return it == config.end() ? d : it->second;
        };
        access.setInt = [this](const std::string& s, const std::string& k, int v) { config[s + "/" + k] = v; };
        UiSetConfigAccess(access);
    }

    // Four flights, January to April, 30 minutes longer each month and the
    // aircraft changing each month, and the flight-log view on them in a
    // shown frame; the caller deletes the frame before the logbook closes.
    CViewLog* ShowMonthlyFlights(wxFrame*& frame)
    {
        for (int month = 1; month <= 4; ++month)
        {
            LogValues v = Flight(month);
            v.flightTime = 30 * month;
            v.aircraftId = month % 2 ? sep : glider;
            Store(v);
        }
        frame = new wxFrame(nullptr, wxID_ANY, "log", wxDefaultPosition, wxSize(900, 500));
        auto* view = new CViewLog(frame);
        frame->Show();
        view->InitialUpdate();
        wxTheApp->ProcessPendingEvents();
        return view;
    }

    std::map<std::string, int> config;
    std::deque<int> answers;
    std::vector<wxString> asked;
};
