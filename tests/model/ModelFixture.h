// Shared fixture of the data-model tests: a real logbook file created by the
// document's schema code in a private temporary folder, a document whose
// connection is open on it and which the data model reaches through
// QvApp::GetDocument, and message boxes recorded instead of shown.
#pragma once

#include "core/db/KxDb.h"
#include "core/xml/KxXMLFile.h"
#include "model/AppAccess.h"
#include "model/QuillavenDoc.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

class ModelFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = wxString::FromUTF8(dir.File("Logbook.mdb"));
        ASSERT_TRUE(CQuillavenDoc::CreateDatabase(path));
        doc = std::make_unique<CQuillavenDoc>();
        CString error;
        ASSERT_TRUE(doc->GetConnection()->Open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path + ";", error))
            << error;
        QvApp::SetDocument(doc.get());
        doc->GetSettings()->Load(doc->GetConnection());
    }

    void TearDown() override
    {
        QvApp::SetDocument(nullptr);
        doc.reset();
    }

    CKxDbConnection* Connection() { return doc->GetConnection(); }

    // Runs a statement directly (test set-up and tampering).
    void Exec(const CString& sql) { ASSERT_TRUE(CKxDbCommand::ExecuteDirect(Connection(), sql)) << sql; }

    // The first column of the first row as text ("<none>" without a row,
    // "<null>" for NULL).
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

    // The ids a WHERE condition selects from a table, in id order, as "1,3,4".
    std::string IdsWhere(const std::string& table, const CString& where)
    {
        CString sql = "SELECT Id FROM " + wxString::FromUTF8(table);
        if (!where.empty())
            sql << " WHERE " << where;
        sql << " ORDER BY Id";
        CKxDbCommand cmd(Connection(), sql);
        CKxDbRecordset* rs = cmd.ExecuteWithResult();
        std::string ids;
        while (rs->HasRecord())
        {
            long id = 0;
            rs->FillValueLong(0, id, 0);
            ids += (ids.empty() ? "" : ",") + std::to_string(id);
            rs->MoveNext();
        }
        return ids;
    }

    // The exact bytes one record writes into an exchange file (ISO-8859-1,
    // compact, empty values left out), without the XML declaration.
    std::string ExportItem(CDbEntryBase& record)
    {
        const std::string file = dir.File("item.xml");
        {
            CKxXMLFile xml(1, false, CKxXMLFile::FormatCompact | CKxXMLFile::FormatOmitEmpty);
            EXPECT_TRUE(xml.Open(wxString::FromUTF8(file)));
            record.WriteXml(doc.get(), &xml);
            EXPECT_TRUE(xml.Close());
        }
        std::ifstream in(file, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t end = bytes.find("?>");
        return end == std::string::npos ? bytes : bytes.substr(end + 2);
    }

    TempDir dir;
    CString path;
    std::unique_ptr<CQuillavenDoc> doc;
    MessageBoxRecorder boxes;
};
