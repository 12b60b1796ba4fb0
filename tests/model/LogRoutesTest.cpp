#include "LogFixture.h"

#include "model/Cost.h"

class LogRoutesTest : public LogFixture
{
protected:
    // An entry with a flight cost between the two airfields.
    long Flight(long from, long to)
    {
        LogValues v = LogFixture::Flight();
        v.fromId = from;
        v.toId = to;
        v.costInputType = 2;
        v.perHour = 6000;
        return Store(v)->GetId();
    }
    CString CostComment(long logId)
    {
        return Value(wxString::Format("SELECT Cost.Comment FROM Cost INNER JOIN Log ON Log.CostId=Cost.Id WHERE "
                                      "Log.Id=%ld",
                                      logId));
    }
    CString Distance(long logId) { return Value(wxString::Format("SELECT Distance FROM Log WHERE Id=%ld", logId)); }
};

TEST_F(LogRoutesTest, CostCommentsFollowRenamedAirfields)
{
    const long a = Flight(fra, muc);
    const long b = Flight(muc, nowhere);
    const long c = Flight(fra, -1);
    const long plain = Store(LogFixture::Flight())->GetId(); // no cost
    Exec(wxString::Format("UPDATE Airfield SET Name='Frankfurt/Main' WHERE Id=%ld", fra));
    Exec(wxString::Format("UPDATE Airfield SET Name='Munich' WHERE Id=%ld", muc));
    doc->GetAirfieldData()->Clear();

    // One airfield: only its flights.
    EXPECT_TRUE(doc->UpdateCostComments(fra));
    EXPECT_EQ("Frankfurt/Main-Munich", CostComment(a));
    EXPECT_EQ("Muenchen-Wiese", CostComment(b));
    EXPECT_EQ("Flug", CostComment(c));

    // All flights; a cost cached in its collection is changed there too.
    doc->GetCostData()->Requery();
    auto* cached = doc->GetCostData()->GetById(Count(wxString::Format("SELECT CostId FROM Log WHERE Id=%ld", b)));
    ASSERT_NE(nullptr, cached);
    EXPECT_TRUE(doc->UpdateCostComments(-1));
    EXPECT_EQ("Munich-Wiese", CostComment(b));
    EXPECT_EQ("Munich-Wiese", cached->GetComment());
    EXPECT_EQ("<none>", CostComment(plain));

    // A flight whose own comment equals the route text still gets it.
    Exec(wxString::Format("UPDATE Log SET Comment='Frankfurt/Main-Munich' WHERE Id=%ld", a));
    Exec(wxString::Format("UPDATE Cost SET Comment='old' WHERE Id=(SELECT CostId FROM Log WHERE Id=%ld)", a));
    EXPECT_TRUE(doc->UpdateCostComments(fra));
    EXPECT_EQ("Frankfurt/Main-Munich", CostComment(a));

    // A refused write ends the pass with false.
    Exec("CREATE TRIGGER KeepComment BEFORE UPDATE ON Cost BEGIN SELECT RAISE(ABORT,'kept'); END");
    Exec(wxString::Format("UPDATE Airfield SET Name='Rhein-Main' WHERE Id=%ld", fra));
    doc->GetAirfieldData()->Clear();
    doc->GetCostData()->Clear();
    EXPECT_FALSE(doc->UpdateCostComments(fra));
}

TEST_F(LogRoutesTest, DistancesFollowMovedAirfields)
{
    const long a = Flight(fra, muc);
    const long b = Flight(nowhere, muc);
    const long c = Flight(fra, -1);
    Exec("UPDATE Log SET Distance=0");
    EXPECT_TRUE(doc->UpdateLogDistances(-1));
    EXPECT_EQ("161", Distance(a));
    EXPECT_EQ("0", Distance(b));
    EXPECT_EQ("0", Distance(c));

    // The meadow gets a position near Munich: only its flights change, and
    // a cached entry is changed in its collection too.
    doc->GetLogData()->Requery();
    CLog* cached = doc->GetLogData()->GetById(b);
    Exec(wxString::Format("UPDATE Airfield SET Latitude=48.0,Longitude=11.7861 WHERE Id=%ld", nowhere));
    doc->GetAirfieldData()->Clear();
    EXPECT_TRUE(doc->UpdateLogDistances(nowhere));
    EXPECT_EQ("21", Distance(b));
    EXPECT_EQ(21, cached->GetDistance());

    // It loses its position again: its flights with a distance go back to 0.
    Exec(wxString::Format("UPDATE Airfield SET Latitude=NULL,Longitude=NULL WHERE Id=%ld", nowhere));
    doc->GetAirfieldData()->Clear();
    EXPECT_TRUE(doc->UpdateLogDistances(nowhere));
    EXPECT_EQ("0", Distance(b));
    EXPECT_EQ("161", Distance(a));

    // One refused write makes the pass answer false, though later writes
    // still happen.
    doc->GetLogData()->Clear();
    Exec("UPDATE Log SET Distance=1");
    Exec(wxString::Format("CREATE TRIGGER KeepDistance BEFORE UPDATE ON Log WHEN OLD.Id=%ld "
                          "BEGIN SELECT RAISE(ABORT,'kept'); END",
                          a));
    EXPECT_FALSE(doc->UpdateLogDistances(-1));
    EXPECT_EQ("1", Distance(a));
    EXPECT_EQ("0", Distance(b));
    EXPECT_EQ("0", Distance(c));
}
