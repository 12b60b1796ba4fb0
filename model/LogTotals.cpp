#include "model/LogTotals.h"

#include "core/base/KxAscending.h"
#include "core/db/KxDb.h"
#include "core/db/KxDbTracking.h"
#include "model/Log.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <mutex>

const char* const kLogYearTerm = "IIF(YEAR(Log.TakeOffTime) IS NULL,-1000001,YEAR(Log.TakeOffTime))";

namespace {
using Totals = CLogTotals::Totals;
using TotalsByYear = CLogTotals::TotalsByYear;

// The mark of a write that can change the totals of every year.
constexpr int64_t kAllYears = -1000000;

// The writes that touch the flights' totals: the year of every flight
// stored, changed or deleted, and of a flight whose passengers changed; a
// changed or deleted aircraft or type touches every year. Marking rows as
// exported (IsChanged, ForeignId) touches nothing.
CKxDbChangeTracker& Tracker()
{
    static CKxDbChangeTracker tracker(
        "qv_log",
        {{"Log", "IFNULL(YEAR({row}.TakeOffTime),-1000001)", "", true},
         {"LogPax", "IFNULL(YEAR(Log.TakeOffTime),-1000001)", ",Log WHERE Log.Id={row}.LogId", true},
         {"Aircraft", "-1000000", "", false},
         {"Type", "-1000000", "", false}},
        {"Id", "IsChanged", "ForeignId"});
    return tracker;
}

// The flights whose year is one of these.
CString YearsCondition(const std::vector<int64_t>& years)
{
    CString list;
    for (int64_t year : years)
        list << (list.empty() ? "" : ",") << wxString::Format("%lld", static_cast<long long>(year));
    return CString(kLogYearTerm) + " IN (" + list + ")";
}

// The totals of the flights per year, kept per statement and condition
// while the file holds the same rows. After a write of this connection only
// the years it touched are summed again; a write by another connection, a
// change of the file's tables or a connection that cannot record its writes
// has everything summed anew.
class CYearTotalsMemo
{
public:
    // The totals per year of the flights that pass the condition (empty for
    // all): select is "SELECT <year>,<totals> FROM <tables>". Throws the
    // database layer's text on a failing statement.
    TotalsByYear Read(CKxDbConnection* connection, const CString& select, const CString& condition)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        int64_t seq = 0;
        const KxDbTrackState stamp = Tracker().Now(connection, seq);
        // Within a transaction what is read may still be rolled back: it is
        // not kept.
        if (!stamp.IsKnown())
            return Query(connection, select, condition);

        auto it = std::find_if(m_entries.begin(), m_entries.end(),
                               [&](const Entry& e) {
                                   return e.stamp.serial == stamp.serial && e.select == select &&
                                          e.condition == condition;
                               });
        if (it != m_entries.end() && it->stamp == stamp && seq >= 0)
        {
            // The entry used last goes last: the oldest is given up first.
            std::rotate(it, it + 1, m_entries.end());
            it = m_entries.end() - 1;
            if (it->seq == seq)
                return it->years;
            std::vector<int64_t> touched;
            if (Tracker().TouchedSince(connection, it->seq, touched) && touched.empty())
            {
                // A passenger row of no flight: no year changed.
                it->seq = seq;
                return it->years;
            }
            if (!touched.empty() && std::find(touched.begin(), touched.end(), kAllYears) == touched.end())
            {
                CString where = YearsCondition(touched);
                if (!condition.empty())
                    where = "(" + condition + ") AND " + where;
                TotalsByYear fresh = Query(connection, select, where);
                for (int64_t year : touched)
                    it->years.erase(year);
                for (auto& [year, totals] : fresh)
                    it->years[year] = totals;
                it->seq = seq;
                return it->years;
            }
        }
        if (it != m_entries.end())
            m_entries.erase(it);
        TotalsByYear years = Query(connection, select, condition);
        if (seq >= 0)
        {
            if (m_entries.size() >= 8)
                m_entries.erase(m_entries.begin());
            m_entries.push_back({stamp, seq, select, condition, years});
        }
        return years;
    }

    // Whether Read answers from an entry, reading again at most the years
    // written since.
    bool Holds(CKxDbConnection* connection, const CString& select, const CString& condition)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        int64_t seq = 0;
        const KxDbTrackState stamp = Tracker().Now(connection, seq);
        if (!stamp.IsKnown() || seq < 0)
            return false;
        const auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) {
            return e.stamp == stamp && e.select == select && e.condition == condition;
        });
        if (it == m_entries.end())
            return false;
        if (it->seq == seq)
            return true;
        std::vector<int64_t> touched;
        return Tracker().TouchedSince(connection, it->seq, touched) &&
               std::find(touched.begin(), touched.end(), kAllYears) == touched.end();
    }

    // Keeps totals read elsewhere while the connection stood at stamp and
    // seq, when it stands there still.
    bool Keep(CKxDbConnection* connection, const KxDbTrackState& at, int64_t atSeq, const CString& select,
              const CString& condition, TotalsByYear years)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        int64_t seq = 0;
        const KxDbTrackState stamp = Tracker().Now(connection, seq);
        if (!stamp.IsKnown() || seq < 0 || stamp != at || seq != atSeq)
            return false;
        m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                       [&](const Entry& e) {
                                           return e.stamp.serial == stamp.serial && e.select == select &&
                                                  e.condition == condition;
                                       }),
                        m_entries.end());
        if (m_entries.size() >= 8)
            m_entries.erase(m_entries.begin());
        m_entries.push_back({stamp, seq, select, condition, std::move(years)});
        return true;
    }

    // The sums of the terms over the listed flights (ids), from each
    // flight's terms kept in memory: select is "SELECT Log.Id,<year>,<terms>
    // FROM <tables>". The kept terms follow the file: after this
    // connection's writes only the years they touched are read again, after
    // any other change all of them. False (sums untouched) when they are not
    // kept for this opening and select (see KeepTerms) or cannot be (a
    // connection that cannot record its writes, a transaction open, a term
    // beyond 32 bits). Throws the database layer's text.
    bool SumListed(CKxDbConnection* connection, const CString& select, const std::vector<long>& ids,
                   std::vector<int64_t>& sums)
    {
        KxDbConnectionRef session = connection ? connection->GetConnection() : nullptr;
        std::lock_guard<std::mutex> guard(m_lock);
        if (!session || !m_termsWanted.keep || m_termsWanted.serial != session->Serial() ||
            m_termsWanted.select != select)
            return false;
        FlightTerms* terms = CurrentTerms(connection, select);
        if (!terms)
            return false;
        sums.assign(terms->width, 0);
        for (long id : ids)
        {
            const int32_t* values = terms->Find(id);
            if (!values)
                continue; // a flight the join leaves out
            for (size_t k = 0; k < terms->width; ++k)
                sums[k] += values[k];
        }
        return true;
    }

    // Decides once per opening of the file and select whether each
    // flight's terms are kept (read by ReadAhead, or by the first list that
    // sums them). They are kept for a logbook of at least keepFrom flights:
    // below that a scan of every flight is quick, and the memory is better
    // left free. True when it has just decided to keep them.
    bool KeepTerms(CKxDbConnection* connection, const CString& select, int64_t keepFrom)
    {
        KxDbConnectionRef session = connection ? connection->GetConnection() : nullptr;
        std::lock_guard<std::mutex> guard(m_lock);
        if (!session || !session->Serial() ||
            (m_termsWanted.serial == session->Serial() && m_termsWanted.select == select))
            return false;
        m_termsWanted = {session->Serial(), select,
                         keepFrom <= 0 ||
                             CKxDbChangeTracker::ReadInteger(connection, "SELECT COUNT(*) FROM Log", 0) >= keepFrom};
        m_terms.Clear();
        m_pending.Clear();
        return m_termsWanted.keep;
    }

    bool KeepsTerms(CKxDbConnection* connection)
    {
        KxDbConnectionRef session = connection ? connection->GetConnection() : nullptr;
        std::lock_guard<std::mutex> guard(m_lock);
        return session && m_termsWanted.keep && m_termsWanted.serial == session->Serial();
    }

    // Reads the terms KeepTerms decided to keep, a part at a time, until
    // the moment given (at least a few rows each call); what is read stays
    // for the next call while the file holds the same rows. True when
    // nothing is left to read (also when nothing is to be kept). Throws the
    // database layer's text.
    bool ReadAhead(CKxDbConnection* connection, std::chrono::steady_clock::time_point until)
    {
        KxDbConnectionRef session = connection ? connection->GetConnection() : nullptr;
        std::lock_guard<std::mutex> guard(m_lock);
        if (!session || !m_termsWanted.keep || m_termsWanted.serial != session->Serial())
            return true;
        int64_t seq = 0;
        const KxDbTrackState stamp = Tracker().Now(connection, seq);
        // Within a transaction what is read may still be rolled back.
        if (!stamp.IsKnown())
            return false;
        if (!stamp.tracked || seq < 0)
            return true;
        const CString& select = m_termsWanted.select;
        if (m_terms.stamp == stamp && m_terms.seq == seq && m_terms.select == select)
            return true;
        return ContinueTerms(connection, select, stamp, seq, until) != Reading::TimeUp;
    }

private:
    struct Entry
    {
        KxDbTrackState stamp;
        int64_t seq;
        CString select;
        CString condition;
        TotalsByYear years;
    };

    static TotalsByYear Query(CKxDbConnection* connection, const CString& select, const CString& condition)
    {
        CString sql = select;
        if (!condition.empty())
            sql << " WHERE " << condition;
        sql << " GROUP BY 1";
        TotalsByYear years;
        CKxDbCommand cmd(connection);
        for (CKxDbRecordset* rs = cmd.ExecuteWithResultSql(sql); rs->HasRecord(); rs->MoveNext())
        {
            long year = kLogNoYear;
            rs->FillValueLong(0, year, kLogNoYear);
            Totals& totals = years[year];
            totals.assign(static_cast<size_t>(std::max(rs->GetColumnCount() - 1, 0)), 0);
            for (int k = 0; k + 1 < rs->GetColumnCount(); ++k)
            {
                long value = 0;
                rs->FillValueLong(k + 1, value, 0);
                totals[static_cast<size_t>(k)] = value;
            }
        }
        return years;
    }

    // Each flight's year and terms, by id.
    struct FlightTerms
    {
        KxDbTrackState stamp;
        int64_t seq = -1;
        CString select;
        // The flights the file held when the reading began (room made).
        size_t expected = 0;
        size_t width = 0;
        std::vector<int32_t> ids; // ascending
        std::vector<int32_t> years;
        std::vector<int32_t> values; // width per flight, in id order

        const int32_t* Find(long id) const
        {
            const auto it = KxFindAscending(ids.begin(), ids.end(), id, [](int32_t v) { return static_cast<long>(v); });
            return it == ids.end() ? nullptr : values.data() + static_cast<size_t>(it - ids.begin()) * width;
        }
        void Reserve(size_t flights)
        {
            ids.reserve(flights);
            years.reserve(flights);
            values.reserve(flights * width);
        }
        // Appends the flight at place of another set of the same width.
        void Append(const FlightTerms& from, size_t place)
        {
            ids.push_back(from.ids[place]);
            years.push_back(from.years[place]);
            values.insert(values.end(), from.values.begin() + static_cast<ptrdiff_t>(place * width),
                          from.values.begin() + static_cast<ptrdiff_t>((place + 1) * width));
        }
        void Clear()
        {
            *this = FlightTerms();
        }
    };

    // The kept terms brought up to the file's present rows, or null.
    FlightTerms* CurrentTerms(CKxDbConnection* connection, const CString& select)
    {
        int64_t seq = 0;
        const KxDbTrackState stamp = Tracker().Now(connection, seq);
        if (!stamp.IsKnown())
            return nullptr;
        if (!stamp.tracked || seq < 0)
        {
            m_terms.Clear();
            return nullptr;
        }
        FlightTerms& terms = m_terms;
        if (terms.stamp == stamp && terms.select == select && terms.seq == seq)
            return &terms;
        std::vector<int64_t> touched;
        if (terms.stamp == stamp && terms.select == select && Tracker().TouchedSince(connection, terms.seq, touched) &&
            std::find(touched.begin(), touched.end(), kAllYears) == touched.end())
        {
            if (!touched.empty() && !ReadTouchedTerms(connection, touched))
            {
                m_terms.Clear();
                m_termsWanted.keep = false;
                return nullptr;
            }
            terms.seq = seq;
            return &terms;
        }
        m_terms.Clear();
        // What was read ahead is read on to the end.
        if (ContinueTerms(connection, select, stamp, seq, std::chrono::steady_clock::time_point::max()) !=
            Reading::Done)
            return nullptr;
        return &m_terms;
    }

    enum class Reading
    {
        Done, // m_terms holds every flight's terms for the stamp
        TimeUp, // m_pending holds the flights read so far
        NotKept // a term beyond 32 bits: the sums are read from the file
    };

    // Reads the flights after those m_pending holds (all of them when it
    // holds another stamp's or select's) until the moment given; at the end
    // they become the kept terms.
    Reading ContinueTerms(CKxDbConnection* connection, const CString& select, const KxDbTrackState& stamp,
                          int64_t seq, std::chrono::steady_clock::time_point until)
    {
        FlightTerms& pending = m_pending;
        if (pending.stamp != stamp || pending.seq != seq || pending.select != select)
        {
            pending.Clear();
            pending.stamp = stamp;
            pending.seq = seq;
            pending.select = select;
            const int64_t flights = CKxDbChangeTracker::ReadInteger(connection, "SELECT COUNT(*) FROM Log", 0);
            pending.expected = static_cast<size_t>(std::max<int64_t>(flights, 0));
        }
        const CString after =
            pending.ids.empty() ? CString() : wxString::Format("Log.Id>%ld", static_cast<long>(pending.ids.back()));
        const Reading reading = ReadTerms(connection, select, after, pending.expected, pending, until);
        if (reading == Reading::NotKept)
        {
            pending.Clear();
            m_termsWanted.keep = false;
        }
        else if (reading == Reading::Done)
        {
            m_terms = std::move(pending);
            pending.Clear();
        }
        return reading;
    }

    // Appends the rows of the select (under condition when given) to rows,
    // in id order, with room for expected flights, until the moment given
    // (checked every few rows; the rows read stay). NotKept when an id or a
    // term is beyond 32 bits.
    static Reading ReadTerms(CKxDbConnection* connection, const CString& select, const CString& condition,
                             size_t expected, FlightTerms& rows,
                             std::chrono::steady_clock::time_point until = std::chrono::steady_clock::time_point::max())
    {
        CString sql = select;
        if (!condition.empty())
            sql << " WHERE " << condition;
        sql << " ORDER BY Log.Id";
        CKxDbRowReader reader(connection, sql);
        const int columns = reader.ColumnCount();
        const size_t width = columns > 2 ? static_cast<size_t>(columns - 2) : 0;
        if (!rows.ids.empty() && rows.width != width)
            return Reading::NotKept;
        rows.width = width;
        rows.Reserve(expected);
        const auto fits = [](int64_t value) { return value >= INT32_MIN && value <= INT32_MAX; };
        const bool timed = until != std::chrono::steady_clock::time_point::max();
        for (size_t count = 1;; ++count)
        {
            if (timed && count % 64 == 0 && std::chrono::steady_clock::now() >= until)
                return Reading::TimeUp;
            if (!reader.Next())
                break;
            // The year term is never NULL.
            const int64_t id = reader.Integer(0);
            const int64_t year = reader.Integer(1);
            if (id < 0 || !fits(id) || !fits(year))
                return Reading::NotKept;
            rows.ids.push_back(static_cast<int32_t>(id));
            rows.years.push_back(static_cast<int32_t>(year));
            for (int k = 2; k < columns; ++k)
            {
                const int64_t value = reader.Integer(k);
                if (!fits(value))
                    return Reading::NotKept;
                rows.values.push_back(static_cast<int32_t>(value));
            }
        }
        return Reading::Done;
    }

    // Reads the flights of the touched years again into the kept terms.
    bool ReadTouchedTerms(CKxDbConnection* connection, const std::vector<int64_t>& touched)
    {
        FlightTerms& terms = m_terms;
        FlightTerms fresh;
        if (ReadTerms(connection, terms.select, YearsCondition(touched), 0, fresh) != Reading::Done)
            return false;
        if (fresh.width != terms.width)
            return false;
        const auto isTouched = [&](size_t place) {
            return std::find(touched.begin(), touched.end(), terms.years[place]) != touched.end();
        };
        // Mostly the same flights were changed in place: their terms are
        // overwritten where they lie.
        std::vector<size_t> places;
        for (size_t i = 0; i < terms.ids.size(); ++i)
            if (isTouched(i))
                places.push_back(i);
        if (places.size() == fresh.ids.size() &&
            std::equal(places.begin(), places.end(), fresh.ids.begin(),
                       [&](size_t place, int32_t id) { return terms.ids[place] == id; }))
        {
            for (size_t k = 0; k < places.size(); ++k)
            {
                terms.years[places[k]] = fresh.years[k];
                std::copy(fresh.values.begin() + static_cast<ptrdiff_t>(k * terms.width),
                          fresh.values.begin() + static_cast<ptrdiff_t>((k + 1) * terms.width),
                          terms.values.begin() + static_cast<ptrdiff_t>(places[k] * terms.width));
            }
            return true;
        }
        // Else the kept flights of the other years and the fresh ones are
        // merged in id order (a flight can have moved from one year to
        // another; both years are touched then).
        FlightTerms both;
        both.width = terms.width;
        both.Reserve(terms.ids.size() - places.size() + fresh.ids.size());
        size_t a = 0, b = 0;
        for (;;)
        {
            while (a < terms.ids.size() && isTouched(a))
                ++a;
            if (a == terms.ids.size() && b == fresh.ids.size())
                break;
            if (b == fresh.ids.size() || (a < terms.ids.size() && terms.ids[a] < fresh.ids[b]))
                both.Append(terms, a++);
            else
            {
                if (a < terms.ids.size() && terms.ids[a] == fresh.ids[b])
                    ++a;
                both.Append(fresh, b++);
            }
        }
        terms.ids = std::move(both.ids);
        terms.years = std::move(both.years);
        terms.values = std::move(both.values);
        return true;
    }

    std::mutex m_lock;
    std::vector<Entry> m_entries;
    FlightTerms m_terms;
    // The terms read ahead so far, in id order, while not all are read.
    FlightTerms m_pending;
    // Whether the terms are kept for this opening and select.
    struct TermsWanted
    {
        uint64_t serial = 0;
        CString select;
        bool keep = false;
    } m_termsWanted;
};

} // namespace

struct CLogTotals::State
{
    CYearTotalsMemo memo;
};

CLogTotals& CLogTotals::Kept()
{
    static CLogTotals kept;
    return kept;
}

CLogTotals::CLogTotals() : m_state(std::make_unique<State>()) {}

CLogTotals::~CLogTotals() = default;

CLogTotals::TotalsByYear CLogTotals::Read(CKxDbConnection* connection, const CString& select, const CString& condition)
{
    return m_state->memo.Read(connection, select, condition);
}

CLogTotals::Stand CLogTotals::StandOf(CKxDbConnection* connection)
{
    Stand stand;
    stand.stamp = Tracker().Now(connection, stand.seq);
    return stand;
}

bool CLogTotals::Holds(CKxDbConnection* connection, const CString& select, const CString& condition)
{
    return m_state->memo.Holds(connection, select, condition);
}

bool CLogTotals::Keep(CKxDbConnection* connection, const Stand& stand, const CString& select,
                      const CString& condition, TotalsByYear years)
{
    return m_state->memo.Keep(connection, stand.stamp, stand.seq, select, condition, std::move(years));
}

bool CLogTotals::SumListed(CKxDbConnection* connection, const CString& select, const std::vector<long>& ids,
                           std::vector<int64_t>& sums)
{
    return m_state->memo.SumListed(connection, select, ids, sums);
}

bool CLogTotals::KeepTerms(CKxDbConnection* connection, const CString& select, int64_t keepFrom)
{
    return m_state->memo.KeepTerms(connection, select, keepFrom);
}

bool CLogTotals::ReadAhead(CKxDbConnection* connection, std::chrono::steady_clock::time_point until)
{
    return m_state->memo.ReadAhead(connection, until);
}

bool CLogTotals::KeepsTerms(CKxDbConnection* connection)
{
    return m_state->memo.KeepsTerms(connection);
}

bool QvReadLogAhead(CLogData* logs, std::chrono::steady_clock::time_point until)
{
    CKxDbConnection* connection = logs->GetConnection();
    if (!connection->IsOpen() || !CLogTotals::Kept().KeepsTerms(connection))
        return true;
    if (!CLogTotals::Kept().ReadAhead(connection, until))
        return false;
    // The aircraft of every flight in one go, when the time given is not
    // used up yet.
    if (std::chrono::steady_clock::now() < until)
        logs->PrepareSortByName();
    return true;
}
