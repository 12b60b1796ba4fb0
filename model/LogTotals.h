// The totals of the flights kept in memory while the logbook file holds the
// same rows: per year, and each flight's terms on a big logbook. After a
// write of this connection only the years it touched are read again (the
// database layer's change tracking notes them); a write by another
// connection, a change of the file's tables or a connection that cannot
// record its writes has everything read anew.
#pragma once

#include "core/db/KxDbTracking.h"
#include "platform/Types.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class CKxDbConnection;
class CLogData;

// The year a flight counts in when its take-off has none.
constexpr int64_t kLogNoYear = -1000001;
// The year of a flight as a SQL term (never NULL).
extern const char* const kLogYearTerm;

class CLogTotals
{
public:
    using Totals = std::vector<int64_t>;
    using TotalsByYear = std::map<int64_t, Totals>;

    // The one kept for the program (every list reads through it).
    static CLogTotals& Kept();

    CLogTotals();
    ~CLogTotals();
    CLogTotals(const CLogTotals&) = delete;
    CLogTotals& operator=(const CLogTotals&) = delete;

    // The totals per year of the flights that pass the condition (empty for
    // all): select is "SELECT <year>,<totals> FROM <tables>". Throws the
    // database layer's text on a failing statement.
    TotalsByYear Read(CKxDbConnection* connection, const CString& select, const CString& condition);

    // Where a connection's file stands for the kept totals: its opening,
    // the commits of other connections and its own noted writes. Unknown
    // inside a transaction.
    struct Stand
    {
        KxDbTrackState stamp;
        int64_t seq = -1;
    };
    static Stand StandOf(CKxDbConnection* connection);
    // Whether Read answers these totals from memory, reading again at most
    // the years written since (not every flight).
    bool Holds(CKxDbConnection* connection, const CString& select, const CString& condition);
    // Keeps totals of the same select and condition read on another
    // connection of the file while this connection stood at stand: kept
    // only when it stands there still (nothing written in between), so that
    // they are those Read would have read. True when kept.
    bool Keep(CKxDbConnection* connection, const Stand& stand, const CString& select, const CString& condition,
              TotalsByYear years);

    // The sums of the terms over the listed flights (ids), from each
    // flight's terms kept in memory: select is "SELECT Log.Id,<year>,<terms>
    // FROM <tables>". The kept terms follow the file: after this
    // connection's writes only the years they touched are read again, after
    // any other change all of them. False (sums untouched) when they are not
    // kept for this opening and select (see KeepTerms) or cannot be (a
    // connection that cannot record its writes, a transaction open, a term
    // beyond 32 bits). Throws the database layer's text.
    bool SumListed(CKxDbConnection* connection, const CString& select, const std::vector<long>& ids,
                   std::vector<int64_t>& sums);

    // Decides once per opening of the file and select whether each
    // flight's terms are kept. They are kept for a logbook of at least
    // keepFrom flights: below that a scan of every flight is quick, and the
    // memory is better left free. Nothing is read here: ReadAhead reads
    // them in time that is free anyway, or the first list that sums them
    // does. True when it has just decided to keep them.
    bool KeepTerms(CKxDbConnection* connection, const CString& select, int64_t keepFrom);

    // Whether the terms are to be kept for this opening of the connection's
    // file (KeepTerms decided so, and nothing showed they cannot be).
    bool KeepsTerms(CKxDbConnection* connection);

    // Reads the terms decided on, a part at a time, until the moment given
    // (a few rows at least); the next call goes on where this one stopped
    // while the file holds the same rows. True when nothing is left to
    // read (also when no terms are kept, or cannot be). Throws the database
    // layer's text.
    bool ReadAhead(CKxDbConnection* connection, std::chrono::steady_clock::time_point until);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// On a big logbook (its flights' terms kept for the sums of a filter),
// reads ahead what the first filter and the first sort by a name need, a
// part at a time until the moment given: for time that is free anyway (the
// start's splash). True when nothing is left to read. Throws the database
// layer's text.
bool QvReadLogAhead(CLogData* logs, std::chrono::steady_clock::time_point until);
