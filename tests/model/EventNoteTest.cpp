/*
 * Tests how events and notes are stored, compared, listed and exported, and when an event's
 * reminder falls due. Both kinds go through AddOrUpdate, which creates a record when handed a null
 * pointer and otherwise writes only if something differs; its written flag tells which happened.
 * The tests compare the loaded objects with the raw columns, and call Requery where an answer has
 * to come from the database and not from objects already in memory. Reminders depend on the
 * current day, so a scoped object replaces the program's clock while they are checked.
 */
#include "ModelFixture.h"

#include "model/Event.h"
#include "model/Note.h"
#include "platform/Seams.h"

namespace {
// Fixes the local clock for one test.
class Clock
{
public:
    explicit Clock(const COleDateTime& now)
    {
        // Both clock functions get their own copy of the time, so the caller's value need not live
        // on.
        KxSetClock([now] { return now; }, [now] { return now; });
    }
    // Empty functions take the replacement out again; otherwise later tests would run on the fixed
    // date.
    ~Clock() { KxSetClock({}, {}); }
};
} // namespace

class EventTest : public ModelFixture
{
protected:
    CDbEventData& Data() { return *doc->GetEventData(); }

    // The null pointer asks for a new record. The caller gets a pointer to the stored event, or
    // null if the store failed.
    CDbEvent* Add(const CString& text, const COleDateTime& date, bool notify, int days)
    {
        CDbEvent* event = nullptr;
        bool written = false;
        EXPECT_TRUE(Data().AddOrUpdate(&event, &written, text, date, notify, days));
        EXPECT_TRUE(written);
        return event;
    }
};

// The reminder starts at the event's date less the days before: 20 May less 10 days is 10 May, so
// 9 May 23:59 is too early and 10 May 0:00 is due. It does not lapse, as 1 July shows. The current
// time of day does not count but the event's does: for 20 May 12:00 and 0 days, 20 May 18:00
// counts as 20 May 0:00 and is too early, while 21 May is due.
TEST_F(EventTest, DueReminders)
{
    const struct
    {
        COleDateTime date;
        bool notify;
        int days;
        COleDateTime today;
        bool due;
    } cases[] = {
        {{2024, 5, 20, 0, 0, 0}, true, 10, {2024, 5, 9, 23, 59, 0}, false},
        {{2024, 5, 20, 0, 0, 0}, true, 10, {2024, 5, 10, 0, 0, 0}, true},
        {{2024, 5, 20, 0, 0, 0}, true, 10, {2024, 5, 20, 8, 0, 0}, true},
        {{2024, 5, 20, 0, 0, 0}, true, 10, {2024, 7, 1, 8, 0, 0}, true},
        {{2024, 5, 20, 0, 0, 0}, true, 0, {2024, 5, 19, 8, 0, 0}, false},
        {{2024, 5, 20, 0, 0, 0}, true, 0, {2024, 5, 20, 8, 0, 0}, true},
        {{2024, 5, 20, 0, 0, 0}, false, 10, {2030, 1, 1, 0, 0, 0}, false},
        {{2024, 5, 20, 12, 0, 0}, true, 0, {2024, 5, 20, 18, 0, 0}, false},
        {{2024, 5, 20, 12, 0, 0}, true, 0, {2024, 5, 21, 0, 0, 0}, true},
        {{2024, 3, 5, 0, 0, 0}, true, 10, {2024, 2, 24, 0, 0, 0}, true}, // across a leap day
    };
    Data().Requery();
    for (const auto& c : cases)
    {
        Clock clock(c.today);
        CDbEvent* event = Add("Medical", c.date, c.notify, c.days);
        ASSERT_TRUE(event);
        Data().Requery(); // the check loads the events anew
        EXPECT_EQ(Data().HasDueReminder(), c.due)
            << c.date.FormatIso() << " -" << c.days << " on " << c.today.FormatIso();
        // Each case starts with an empty table; a second "Medical" would be refused by the unique
        // index on the text.
        Exec("DELETE FROM Event");
        Data().Requery();
    }
    EXPECT_FALSE(Data().HasDueReminder());
}

TEST_F(EventTest, StoreReadBackAndNullColumns)
{
    Data().Requery();
    CDbEvent* e = Add("It's due", COleDateTime(2024, 5, 20, 12, 30, 0), false, 7);
    ASSERT_TRUE(e);
    // The 7 days are dropped because no reminder is wanted: 0 in memory, NULL in the row.
    EXPECT_EQ(e->GetNotifyDaysBefore(), 0);
    const long id = e->GetId();
    const CString where = wxString::Format(" FROM Event WHERE Id=%ld", id);
    EXPECT_EQ(Value("SELECT NotifyDaysBefore" + where), "<null>");
    EXPECT_EQ(Value("SELECT ForeignId" + where), "<null>");

    Data().Requery();
    CDbEvent* loaded = Data().GetById(id);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetEvent(), "It's due");
    EXPECT_EQ(loaded->GetDate(), COleDateTime(2024, 5, 20, 12, 30, 0));
    EXPECT_EQ(loaded->GetForeignId(), -1);
    EXPECT_FALSE(loaded->GetNotify());

    // Read and stored again, an event without foreign id keeps NULL.
    loaded->SetIsChanged(false);
    ASSERT_TRUE(Data().Update(loaded));
    EXPECT_EQ(Value("SELECT ForeignId" + where), "<null>");
    loaded->SetForeignId(42);
    ASSERT_TRUE(Data().Update(loaded));
    EXPECT_EQ(Value("SELECT ForeignId" + where), "42");
}

TEST_F(EventTest, AddOrUpdateWritesOnlyChanges)
{
    Data().Requery();
    const COleDateTime date(2024, 5, 20, 0, 0, 0);
    CDbEvent* e = Add("Medical", date, false, 0);
    // Marks the stored row as unchanged, so a write that should not happen can be seen in the
    // table.
    Exec("UPDATE Event SET IsChanged=0");
    // Starts as true so that the call itself has to set it to false.
    bool written = true;
    // Without a reminder the days before do not count.
    EXPECT_TRUE(Data().AddOrUpdate(&e, &written, "Medical", date, false, 9));
    EXPECT_FALSE(written);
    EXPECT_EQ(Value("SELECT IsChanged FROM Event"), "0");

    // A change of case alone is a change worth storing, although the check for used texts ignores
    // case.
    EXPECT_TRUE(Data().AddOrUpdate(&e, &written, "MEDICAL", date, false, 0));
    EXPECT_TRUE(written);
    EXPECT_TRUE(Data().AddOrUpdate(&e, &written, "MEDICAL", date, true, 3));
    EXPECT_TRUE(written);
    EXPECT_EQ(Value("SELECT NotifyDaysBefore FROM Event"), "3");
    EXPECT_TRUE(Data().AddOrUpdate(&e, &written, "MEDICAL", date, true, 4));
    EXPECT_TRUE(written);
    // One second more is already another date; the same call repeated below then writes nothing.
    EXPECT_TRUE(Data().AddOrUpdate(&e, &written, "MEDICAL", COleDateTime(2024, 5, 20, 0, 0, 1), true, 4));
    EXPECT_TRUE(written);
    EXPECT_TRUE(Data().AddOrUpdate(&e, &written, "MEDICAL", COleDateTime(2024, 5, 20, 0, 0, 1), true, 4));
    EXPECT_FALSE(written);
}

TEST_F(EventTest, TextChecksIgnoreCase)
{
    Data().Requery();
    // The text is split because a hex escape takes in all hex digits after it: the b after \x9C
    // and the f after \xBC would otherwise become part of the escape.
    CDbEvent* e = Add(wxString::FromUTF8("\xC3\x9C"
                                         "berpr\xC3\xBC"
                                         "fung"),
                      COleDateTime(2024, 1, 1, 0, 0, 0), false, 0);
    CDbEvent* other = Add("Other", COleDateTime(2024, 1, 1, 0, 0, 0), false, 0);
    const CString folded = wxString::FromUTF8("\xC3\xBC"
                                              "BERPR\xC3\x9C"
                                              "FUNG");
    EXPECT_EQ(Data().FindIdByText(folded), e->GetId());
    // The event being edited is left out of the search, so it does not clash with its own text.
    EXPECT_FALSE(Data().IsTextUsed(folded, e));
    EXPECT_TRUE(Data().IsTextUsed(folded, other));
    EXPECT_TRUE(Data().IsTextUsed(folded, nullptr));
    EXPECT_EQ(Data().FindIdByText("none"), -1);

    // The unique index refuses the same text in another case: nothing stays.
    CDbEvent* clash = nullptr;
    bool written = true;
    EXPECT_FALSE(Data().AddOrUpdate(&clash, &written, folded, COleDateTime(2024, 1, 1, 0, 0, 0), false, 0));
    EXPECT_EQ(clash, nullptr);
    EXPECT_FALSE(written);
    EXPECT_EQ(Data().GetCount(), 2);
}

TEST_F(EventTest, InvalidDateStoresNothing)
{
    Data().Requery();
    CDbEvent* e = nullptr;
    bool written = true;
    // Here the failure is thrown and not returned, yet the pointer and the flag must be left as
    // after a refused store.
    EXPECT_THROW(Data().AddOrUpdate(&e, &written, "Bad", COleDateTime::Null(), false, 0), CString);
    EXPECT_EQ(e, nullptr);
    EXPECT_FALSE(written);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Event"), 0);
    EXPECT_EQ(Data().GetCount(), 0);
}

TEST_F(EventTest, ExchangeItems)
{
    CDbEvent e;
    e.SetId(7);
    e.SetValues("Medical & more", COleDateTime(2024, 5, 20, 12, 0, 0), false, 5);
    // Without a reminder neither notify attribute is written, even though 5 days were passed in,
    // and the time of day is left out.
    EXPECT_EQ(ExportItem(e), "<item id=\"7\" event=\"Medical &amp; more\">2024-05-20</item>");
    e.SetValues("Medical", COleDateTime(2024, 5, 20, 0, 0, 0), true, 0);
    // With a reminder the days are written even when they are 0.
    EXPECT_EQ(ExportItem(e), "<item id=\"7\" event=\"Medical\" notify=\"1\" notifyDaysBefore=\"0\">2024-05-20</item>");
}

// ---------------------------------------------------------------------------

class NoteTest : public ModelFixture
{
protected:
    CNoteData& Data() { return *doc->GetNoteData(); }

    CNote* Add(const CString& text)
    {
        CNote* note = nullptr;
        bool written = false;
        EXPECT_TRUE(Data().AddOrUpdate(&note, &written, text));
        EXPECT_TRUE(written);
        return note;
    }
};

TEST_F(NoteTest, SameTextTwiceListedInIdOrder)
{
    // The list is ordered by text and then by id. Added as same, Zulu, Alpha, same with ids 1 to
    // 4, the notes are listed as 3, 1, 4, 2.
    Data().Requery();
    CNote* b = Add("same");
    CNote* z = Add("Zulu");
    CNote* a = Add("Alpha");
    CNote* c = Add("same");
    ASSERT_TRUE(a && b && c && z);
    const std::vector<long> expected = {a->GetId(), b->GetId(), c->GetId(), z->GetId()};
    EXPECT_EQ(Data().GetIds(), expected); // new rows go to their place
    Data().Requery();
    EXPECT_EQ(Data().GetIds(), expected);
}

TEST_F(NoteTest, AddOrUpdateAndRoundTrip)
{
    Data().Requery();
    CNote* n = Add("It's 'quoted'");
    const long id = n->GetId();
    Data().Requery();
    n = Data().GetById(id);
    EXPECT_EQ(n->GetComment(), "It's 'quoted'");
    EXPECT_EQ(n->GetForeignId(), -1);

    // Both marks are cleared, in the object and in the row, so the checks below show that an equal
    // text touches neither.
    n->SetIsChanged(false);
    Exec("UPDATE Comment SET IsChanged=0");
    bool written = true;
    EXPECT_TRUE(Data().AddOrUpdate(&n, &written, "It's 'quoted'"));
    EXPECT_FALSE(written);
    EXPECT_FALSE(n->GetIsChanged());
    EXPECT_EQ(Value("SELECT IsChanged FROM Comment"), "0");

    EXPECT_TRUE(Data().AddOrUpdate(&n, &written, "IT'S 'QUOTED'"));
    EXPECT_TRUE(written);
    EXPECT_EQ(Value("SELECT Comment FROM Comment"), "IT'S 'QUOTED'");
    EXPECT_EQ(Value("SELECT IsChanged FROM Comment"), "1");
    EXPECT_EQ(Value("SELECT ForeignId FROM Comment"), "<null>");

    // An empty note is stored as '' and a NULL one reads as empty.
    EXPECT_TRUE(Data().AddOrUpdate(&n, &written, ""));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Comment WHERE Comment=''"), 1);
    // Written past the data class, so the note has to be loaded again before the new values can be
    // seen.
    Exec("UPDATE Comment SET Comment=NULL,ForeignId=5");
    Data().Requery();
    n = Data().GetById(id);
    EXPECT_EQ(n->GetComment(), "");
    EXPECT_EQ(n->GetForeignId(), 5);
}

TEST_F(NoteTest, ExchangeItems)
{
    CNote n;
    n.SetId(3);
    // A note without text becomes an empty element.
    EXPECT_EQ(ExportItem(n), "<item id=\"3\"/>");
    n.SetComment(wxString::FromUTF8("Line 1\nLine <2> \xE2\x82\xAC"));
    // The line break and the euro sign are written as numeric references, so the exported item
    // stays plain ASCII.
    EXPECT_EQ(ExportItem(n), "<item id=\"3\">Line 1&#x0A;Line &lt;2&gt; &#x20AC;</item>");
}
