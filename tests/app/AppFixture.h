// Shared fixture of the application tests: a private folder with a real
// logbook file, the program's configuration store in file mode connected as
// the main store, a document the data model reaches through QvApp, and
// message boxes recorded instead of shown.
#pragma once

#include "app/QuillavenApp.h"
#include "model/QuillavenDoc.h"
#include "core/config/KxConfig.h"
#include "core/db/KxDb.h"
#include "core/text/Translator.h"
#include "model/AppAccess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

class AppFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CTranslator::SetLanguage(1);
        path = wxString::FromUTF8(dir.File("Logbook.mdb"));
        ASSERT_TRUE(CQuillavenDoc::CreateDatabase(path));
        config = std::make_unique<CKxConfig>();
        config->Init(CKxConfig::ModeFile, 0, false, ConfigPath());
        CQuillavenApp::ConnectConfig(config.get());
        doc = std::make_unique<CQuillavenDoc>();
        QvApp::SetDocument(doc.get());
    }

    void TearDown() override
    {
        doc.reset();
        QvApp::SetDocument(nullptr);
        CQuillavenApp::ConnectConfig(nullptr);
        CTranslator::SetLanguage(0);
    }

    wxString ConfigPath() const { return wxString::FromUTF8(dir.File("Quillaven.config")); }

    // Runs statements on a connection of its own (the document's stays as it is).
    static void ExecOn(const wxString& file, std::initializer_list<const char*> statements)
    {
        CKxDbConnection connection;
        CString error;
        ASSERT_TRUE(connection.Open(CQuillavenDoc::ConnectionStringOf(file), error)) << error;
        for (const char* sql : statements)
            ASSERT_TRUE(CKxDbCommand::ExecuteDirect(&connection, sql)) << sql;
    }
    // The first column of the first row as text ("<none>" without a row).
    static CString ValueOn(const wxString& file, const CString& sql)
    {
        CKxDbConnection connection;
        CString error;
        if (!connection.Open(CQuillavenDoc::ConnectionStringOf(file), error))
            return "<no file>";
        CKxDbCommand cmd(&connection, sql);
        CKxDbRecordset* rs = cmd.ExecuteWithResult();
        if (!rs->HasRecord())
            return "<none>";
        CString text;
        rs->FillValueString(0, text);
        return text;
    }

    static std::string ReadBytes(const wxString& file)
    {
        std::ifstream in(std::string(file.utf8_str()), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // A settings row (modules as given) and a small logbook: one type,
    // aircraft and pilot, two airfields, flights on the given take-off
    // times (all marked changed).
    void Seed(int activeModules, bool costActive, std::initializer_list<const char*> takeOffTimes)
    {
        CSettings settings;
        CKxDbConnection connection;
        CString error;
        ASSERT_TRUE(connection.Open(CQuillavenDoc::ConnectionStringOf(path), error)) << error;
        ASSERT_TRUE(settings.Save(&connection));
        ASSERT_TRUE(CKxDbCommand::ExecuteDirect(&connection,
                                                wxString::Format("UPDATE Settings SET IsCostActive=%d,ActiveModules=%d",
                                                                 costActive ? 1 : 0, activeModules)));
        const char* rows[] = {
            "INSERT INTO Type(Name,IsChanged,IsActive,Category,Class,Engine,Weight,Crew,Operation) "
            "VALUES('C172',1,1,0,0,0,0,0,0)",
            "INSERT INTO Aircraft(TailNumber,IsChanged,IsActive,TypeId,CostInputType,CostPerHour,CostPerFlight,HasLog) "
            "VALUES('D-EABC',1,1,1,0,0,0,1)",
            "INSERT INTO Person(Name,IsChanged,IsActive,Flags) VALUES('Pilot',1,1,1)",
            "INSERT INTO Airfield(Name,IsChanged,IsActive,IcaoCode,Country,Latitude,Longitude) "
            "VALUES('Egelsbach',1,1,'EDFE','DE',49.96,8.64)",
            "INSERT INTO Airfield(Name,IsChanged,IsActive,IcaoCode,Country,Latitude,Longitude) "
            "VALUES('Mainz',1,1,'EDFZ','DE',49.97,8.15)",
        };
        for (const char* sql : rows)
            ASSERT_TRUE(CKxDbCommand::ExecuteDirect(&connection, sql)) << sql;
        for (const char* when : takeOffTimes)
        {
            const CString sql = wxString::Format(
                "INSERT INTO Log(IsChanged,Flags,AircraftId,PilotId,PaxCount,FlightAs,IsPilotFlying,AirfieldFromId,"
                "AirfieldToId,Distance,TakeOffTime,FlightDuration,FlightTime,OffBlockTime,BlockDuration,Landings,"
                "TakeOffType,IsOver100km,FlightTimeIfr,FlightTimeIfrAct,FlightTimeIfrSim,FlightTimeNight,LandingsNight,"
                "CostInputType,ApproachesIls,ApproachesLoc,ApproachesVor,ApproachesNdb,ApproachesGps,ApproachesPar,"
                "AirtowType,Comment) VALUES(1,0,1,1,0,0,1,1,2,17,#%s#,60,60,#%s#,70,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,"
                "'flight')",
                when, when);
            ASSERT_TRUE(CKxDbCommand::ExecuteDirect(&connection, sql)) << sql;
        }
    }

    TempDir dir;
    wxString path;
    std::unique_ptr<CKxConfig> config;
    std::unique_ptr<CQuillavenDoc> doc;
};
