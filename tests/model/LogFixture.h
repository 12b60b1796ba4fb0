// Fixture of the flight-log and aircraft-log tests: a real logbook with a few
// persons, types, aircraft and airfields, and shorthands for flight-log
// entries and settings.
#pragma once

#include "ModelFixture.h"

#include "model/AircraftLog.h"
#include "model/Log.h"
#include "model/Settings.h"

#include <vector>

// The values of one flight-log entry as the editor passes them; defaults
// make a plain flight of one hour with one landing.
struct LogValues
{
    // Flags decide which values below count. With times false the take-off of 10:00 is not stored
    // and the entry stands at midnight of its date; with block false the flight time takes the
    // place of blockDuration.
    bool summary = false, commercial = false, airline = false, times = false, decimal = false, block = false,
         counter = false;
    COleDateTime date = COleDateTime(2024, 6, 1, 0, 0, 0);
    // -1 means none, here and for the airfields and the bearer of the cost.
    long aircraftId = -1, pilotId = -1, coPilotId = -1;
    std::vector<long> passengers;
    int flightAs = 0;
    bool isPilotFlying = true;
    long fromId = -1, toId = -1;
    int distance = 0;
    COleDateTime takeOff = COleDateTime(1899, 12, 30, 10, 0, 0);
    int flightDuration = 60, flightTime = 60;
    // Off-block at 09:50 and 80 minutes of block time end at 11:10, ten minutes around the flight
    // from 10:00 to 11:00.
    COleDateTime offBlock = COleDateTime(1899, 12, 30, 9, 50, 0);
    int blockDuration = 80, landings = 1, takeOffType = 0;
    bool over100 = false, ifr = false;
    int ifrTime = 0, ifrAct = 0, ifrSim = 0;
    bool night = false;
    int nightTime = 0, nightLandings = 0, hobbsFrom = 0, hobbsTo = 0, costInputType = 0;
    long costPersonId = -1;
    // Prices are in hundredths of the currency unit and discountFrom is in minutes: perHour 12000
    // for 60 minutes costs 120.00.
    int perHour = 0, perFlight = 0, discountFrom = 0, discountPerHour = 0;
    int approaches[6] = {0, 0, 0, 0, 0, 0};
    int pax = 0, airtow = 0;
    CString comment;

    // Sets the values in an entry directly, without a collection or the database. The distance is
    // passed here, whereas AddOrUpdate takes none and the stored entry gets it from its airfields.
    void ApplyTo(CLog& log) const
    {
        log.SetValues(summary, commercial, airline, times, decimal, block, counter, date, aircraftId, pilotId,
                      coPilotId, passengers, flightAs, isPilotFlying, fromId, toId, distance, takeOff, flightDuration,
                      flightTime, offBlock, blockDuration, landings, takeOffType, over100, ifr, ifrTime, ifrAct, ifrSim,
                      night, nightTime, nightLandings, hobbsFrom, hobbsTo, costInputType, costPersonId, perHour,
                      perFlight, discountFrom, discountPerHour, approaches[0], approaches[1], approaches[2],
                      approaches[3], approaches[4], approaches[5], pax, airtow, comment);
    }

    // With *entry null a new entry is made and handed back through the pointer; otherwise the
    // given entry is changed. The result tells success, while *written tells whether anything had
    // to be stored: equal values give true with *written false.
    bool AddOrUpdate(CLogData* data, CLog** entry, bool* written) const
    {
        return data->AddOrUpdate(entry, written, summary, commercial, airline, times, decimal, block, counter, date,
                                 aircraftId, pilotId, coPilotId, passengers, flightAs, isPilotFlying, fromId, toId,
                                 takeOff, flightDuration, flightTime, offBlock, blockDuration, landings, takeOffType,
                                 over100, ifr, ifrTime, ifrAct, ifrSim, night, nightTime, nightLandings, hobbsFrom,
                                 hobbsTo, costInputType, costPersonId, perHour, perFlight, discountFrom,
                                 discountPerHour, approaches[0], approaches[1], approaches[2], approaches[3],
                                 approaches[4], approaches[5], pax, airtow, comment);
    }
};

class LogFixture : public ModelFixture
{
protected:
    // Types come before aircraft, because an aircraft row holds the id of its type.
    void SetUp() override
    {
        ModelFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The settings row exists, so that tests can change it by SQL.
        ASSERT_TRUE(doc->GetSettings()->Save(Connection()));
        doc->GetSettings()->Load(Connection());
        anna = AddPerson("Anna Pilot");
        // The semicolon in the name is needed: the export test sets another person separator and
        // expects the name written as "Bert, Copilot".
        bert = AddPerson("Bert; Copilot");
        carl = AddPerson("Carl Guest");
        dora = AddPerson("Dora Guest");
        sepType = AddType("C172", 0);
        gliderType = AddType("ASK21", 4);
        sep = AddAircraft("D-EABC", sepType);
        glider = AddAircraft("D-1234", gliderType);
        // Frankfurt and Munich: 161 NM apart.
        fra = AddAirfield("Frankfurt", "EDDF", "FRA", 50.0333, 8.5706);
        muc = AddAirfield("Muenchen", "EDDM", "MUC", 48.3538, 11.7861);
        nowhere = AddAirfield("Wiese", "", "", 0, 0);
    }

    // Gives the row just inserted, as long as it is called right after the INSERT and new ids are
    // the highest ones.
    long LastId(const char* table) { return Count(CString("SELECT MAX(Id) FROM ") + table); }

    // The first flight stored copied as many times, each with its own
    // comment ("flight 2" on), in one statement: thousands of flights fast.
    void CopyFirstFlight(int times)
    {
        // The same list serves for INSERT and SELECT, so the columns cannot get out of step. Id is
        // left out so that each copy gets its own. CostId is copied, so copies share the cost row
        // of the first flight; rows in LogPax are not copied although PaxCount is.
        const std::string columns =
            "ForeignId,IsChanged,Flags,AircraftId,PilotId,CoPilotId,PaxCount,FlightAs,IsPilotFlying,AirfieldFromId,"
            "AirfieldToId,Distance,TakeOffTime,FlightDuration,FlightTime,OffBlockTime,BlockDuration,Landings,"
            "TakeOffType,IsOver100km,FlightTimeIfr,FlightTimeIfrAct,FlightTimeIfrSim,FlightTimeNight,LandingsNight,"
            "HobbsFrom,HobbsTo,CostInputType,CostPerHour,CostPerFlight,DiscountFrom,DiscountCostPerHour,CostId,"
            "ApproachesIls,ApproachesLoc,ApproachesVor,ApproachesNdb,ApproachesGps,ApproachesPar,OldApproach,"
            "OldRunway,Pax,AirtowType,AltitudesCount,GpsDataCount";
        // n counts from 1 to times and is joined with the one row of lowest id: times 3 adds
        // "flight 2" to "flight 4". The count starts with 1 unconditionally, so times 0 still adds
        // one copy. With an empty Log nothing is added.
        ASSERT_TRUE(doc->GetConnection()->GetConnection()->RunNative(
            ("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<" + std::to_string(times) +
             ") INSERT INTO Log(" + columns + ",Comment) SELECT " + columns +
             ",'flight ' || (i+1) FROM Log, n WHERE Log.Id=(SELECT MIN(Id) FROM Log)")
                .c_str()));
    }

    long AddPerson(const char* name)
    {
        // The name goes into the SQL text as it is, so it must not contain an apostrophe.
        Exec(wxString::Format("INSERT INTO Person(Name,IsChanged,IsActive,Flags) VALUES('%s',1,1,0)", name));
        return LastId("Person");
    }
    long AddType(const char* name, int category)
    {
        Exec(wxString::Format("INSERT INTO Type(Name,IsChanged,IsActive,Category,Class,Engine,Weight,Crew,Operation) "
                              "VALUES('%s',1,1,%d,0,0,0,0,0)",
                              name, category));
        return LastId("Type");
    }
    long AddAircraft(const char* tail, long typeId)
    {
        Exec(wxString::Format("INSERT INTO Aircraft(TailNumber,IsChanged,IsActive,TypeId,CostInputType,CostPerHour,"
                              "CostPerFlight,HasLog) VALUES('%s',1,1,%ld,0,0,0,0)",
                              tail, typeId));
        return LastId("Aircraft");
    }
    long AddAirfield(const char* name, const char* icao, const char* iata, double lat, double lon)
    {
        const auto code = [](const char* c) { return *c ? CString("'") + c + "'" : CString("NULL"); };
        // 0 stands for no position, so an airfield on the equator or the zero meridian cannot be
        // made. FromCDouble writes a decimal point in any locale, where a comma would split the
        // value in the SQL list.
        const auto coord = [](double v) { return v == 0 ? CString("NULL") : wxString::FromCDouble(v); };
        Exec(wxString::Format("INSERT INTO Airfield(Name,IsChanged,IsActive,IcaoCode,IataCode,Country,Latitude,"
                              "Longitude) VALUES('%s',1,1,%s,%s,'DE',%s,%s)",
                              name, code(icao), code(iata), coord(lat), coord(lon)));
        return LastId("Airfield");
    }
    // Gives an aircraft an aircraft log from a date on (inputType: 0 take-off
    // and landing times, 1 minutes, 2 decimal).
    void KeepAircraftLog(long aircraftId, const char* fromDate, int inputType = 0)
    {
        // The date goes in as month/day/year: "6/1/2024" is 1 June.
        Exec(wxString::Format("UPDATE Aircraft SET HasLog=1,AutoLogDate=#%s#,FlightTimeInputType=%d WHERE Id=%ld",
                              fromDate, inputType, aircraftId));
        // The row was changed by SQL, past the collection, which has to read again to know of the
        // log.
        doc->GetAircraftData()->Requery();
    }

    // Changes the settings row by SQL and reads it again.
    void Configure(const CString& assignments)
    {
        Exec("UPDATE Settings SET " + assignments);
        doc->GetSettings()->Load(Connection());
    }

    LogValues Flight(int month = 6, int day = 1)
    {
        LogValues v;
        v.date = COleDateTime(2024, month, day, 0, 0, 0);
        v.aircraftId = sep;
        v.pilotId = anna;
        return v;
    }

    // Stores a new entry through the collection; the collection owns it.
    CLog* Store(const LogValues& values)
    {
        // Null asks for a new entry. A failed store is reported but does not stop the test, and
        // the result is then null.
        CLog* entry = nullptr;
        bool written = false;
        EXPECT_TRUE(values.AddOrUpdate(doc->GetLogData(), &entry, &written));
        EXPECT_TRUE(written);
        return entry;
    }

    long anna = -1, bert = -1, carl = -1, dora = -1;
    long sepType = -1, gliderType = -1, sep = -1, glider = -1;
    long fra = -1, muc = -1, nowhere = -1;
};
