/*
 * Times the person list on 20,000 rows in a temporary database: insert, ordered requery, walks
 * with rows loaded singly, in bulk and already cached, then a filtered requery. The steps share
 * one CPersonData and their order matters, because each walk depends on which rows the step before
 * it left loaded. The document is registered with QvApp for the steps and unregistered before it
 * is destroyed.
 */
#include "bench/Bench.h"

#include "core/db/KxDb.h"
#include "model/AppAccess.h"
#include "model/Person.h"
#include "model/QuillavenDoc.h"

#include <wx/filefn.h>
#include <wx/filename.h>

#include <chrono>
#include <cstdio>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}
} // namespace

void RunPersonsBench()
{
    constexpr int kPersons = 20000;
    std::printf("Persons\n");

    const wxString folder = wxFileName::CreateTempFileName("qvbench");
    // CreateTempFileName creates an empty file, which must go before a folder can take its name.
    wxRemoveFile(folder);
    if (!wxMkdir(folder, 0700))
        return;
    const wxString path = folder + "/Persons.mdb";
    if (!CQuillavenDoc::CreateDatabase(path))
    {
        std::printf("  cannot create the logbook\n");
        return;
    }
    {
        CQuillavenDoc doc;
        CString error;
        if (!doc.GetConnection()->Open(CQuillavenDoc::ConnectionStringOf(path), error))
        {
            std::printf("  cannot open the logbook\n");
            return;
        }
        QvApp::SetDocument(&doc);
        CPersonData& persons = *doc.GetPersonData();

        auto start = Clock::now();
        {
            // One savepoint spans the loop, so the rows are not committed one by one, which would
            // dominate the figure.
            CKxDbSavepoint savepoint(doc.GetConnection());
            CKxDbCommand cmd(doc.GetConnection());
            // 7919 shares no factor with 20000, so each number comes up once but out of order (0,
            // 7919, 15838, 3757, ...), leaving real sorting for the requery by name.
            for (int i = 0; i < kPersons; ++i)
                cmd.ExecuteSql(wxString::Format("INSERT INTO Person(Name,IsChanged,IsActive,Flags,Comment) "
                                                "VALUES('Person %05d',1,%d,%d,NULL)",
                                                (i * 7919) % kPersons, i % 5 ? 1 : 0, i % 32));
            savepoint.Release();
        }
        std::printf("  insert %d rows in one store: %.1f ms\n", kPersons, MillisecondsSince(start));

        start = Clock::now();
        persons.Requery();
        std::printf("  requery (ordered ids by name): %.1f ms, %d rows\n", MillisecondsSince(start),
                    persons.GetCount());

        start = Clock::now();
        long flags = 0;
        for (int row = 0; row < persons.GetCount(); ++row)
            flags += persons.GetAt(row)->GetFlags();
        std::printf("  first walk through all rows (each loaded by itself): %.1f ms\n", MillisecondsSince(start));

        // As a list view loads the rows it shows: in bulk, then walked.
        std::vector<double> bulkWalks;
        for (int run = 0; run < 5; ++run)
        {
            // Done before the clock starts, so its cost stays out of the bulk figure.
            persons.Requery();
            start = Clock::now();
            persons.LoadRows(0, persons.GetCount() - 1);
            for (int row = 0; row < persons.GetCount(); ++row)
                flags += persons.GetAt(row)->GetFlags();
            bulkWalks.push_back(MillisecondsSince(start));
        }
        std::printf("  first walk through all rows (rows in bulk; median of 5): %.1f ms\n", QvMedian(bulkWalks));

        // No requery since the last bulk run, so its rows are still loaded.
        start = Clock::now();
        for (int row = 0; row < persons.GetCount(); ++row)
            flags += persons.GetAt(row)->GetFlags();
        std::printf("  second walk (cached): %.1f ms\n", MillisecondsSince(start));

        CPersonFilter filter;
        filter.SetValues(1, 0, -1, 1, -1, -1);
        start = Clock::now();
        persons.SetFilter(&filter);
        std::printf("  filtered requery (active crew, no students): %.1f ms, %d rows\n", MillisecondsSince(start),
                    persons.GetCount());
        // The list was given the address of a local, so the filter is taken off before that goes
        // out of scope.
        persons.SetFilter(nullptr);
        QvApp::SetDocument(nullptr);
        // Uses the sum so the compiler cannot drop the walks; the inserted flags are 0 to 31, so
        // nothing is printed.
        if (flags < 0)
            std::printf("\n");
    }
    // Runs after the inner block has destroyed the document, so the database is no longer in use
    // by it.
    wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
}

QV_BENCH(persons)
{
    (void)workFolder;
    RunPersonsBench();
}
