// Fixture of the cost tests: a logbook with persons, two aircraft and
// helpers that store costs and flight-log rows that own flight costs.
#pragma once

#include "ModelFixture.h"

#include "model/Cost.h"
#include "model/CostFilter.h"
#include "model/Person.h"

#include <vector>

// SetUp fills the id lists that tests and helpers index directly: persons 0 to 2 and aircraft 0
// and 1. A derived class that overrides SetUp must call this one first.
class CostFixture : public ModelFixture
{
protected:
    void SetUp() override
    {
        // Must run first, as the inserts below need the document and its connection.
        ModelFixture::SetUp();
        for (const char* name : {"Anna", "Bert", "Carl"})
        {
            CPerson* person = nullptr;
            bool written = false;
            // A failed assertion leaves SetUp here, before the person pointer is used.
            ASSERT_TRUE(
                doc->GetPersonData()->AddOrUpdate(&person, &written, name, true, true, false, false, false, false, ""));
            persons.push_back(person->GetId());
        }
        Exec("INSERT INTO Type(Name,IsChanged,IsActive,Category,Class,Engine,Weight,Crew,Operation) "
             "VALUES('C172',0,1,0,0,0,0,0,0)");
        for (const char* tail : {"D-EAAA", "D-EBBB"})
        {
            Exec(wxString::Format("INSERT INTO Aircraft(TailNumber,IsChanged,IsActive,TypeId,CostInputType,"
                                  "CostPerHour,CostPerFlight,HasLog) VALUES('%s',0,1,%s,0,0,0,0)",
                                  tail, Value("SELECT MAX(Id) FROM Type")));
            // The highest id is that of the row just inserted, provided nothing else is inserted
            // in between.
            aircraft.push_back(Count("SELECT MAX(Id) FROM Aircraft"));
        }
    }

    CCostData& Costs() { return *doc->GetCostData(); }

    // Adds a cost through the collection; null when the store failed.
    CCost* AddCost(const COleDateTime& date, int type, const std::vector<long>& who, int value,
                   const CString& comment = "")
    {
        CDbEntryBase* entry = nullptr;
        bool written = false;
        const bool ok = Costs().AddOrUpdate(&entry, &written, date, type, who, value, comment);
        // The helper is for new costs only: success must also mean a row was written. These checks
        // do not stop the test, so callers have to test the result for null.
        EXPECT_EQ(ok, written);
        EXPECT_EQ(ok, entry != nullptr);
        return static_cast<CCost*>(entry);
    }

    // A flight-log row of the aircraft that owns the cost (its CostId).
    long AddFlight(long aircraftId, long costId)
    {
        // Each flight has the same fixed times on 1 January 2024 and the first person as pilot,
        // whatever the date of its cost. A negative costId stores NULL, a flight without a cost.
        Exec(wxString::Format(
            "INSERT INTO Log(IsChanged,Flags,AircraftId,PilotId,PaxCount,FlightAs,IsPilotFlying,Distance,"
            "TakeOffTime,FlightDuration,FlightTime,OffBlockTime,BlockDuration,Landings,TakeOffType,IsOver100km,"
            "FlightTimeIfr,FlightTimeIfrAct,FlightTimeIfrSim,FlightTimeNight,LandingsNight,CostInputType,CostId,"
            "ApproachesIls,ApproachesLoc,ApproachesVor,ApproachesNdb,ApproachesGps,ApproachesPar,AirtowType) "
            "VALUES(0,0,%ld,%ld,0,0,1,0,#01/01/2024 10:00:00#,60,60,#01/01/2024 09:55:00#,70,1,0,0,0,0,0,0,0,2,"
            "%s,0,0,0,0,0,0,0)",
            aircraftId, persons[0], costId < 0 ? CString("NULL") : wxString::Format("%ld", costId)));
        return Count("SELECT MAX(Id) FROM Log");
    }

    // The person rows of a cost as "1,2".
    std::string PersonRows(long costId)
    {
        // Reading by Pos returns the persons in their stored order, not by id; a cost without
        // persons gives an empty string.
        CKxDbCommand cmd(Connection(),
                         wxString::Format("SELECT Pos,PersonId FROM CostPerson WHERE CostId=%ld ORDER BY Pos", costId));
        CKxDbRecordset* rs = cmd.ExecuteWithResult();
        std::string out;
        int expectedPos = 1;
        while (rs->HasRecord())
        {
            long pos = 0;
            long id = 0;
            rs->FillValueLong(0, pos, 0);
            rs->FillValueLong(1, id, 0);
            // Positions must run from 1 without gaps: rows at 1 and 3 would fail on the second.
            EXPECT_EQ(pos, expectedPos++);
            out += (out.empty() ? "" : ",") + std::to_string(id);
            rs->MoveNext();
        }
        return out;
    }

    // Without a time the result is midnight, the very start of that day.
    static COleDateTime Day(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
    {
        return COleDateTime(year, month, day, hour, minute, second);
    }

    // Ids in the order Anna, Bert, Carl.
    std::vector<long> persons;
    std::vector<long> aircraft;
};
