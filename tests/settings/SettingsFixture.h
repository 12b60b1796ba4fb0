// Shared fixture of the settings and filter tests: a real logbook in a
// private temporary folder, opened into a document the data model reaches,
// a configuration file of its own, and message boxes answered by the test.
#pragma once

#include "core/config/KxConfig.h"
#include "core/db/KxDb.h"
#include "core/text/Translator.h"
#include "model/AppAccess.h"
#include "model/QuillavenDoc.h"
#include "settings/ConfigConnection.h"
#include "settings/SettingsHost.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>

class SettingsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        config = std::make_unique<CKxConfig>();
        config->Init(CKxConfig::ModeFile, 4, false, wxString::FromUTF8(dir.File("Quillaven.config")));
        // The program's store, as the application connects it.
        QvConnectConfig(config.get());
        CTranslator::SetLanguage(CTranslator::English);
        CQvSettingsHost host;
        host.databaseFolder = [this] { return wxString::FromUTF8(dir.Path()); };
        host.tempFolder = host.databaseFolder;
        QvSettingsHost() = host;
        doc = std::make_unique<CQuillavenDoc>();
        QvApp::SetDocument(doc.get());
    }

    void TearDown() override
    {
        QvStopAppLog(); // a test may have switched the log on
        QvApp::SetDocument(nullptr);
        doc.reset();
        QvSettingsHost() = CQvSettingsHost();
        QvConnectConfig(nullptr);
        config.reset();
        CTranslator::SetLanguage(CTranslator::German);
    }

    // Creates the logbook file and opens it; withRow stores a settings row.
    void OpenLogbook(bool withRow = true)
    {
        path = wxString::FromUTF8(dir.File("Logbook.mdb"));
        ASSERT_TRUE(CQuillavenDoc::CreateDatabase(path));
        ASSERT_TRUE(QvOpenDatabase(doc.get(), path));
        if (withRow)
        {
            CSettings* s = doc->GetSettings();
            ASSERT_TRUE(s->Save(Connection()));
            s->Load(Connection());
        }
    }

    CKxDbConnection* Connection() { return doc->GetConnection(); }
    void Exec(const CString& sql) { ASSERT_TRUE(CKxDbCommand::ExecuteDirect(Connection(), sql)) << sql; }

    // The first column of the first row as text ("<none>", "<null>").
    CString Value(const CString& sql)
    {
        CKxDbCommand cmd(Connection(), sql);
        CKxDbRecordset* rs = cmd.ExecuteWithResult();
        if (!rs->HasRecord())
            return "<none>";
        if (rs->GetValue(0).vt == VT_NULL)
            return "<null>";
        CString text;
        rs->FillValueString(0, text);
        return text;
    }

    long Count(const CString& sql)
    {
        long n = -1;
        Value(sql).ToLong(&n);
        return n;
    }

    TempDir dir;
    CString path;
    std::unique_ptr<CKxConfig> config;
    std::unique_ptr<CQuillavenDoc> doc;
    MessageBoxRecorder boxes;
};
