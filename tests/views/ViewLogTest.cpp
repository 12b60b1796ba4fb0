// The flight-log view in a window (under Xvfb) on a real logbook: opening,
// sorting with the selection kept, new, edit and delete through its
// commands, the year, and a damaged logbook.
#include "LogViewFixture.h"

#include "core/text/Translator.h"
#include "model/LogFilter.h"
#include "model/LogTotals.h"
#include "model/LogTotalsReader.h"
#include "ui/KxEvents.h"
#include "ui/KxInputs.h"
#include "ui/KxHeaderCtrl.h"
#include "ui/KxListCtrl.h"
#include "ui/Shots.h"
#include "ui/UiIds.h"
#include "ui/UiServices.h"
#include "views/EditorHost.h"
#include "views/ViewIds.h"
#include "views/ViewLog.h"
#include "platform/LocaleInfo.h"
#include "platform/Seams.h"
#include "ui/KxDialog.h"
#include "support/Capture.h"
#include "support/OwnDisplay.h"
#include "ui/UiTestSupport.h"

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/control.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/imaglist.h>
#include <wx/menu.h>
#include <wx/thread.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <iterator>
#include <chrono>
#include <cstdio>
#include <future>
#include <map>
#include <memory>
#include <sstream>
#include <thread>
#include <unistd.h>

class ViewLogTest : public LogViewFixture
{
protected:
    void SetUp() override
    {
        LogViewFixture::SetUp();
        KxSetBeepHandler([this](unsigned) { ++beeps; });
        UseConfigMap();
        // The sum row's totals read beside the window one flight per
        // statement: every read adds up several parts.
        partsBefore = QvLogTotalsReader::SetFlightsPerPart(1);
        view = ShowMonthlyFlights(frame);
    }
    void TearDown() override
    {
        QvLogTotalsReader::SetFlightsPerPart(partsBefore);
        QvEditors() = CQvEditors();
        KxSetBeepHandler({});
        UiSetConfigAccess(UiConfigAccess());
        // Deleted now, not at the next idle time: its list must not outlive
        // the logbook the fixture closes below.
        delete frame;
        wxTheApp->ProcessPendingEvents();
        LogViewFixture::TearDown();
    }

    CKxListCtrl* List() { return view->GetList(); }
    int ColumnOf(int id)
    {
        for (int i = 0; i < List()->GetColumnCount(); ++i)
            if (List()->GetColumnId(i) == id)
                return i;
        return -1;
    }
    long SelectedId()
    {
        const int row = view->GetSelectedRow();
        return row < 0 ? -1 : doc->GetLogData()->GetAt(row)->GetId();
    }
    // A click on a column heading, as the list reports it.
    long Sort(int id, bool ascending)
    {
        CKxNotifyEvent event(KXLN_SORT, IDC_VIEW_LIST, List());
        event.SetIndex(ColumnOf(id));
        event.SetFlag(ascending);
        return KxSendNotify(view, event);
    }
    // An editor that stores the given values (a new entry) or moves the
    // entry to another date (a change).
    void InstallEditor(const COleDateTime& date)
    {
        QvEditors().logEntry = [this, date](wxWindow*, int mode, CQuillavenDoc*, CLog** entry, CLog*,
                                            CDeviceImportFlight*) {
            LogValues v = Flight();
            v.date = date;
            v.comment = "edited";
            if (mode == 2)
                v.aircraftId = (*entry)->GetAircraftId();
            bool written = false;
            return v.AddOrUpdate(doc->GetLogData(), entry, &written) ? wxID_OK : wxID_CANCEL;
        };
    }

    // The texts of the sum row's cells as they show.
    std::vector<wxString> SumRow()
    {
        std::vector<wxString> texts;
        const CKxSumHeaderCtrl* row = List()->GetSumHeader();
        for (int i = 0; row && i < row->GetItemCount(); ++i)
            texts.push_back(row->GetItem(i).text);
        return texts;
    }
    static bool Shows(const std::vector<wxString>& row, const wxString& text)
    {
        return std::find(row.begin(), row.end(), text) != row.end();
    }
    // Runs the window's events until the list has followed every change
    // and its sum row has its totals; false past a limit that holds on a
    // loaded machine.
    bool WaitForSums()
    {
        return PumpUntil([this] { return !view->SumsWaiting() && view->IsUpToDate(); }, 60000);
    }

    wxFrame* frame = nullptr;
    CViewLog* view = nullptr;
    int beeps = 0;
    size_t partsBefore = 0;
};

TEST_F(ViewLogTest, OpensAtTheLastRowWithTheSumRow)
{
    EXPECT_EQ(List()->GetItemCount(), 4);
    EXPECT_EQ(view->GetSelectedRow(), 3);
    EXPECT_EQ(view->GetCellText(0, ColumnOf(2)), "D-EABC");
    EXPECT_GE(ColumnOf(28), 0); // a glider type exists
    EXPECT_EQ(view->GetTitle(), CTranslator::GetPlainText(IDS_QUILLAVEN));
    CQvCommandState state;
    ASSERT_TRUE(view->UpdateCommand(ID_ENTRY_NEW, state));
    EXPECT_FALSE(state.enabled); // no editor registered
    EXPECT_EQ(state.text, CTranslator::GetText(IDS_ENTRY_NEW));
}

// The sum row of a logbook just opened shows its totals (30 + 60 + 90 + 120
// minutes), read beside the window: after a write that touches every year
// (an aircraft changed) the row waits for them ("…") and shows them once
// read, the texts the window's thread reads from every flight itself.
TEST_F(ViewLogTest, TheSumRowShowsTheTotalsOnceReadBesideTheWindow)
{
    const wxString waiting = wxString::FromUTF8("\xE2\x80\xA6");
    const wxString caption = CTranslator::GetText(6024) + " (4)";
    ASSERT_TRUE(WaitForSums());
    EXPECT_TRUE(Shows(SumRow(), "05:00"));
    EXPECT_TRUE(Shows(SumRow(), caption));

    Exec("UPDATE Aircraft SET TailNumber=TailNumber");
    view->UpdateSums();
    ASSERT_TRUE(view->SumsWaiting());
    EXPECT_TRUE(Shows(SumRow(), waiting));
    EXPECT_TRUE(Shows(SumRow(), caption));
    ASSERT_TRUE(WaitForSums());
    const std::vector<wxString> row = SumRow();
    EXPECT_FALSE(Shows(row, waiting));
    EXPECT_TRUE(Shows(row, "05:00"));
    Exec("UPDATE Aircraft SET TailNumber=TailNumber");
    ASSERT_FALSE(CLogTotals::Kept().Holds(Connection(), CLogList(doc.get()).YearTotalsSql(), CString()));
    CLogList list(doc.get());
    list.ReadTypePresence();
    std::vector<wxString> read;
    for (const CString& text : list.ComputeSumTexts(list.BuildColumns()))
        if (!text.empty())
            read.push_back(text);
    std::vector<wxString> shown;
    std::copy_if(row.begin(), row.end(), std::back_inserter(shown), [](const wxString& t) { return !t.empty(); });
    EXPECT_EQ(shown, read);
}

// A flight stored elsewhere (a device transfer) after the totals were read
// but before the window took them: what was read is not kept, and the row
// ends with the totals of all five flights.
TEST_F(ViewLogTest, AFlightStoredWhileTheTotalsAreReadEndsInTheSumsOfEveryFlight)
{
    ASSERT_TRUE(WaitForSums());
    Exec("UPDATE Aircraft SET TailNumber=TailNumber");
    view->UpdateSums();
    ASSERT_TRUE(view->SumsWaiting());
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!QvLogTotalsReader::HasRead() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(QvLogTotalsReader::HasRead());
    LogValues v = Flight(5);
    v.flightTime = 45;
    Store(v);
    ASSERT_TRUE(WaitForSums());
    const std::vector<wxString> row = SumRow();
    EXPECT_TRUE(Shows(row, "05:45"));
    EXPECT_FALSE(Shows(row, "05:00"));
    EXPECT_TRUE(Shows(row, CTranslator::GetText(6024) + " (5)"));
    // The totals kept are those of the file: a year on and off again reads
    // them from memory.
    view->SetYear(2024);
    view->SetYear(-1);
    EXPECT_FALSE(view->SumsWaiting());
    EXPECT_TRUE(Shows(SumRow(), "05:45"));
}

// Totals that come while a worker works through the document (an import)
// wait with the list, which reads nothing then, and show once it is done.
TEST_F(ViewLogTest, TotalsReadWhileTheDocumentIsBusyShowOnceItIsDone)
{
    ASSERT_TRUE(WaitForSums());
    Exec("UPDATE Aircraft SET TailNumber=TailNumber");
    view->UpdateSums();
    ASSERT_TRUE(view->SumsWaiting());
    {
        CQuillavenDoc::CBusyScope busy(doc.get());
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (QvLogTotalsReader::IsReading() && std::chrono::steady_clock::now() < until)
        {
            wxTheApp->ProcessPendingEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_FALSE(QvLogTotalsReader::IsReading());
        wxTheApp->ProcessPendingEvents();
        EXPECT_TRUE(view->SumsWaiting());
        EXPECT_TRUE(Shows(SumRow(), wxString::FromUTF8("\xE2\x80\xA6")));
    }
    ASSERT_TRUE(WaitForSums());
    EXPECT_TRUE(Shows(SumRow(), "05:00"));
}

// A year's list whose totals are read beside the window: its running
// numbers count the flights of the years before, so they wait with the sum
// row (empty cells), while an export takes them at once; once read they show.
TEST_F(ViewLogTest, TheRunningNumbersOfAYearWaitForTheFlightsBeforeIt)
{
    for (int month : {3, 9})
    {
        LogValues v = Flight(month);
        v.date = COleDateTime(2023, month, 1, 0, 0, 0);
        Store(v);
    }
    ASSERT_TRUE(WaitForSums());
    Exec("UPDATE Aircraft SET TailNumber=TailNumber");
    view->SetYear(2024);
    ASSERT_EQ(List()->GetItemCount(), 4);
    ASSERT_TRUE(view->SumsWaiting());
    const int number = ColumnOf(0);
    ASSERT_GE(number, 0);
    EXPECT_EQ(view->GetCellText(0, number), "");
    std::vector<QvCellValue> cells;
    view->GetRowValues(0, number + 1, cells);
    ASSERT_GT(cells.size(), static_cast<size_t>(number));
    EXPECT_EQ(QvCellText(cells[static_cast<size_t>(number)]), "3");
    ASSERT_TRUE(WaitForSums());
    EXPECT_EQ(view->GetCellText(0, number), "3");
    EXPECT_EQ(view->GetCellText(3, number), "6");

    // Waiting again, the list shows them once the read came.
    Exec("UPDATE Aircraft SET TailNumber=TailNumber");
    view->OnUpdate();
    ASSERT_TRUE(view->SumsWaiting());
    EXPECT_EQ(view->GetCellText(3, number), "");
    ASSERT_TRUE(WaitForSums());
    EXPECT_EQ(view->GetCellText(3, number), "6");
}

TEST_F(ViewLogTest, SortingKeepsTheSelectedEntryAndOnlyRereadsOnChange)
{
    List()->SelectItem(0);
    const long id = SelectedId();
    EXPECT_EQ(Sort(16, false), 1); // flight time descending: the first flight is last
    EXPECT_EQ(view->GetSelectedRow(), 3);
    EXPECT_EQ(SelectedId(), id);
    EXPECT_EQ(view->GetCellText(0, ColumnOf(16)), "02:00");
    // The number column now shows the entries' own numbers.
    EXPECT_EQ(view->GetCellText(0, ColumnOf(0)), "4");
    EXPECT_EQ(Sort(4, true), 0); // the pilot does not sort
    EXPECT_EQ(Sort(0, true), 1);
    EXPECT_EQ(view->GetSelectedRow(), 0);
}

// The list comes sorted by its first column ("No."): its heading has the
// arrow and the sort menu checks it before any heading was clicked. A click
// on it turns the order round, a second one back.
TEST_F(ViewLogTest, TheFirstColumnSortsAndIsMarkedFromTheStart)
{
    const int number = ColumnOf(0);
    ASSERT_EQ(0, number);
    const auto numbers = [&] {
        wxString shown;
        for (int row = 0; row < List()->GetItemCount(); ++row)
            shown << view->GetCellText(row, number) << " ";
        return shown;
    };
    const auto checked = [&] {
        std::unique_ptr<wxMenu> menu(List()->BuildSortMenu());
        wxString names;
        for (const wxMenuItem* item : menu->GetMenuItems())
            if (item->IsChecked())
                names << item->GetItemLabelText() << " ";
        return names;
    };
    const wxString title = List()->GetHeader()->GetItem(number).text + " ";
    EXPECT_EQ(number, List()->GetHeader()->GetSortColumn());
    EXPECT_TRUE(List()->GetHeader()->IsAscending());
    EXPECT_EQ(title, checked());
    EXPECT_EQ("1 2 3 4 ", numbers());
    List()->RequestSort(number);
    EXPECT_EQ("4 3 2 1 ", numbers());
    EXPECT_FALSE(List()->GetHeader()->IsAscending());
    EXPECT_EQ(title, checked());
    List()->RequestSort(number);
    EXPECT_EQ("1 2 3 4 ", numbers());
    EXPECT_TRUE(List()->GetHeader()->IsAscending());
}

TEST_F(ViewLogTest, DeleteAsksAndSelectsTheRowThatTookItsPlace)
{
    const int rows = List()->GetItemCount();
    answers = {IDNO};
    view->RunCommand(ID_ENTRY_DELETE);
    EXPECT_EQ(List()->GetItemCount(), rows);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].Contains("01.04.2024"));

    answers = {IDYES};
    List()->HandleKey(WXK_DELETE); // the last row, by the Delete key
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Log"), rows - 1);
    EXPECT_EQ(view->GetSelectedRow(), rows - 2);

    List()->SelectItem(0);
    answers = {IDYES};
    view->RunCommand(ID_ENTRY_DELETE);
    EXPECT_EQ(view->GetSelectedRow(), 0);

    // A refused delete is reported and the entry stays listed.
    Exec("CREATE TRIGGER NoDelete BEFORE DELETE ON Log BEGIN SELECT RAISE(ABORT,'refused'); END");
    answers = {IDYES};
    asked.clear();
    view->RunCommand(ID_ENTRY_DELETE);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Log"), rows - 2);
    EXPECT_EQ(List()->GetItemCount(), rows - 2);
    EXPECT_GE(asked.size(), 2u);

    // Nothing selected: a beep, no question.
    List()->SetItemState(view->GetSelectedRow(), 0, wxLIST_STATE_SELECTED);
    asked.clear();
    view->RunCommand(ID_ENTRY_DELETE);
    EXPECT_EQ(beeps, 1);
    EXPECT_TRUE(asked.empty());
}

TEST_F(ViewLogTest, NewAndChangedEntriesAreSelectedAndTheYearFollows)
{
    InstallEditor(COleDateTime(2024, 2, 15, 0, 0, 0));
    view->RunCommand(ID_ENTRY_NEW);
    EXPECT_EQ(List()->GetItemCount(), 5);
    EXPECT_EQ(view->GetSelectedRow(), 2);
    EXPECT_EQ(doc->GetLogData()->GetAt(2)->GetComment(), "edited");

    // A year selected, and a new entry of another year: the view goes there.
    view->SetYear(2024);
    EXPECT_EQ(config["Views\\Log/Year"], 2024);
    InstallEditor(COleDateTime(2023, 8, 1, 0, 0, 0));
    view->RunCommand(ID_ENTRY_NEW);
    EXPECT_EQ(view->GetYear(), 2023);
    EXPECT_EQ(List()->GetItemCount(), 1);
    EXPECT_EQ(view->GetSelectedRow(), 0);

    // Editing moves the entry to another place; it stays selected.
    view->SetYear(-1);
    EXPECT_EQ(config["Views\\Log/Year"], -1);
    List()->SelectItem(0);
    InstallEditor(COleDateTime(2024, 12, 24, 0, 0, 0));
    view->RunCommand(ID_ENTRY_EDIT);
    EXPECT_EQ(view->GetSelectedRow(), List()->GetItemCount() - 1);
    EXPECT_EQ(doc->GetLogData()->GetAt(view->GetSelectedRow())->GetFlightDate(), COleDateTime(2024, 12, 24, 0, 0, 0));
}

TEST_F(ViewLogTest, RepaintReadsNothingWhileBusyAndShowsAMissingRowOnce)
{
    const auto cell = [this](int row) {
        CKxNotifyEvent event(KXLN_GETDISPINFO, IDC_VIEW_LIST, List());
        event.SetIndex(row);
        event.SetValue(ColumnOf(1)); // the date
        KxSendNotify(view, event);
        return event.GetText();
    };
    ASSERT_FALSE(cell(0).empty());
    {
        CQuillavenDoc::CBusyScope busy(doc.get());
        EXPECT_TRUE(cell(0).empty());
        EXPECT_EQ(Sort(1, false), 0); // a sort waits for the worker
    }
    EXPECT_FALSE(cell(0).empty());

    // A row deleted behind the list's back reads as an empty cell; the
    // failure is shown once, after the paint.
    doc->GetLogData()->Requery(); // nothing cached
    Exec(wxString::Format("DELETE FROM Log WHERE Id=%ld", doc->GetLogData()->GetIds()[0]));
    asked.clear();
    for (int repaint = 0; repaint < 3; ++repaint)
        EXPECT_TRUE(cell(0).empty());
    EXPECT_TRUE(asked.empty());
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_FALSE(cell(1).empty());
}

// The selected row is known without walking the rows; it follows
// selections made through the list and set on it directly.
TEST_F(ViewLogTest, SelectedRowFollowsSelectionChanges)
{
    EXPECT_EQ(view->GetSelectedRow(), 3);
    List()->SelectItem(1);
    EXPECT_EQ(view->GetSelectedRow(), 1);
    EXPECT_EQ(SelectedId(), doc->GetLogData()->GetAt(1)->GetId());

    // Set on the list itself, not through the view.
    List()->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    EXPECT_EQ(view->GetSelectedRow(), 0);
    List()->SetItemState(0, 0, wxLIST_STATE_SELECTED);
    EXPECT_EQ(view->GetSelectedRow(), -1);
    List()->SetItemState(3, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    EXPECT_EQ(view->GetSelectedRow(), 3);
    // Fewer rows than the row known last.
    List()->SetItemCount(2);
    EXPECT_EQ(view->GetSelectedRow(), -1);
}

// The date column shows the locale's short date, also after the locale
// changes while the list is shown, and after the desktop's variables change.
TEST_F(ViewLogTest, DateCellsFollowALocaleChange)
{
    const int date = ColumnOf(1);
    const KxLocaleProvider before = KxGetLocaleProvider();
    KxLocale german = KxLocaleForId(1031);
    KxSetLocaleProvider([german] { return german; });
    EXPECT_EQ(view->GetCellText(0, date), "01.01.2024");
    KxLocale us = KxLocaleForId(1033);
    KxSetLocaleProvider([us] { return us; });
    EXPECT_EQ(view->GetCellText(0, date), "1/1/2024");
    KxSetLocaleProvider(nullptr);
    const char* old = std::getenv("LC_ALL");
    const std::string saved = old ? old : "";
    setenv("LC_ALL", "C", 1);
    EXPECT_EQ(view->GetCellText(0, date), "01/01/2024");
    setenv("LC_ALL", "xx_NOWHERE", 1);
    EXPECT_EQ(view->GetCellText(0, date), "01.01.2024");
    if (old)
        setenv("LC_ALL", saved.c_str(), 1);
    else
        unsetenv("LC_ALL");
    KxSetLocaleProvider(before);
}

// A view made hidden (the main window makes them all at its start and
// shows one) reads its list when it is first shown, and then shows what a
// view read at once shows.
TEST_F(ViewLogTest, AHiddenViewReadsWhenFirstShown)
{
    auto* hidden = new wxFrame(nullptr, wxID_ANY, "hidden", wxDefaultPosition, wxSize(900, 500));
    auto* late = new CViewLog(hidden);
    late->Hide();
    late->InitialUpdate();
    EXPECT_FALSE(late->IsUpToDate());
    EXPECT_EQ(late->GetList()->GetItemCount(), 0);
    EXPECT_EQ(late->GetList()->GetColumnCount(), 0);
    hidden->Show();
    late->Show();
    wxTheApp->ProcessPendingEvents();
    EXPECT_TRUE(late->IsUpToDate());
    ASSERT_EQ(late->GetList()->GetItemCount(), List()->GetItemCount());
    ASSERT_EQ(late->GetList()->GetColumnCount(), List()->GetColumnCount());
    EXPECT_EQ(late->GetSelectedRow(), view->GetSelectedRow());
    for (int row = 0; row < List()->GetItemCount(); ++row)
        for (int column = 0; column < List()->GetColumnCount(); ++column)
            EXPECT_EQ(late->GetCellText(row, column), view->GetCellText(row, column)) << row << "," << column;
    hidden->Destroy();
    wxTheApp->ProcessPendingEvents();
}

TEST_F(ViewLogTest, ADamagedLogbookIsReportedOnceAndLeavesTheListEmpty)
{
    Exec("DROP TABLE Versions");
    asked.clear();
    view->OnUpdate();
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(List()->GetItemCount(), 0);
}

TEST_F(ViewLogTest, RowImagesForAltitudeAndGpsData)
{
    EXPECT_EQ(view->GetItemImage(0), 0); // neither switch on: no images
    Configure("IsGpsDataActive=1,IsOskarActive=0");
    Exec("UPDATE Log SET GpsDataCount=5,AltitudesCount=5 WHERE Id=1");
    Exec("UPDATE Log SET GpsDataCount=1 WHERE Id=2");
    doc->GetLogData()->Requery();
    view->OnUpdate();
    EXPECT_EQ(view->GetItemImage(0), 1);
    EXPECT_EQ(view->GetItemImage(1), 0); // one position is no track
    Configure("IsOskarActive=1");
    EXPECT_EQ(view->GetItemImage(0), 2);
    EXPECT_EQ(view->GetItemImage(99), 0);
}

TEST_F(ViewLogTest, TooltipsOnlyForCutOffCellsAndNoTextInHiddenColumns)
{
    Exec("UPDATE Log SET Comment='first line' || char(13) || char(10) || 'second line' WHERE Id=1");
    Exec("UPDATE Log SET Comment='short' WHERE Id=2");
    Exec("UPDATE Log SET Comment='" + CString('x', 300) + "' WHERE Id=3");
    doc->GetLogData()->Requery();
    view->OnUpdate();
    const int note = ColumnOf(21);
    List()->SetColumnWidth(note, 200);
    EXPECT_EQ(view->GetToolTipText(0, note), "first line\r\nsecond line");
    EXPECT_EQ(view->GetToolTipText(1, note), "");
    EXPECT_EQ(view->GetToolTipText(2, note), CString('x', 300));

    CKxNotifyEvent ask(KXLN_GETDISPINFO, IDC_VIEW_LIST, List());
    ask.SetIndex(0);
    ask.SetValue(note);
    KxSendNotify(view, ask);
    EXPECT_EQ(ask.GetText(), "first line, second line");
    List()->SetColumnWidth(note, 0);
    CKxNotifyEvent hidden(KXLN_GETDISPINFO, IDC_VIEW_LIST, List());
    hidden.SetIndex(0);
    hidden.SetValue(note);
    KxSendNotify(view, hidden);
    EXPECT_EQ(hidden.GetText(), "");
}

namespace {
// The tips the display shows, as their windows' sizes: the toolkit shows a
// tip in a window of its own, mapped right under the root, that the window
// manager leaves alone (override-redirect) and that says it is a tooltip.
std::vector<wxSize> ShownTips()
{
    std::istringstream lines(Capture("timeout 10 xwininfo -root -children 2>/dev/null"));
    std::vector<wxSize> out;
    for (std::string line; std::getline(lines, line);)
    {
        // The children only: not the lines of the root and its parent
        // (none, "0x0", which xwininfo would have the user pick by a click).
        const size_t at = line.find("0x");
        if (at == std::string::npos || line.find("indow id:") != std::string::npos)
            continue;
        const std::string id = line.substr(at, line.find(' ', at) - at);
        const std::string info = Capture("timeout 10 xwininfo -id " + id + " 2>/dev/null");
        const size_t width = info.find("Width:"), height = info.find("Height:");
        if (info.find("IsViewable") == std::string::npos ||
            info.find("Override Redirect State: yes") == std::string::npos || width == std::string::npos ||
            height == std::string::npos ||
            Capture("timeout 10 xprop -id " + id + " _NET_WM_WINDOW_TYPE 2>/dev/null").find("TOOLTIP") ==
                std::string::npos)
            continue;
        out.emplace_back(std::atoi(info.c_str() + width + 6), std::atoi(info.c_str() + height + 7));
    }
    return out;
}

// The tips shown once there are as many as wanted, or after a minute: looked
// for on a thread of its own while the caller's thread keeps its windows
// going (the toolkit shows a tip only while its events run).
std::vector<wxSize> TipsOnceThereAre(size_t count)
{
    std::future<std::vector<wxSize>> found = std::async(std::launch::async, [count] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        std::vector<wxSize> tips = ShownTips();
        while (tips.size() != count && std::chrono::steady_clock::now() < until)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            tips = ShownTips();
        }
        return tips;
    });
    PumpUntil([&] { return found.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 90000);
    return found.get();
}
} // namespace

// The real pointer resting on a cell whose text the column cuts off shows a
// tip window on the screen that holds the whole text, a line for each line
// typed; on a cell that shows its whole text the tip goes, and so it does
// once the pointer leaves the list.
TEST_F(ViewLogTest, ThePointerOnACutOffCellShowsItsWholeTextAsATip)
{
    if (RanOnOwnDisplay(std::string(), true))
        return;
    Exec("UPDATE Log SET Comment='first line' || char(10) || 'second line' WHERE Id=1");
    Exec("UPDATE Log SET Comment='short' WHERE Id=2");
    Exec("UPDATE Log SET Comment='" + CString('x', 300) + "' WHERE Id=3");
    doc->GetLogData()->Requery();
    view->OnUpdate();
    const int note = ColumnOf(21);
    ASSERT_GT(note, 0);
    const int cellWidth = 200;
    List()->SetColumnWidth(note, cellWidth);
    frame->SetSize(wxSize(1000, 500));
    frame->Raise();
    wxWindow* rows = List()->GetRowWindow();
    PumpUntil([&] { return rows->GetClientSize().x > 800; }, 30000);
    Pump(); // the list's own adjustments to its new size
    // Where the note column starts in the rows' window; the rows scrolled
    // sideways until it is in sight.
    const auto noteStart = [&] {
        int x = -List()->GetHiddenWidth();
        for (int i = 0; i < note; ++i)
            x += List()->GetColumnWidth(i);
        return x;
    };
    while (noteStart() + 40 > rows->GetClientSize().x && List()->ScrollSideways(+1, false))
        Pump();
    ASSERT_TRUE(TipsOnceThereAre(0).empty()) << "a tip shows before the pointer is on the list";
    const int lineHeight = rows->GetCharHeight();
    const struct
    {
        int row;
        std::vector<wxString> lines; // none: no tip
    } cases[] = {
        {0, {"first line", "second line"}},
        {1, {}},
        {2, {wxString('x', 300)}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "row " << c.row);
        wxRect rect;
        ASSERT_TRUE(List()->GetItemRect(c.row, rect));
        const int x = noteStart() + 20;
        ASSERT_LT(x, rows->GetClientSize().x) << "the cell is out of sight";
        // Onto the cell and a little on, as a hand brings the pointer: more
        // than one motion on the cell.
        const wxPoint onto = rows->ClientToScreen(wxPoint(x, rect.y + rect.height / 2));
        wxUIActionSimulator().MouseMove(onto);
        ASSERT_TRUE(PumpUntil([&] { return wxGetMousePosition() == onto; }, 30000));
        Pump();
        wxUIActionSimulator().MouseMove(rows->ClientToScreen(wxPoint(x + 2, rect.y + rect.height / 2)));
        if (c.lines.empty())
        {
            EXPECT_TRUE(TipsOnceThereAre(0).empty()) << "a tip stays on a cell that shows its whole text";
            continue;
        }
        // The tip comes after the pointer rested a while.
        const std::vector<wxSize> tips = TipsOnceThereAre(1);
        ASSERT_EQ(tips.size(), 1u) << "no tip window shows";
        const wxSize tip = tips.front();
        // Room for every line, at its whole width: a tip of the cut text,
        // or of the lines run together, is smaller.
        int widest = 0, area = 0;
        for (const wxString& line : c.lines)
        {
            widest = std::max(widest, rows->GetTextExtent(line).x);
            area += rows->GetTextExtent(line).x * lineHeight;
        }
        EXPECT_GE(tip.y, static_cast<int>(c.lines.size()) * lineHeight) << tip.x << "x" << tip.y;
        EXPECT_GE(tip.x * tip.y, area) << tip.x << "x" << tip.y;
        if (widest > cellWidth)
        {
            EXPECT_GT(tip.x, cellWidth) << tip.x << "x" << tip.y;
        }
    }
    const wxPoint away(1279, 1023);
    ASSERT_FALSE(frame->GetScreenRect().Contains(away));
    wxUIActionSimulator().MouseMove(away);
    EXPECT_TRUE(TipsOnceThereAre(0).empty()) << "the tip stays after the pointer left the list";
}

TEST_F(ViewLogTest, AltitudeChartNeedsTwoSamplesAboveGround)
{
    Exec("INSERT INTO LogAltitudes(LogId,Pos,Altitude) VALUES(1,1,0),(1,2,0),(2,1,300),(2,2,500),(3,1,400)");
    Exec("UPDATE Log SET AltitudesCount=2 WHERE Id IN (1,2)");
    Exec("UPDATE Log SET AltitudesCount=1 WHERE Id=3");
    doc->GetLogData()->Requery();
    view->OnUpdate();
    const struct
    {
        int row;
        bool enabled;
    } cases[] = {{0, false} /* all samples 0 */, {1, true}, {2, false} /* one sample */, {3, false}};
    for (const auto& c : cases)
    {
        List()->SelectItem(c.row);
        EXPECT_EQ(view->CanShowAltitudeChart(0), c.enabled) << c.row;
        EXPECT_FALSE(view->CanShowAltitudeChart(1)) << c.row; // no GPS positions
    }
}

TEST_F(ViewLogTest, ANewEntryTheFilterHidesAsksToSwitchTheFilterOff)
{
    CLogFilter filter;
    filter.SetValues(0, 0, 0, COleDateTime(), COleDateTime(), -1, -1, -1, -1, glider, -1, -1, -1, -1, -1, -1, -1, -1, 0,
                     999, CString(), -1, -1, -1);
    view->SetFilter(&filter);
    ASSERT_EQ(List()->GetItemCount(), 2);
    List()->SelectItem(1);
    InstallEditor(COleDateTime(2024, 5, 5, 0, 0, 0)); // the C172: hidden by the filter
    answers = {IDNO};
    asked.clear();
    view->RunCommand(ID_ENTRY_NEW);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], CTranslator::GetText(IDS_FILTER_OFF_QUESTION));
    EXPECT_EQ(List()->GetItemCount(), 2);
    EXPECT_EQ(doc->GetLogData()->GetFilter(), &filter);

    answers = {IDYES};
    view->RunCommand(ID_ENTRY_NEW);
    EXPECT_EQ(doc->GetLogData()->GetFilter(), nullptr);
    EXPECT_EQ(List()->GetItemCount(), 6);
    ASSERT_GE(view->GetSelectedRow(), 0);
    EXPECT_EQ(doc->GetLogData()->GetAt(view->GetSelectedRow())->GetFlightDate(), COleDateTime(2024, 5, 5, 0, 0, 0));
    view->SetFilter(nullptr);
}

TEST_F(ViewLogTest, TheListFollowsTheNoticesOfItsTables)
{
    ASSERT_TRUE(view->IsUpToDate());
    constexpr int motorGliderColumn = 38;
    ASSERT_EQ(ColumnOf(motorGliderColumn), -1);
    const long selected = SelectedId();
    // Shown: a flight stored elsewhere (a device transfer) and a first
    // motor-glider type reach the list once the step that made them is done.
    Store(Flight(5));
    AddType("SF 25C", 5);
    doc->GetTypeData()->Requery();
    EXPECT_FALSE(view->IsUpToDate());
    wxTheApp->ProcessPendingEvents();
    EXPECT_TRUE(view->IsUpToDate());
    EXPECT_EQ(List()->GetItemCount(), doc->GetLogData()->GetCount());
    EXPECT_NE(ColumnOf(motorGliderColumn), -1);
    EXPECT_EQ(SelectedId(), selected);

    // A heading sort only moves rows: the view stays up to date without a
    // second read. A notice that came before the sort is still followed.
    ASSERT_EQ(view->SortRequest(ColumnOf(16), true), 1);
    EXPECT_TRUE(view->IsUpToDate());
    wxTheApp->ProcessPendingEvents();
    EXPECT_TRUE(view->IsUpToDate());
    doc->GetChanges().Publish(DbTable::Log, selected, DbChangeKind::Changed);
    ASSERT_EQ(view->SortRequest(ColumnOf(16), false), 1);
    EXPECT_FALSE(view->IsUpToDate());
    wxTheApp->ProcessPendingEvents();
    EXPECT_TRUE(view->IsUpToDate());
    EXPECT_EQ(SelectedId(), selected);
    ASSERT_EQ(view->SortRequest(ColumnOf(0), true), 1);

    // Hidden: a table it does not show leaves it be; its own makes it
    // outdated, and it reads when it is shown again.
    view->Hide();
    doc->GetChanges().Publish(DbTable::Event, 1, DbChangeKind::Changed);
    EXPECT_TRUE(view->IsUpToDate());
    Store(Flight(6));
    EXPECT_FALSE(view->IsUpToDate());
    wxTheApp->ProcessPendingEvents();
    EXPECT_FALSE(view->IsUpToDate());
    view->Show();
    wxTheApp->ProcessPendingEvents();
    EXPECT_TRUE(view->IsUpToDate());
    EXPECT_EQ(List()->GetItemCount(), doc->GetLogData()->GetCount());

    // Notices of a worker reach the main thread later, once per table.
    std::vector<std::pair<DbChange, bool>> heard;
    CDbSubscription subscription = doc->GetChanges().Subscribe(
        {DbTable::Log}, [&](const DbChange& c) { heard.emplace_back(c, wxIsMainThread()); });
    std::thread worker([this] {
        for (long id = 1; id <= 3; ++id)
            doc->GetChanges().Publish(DbTable::Log, id, DbChangeKind::Changed);
    });
    worker.join();
    EXPECT_TRUE(heard.empty());
    for (int turn = 0; turn < 100 && heard.empty(); ++turn)
        wxTheApp->ProcessPendingEvents();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].first, (DbChange{DbTable::Log, -1, DbChangeKind::Rewritten}));
    EXPECT_TRUE(heard[0].second);
    wxTheApp->ProcessPendingEvents();
    EXPECT_TRUE(view->IsUpToDate());
}

// A picture of the flight-log list with its headings and sum row, for looking
// at by eye. Runs only when QV_SHOT_DIR names the folder for the PNG file.
TEST_F(ViewLogTest, Shot)
{
    if (!ShotsWanted())
        GTEST_SKIP() << "QV_SHOT_DIR not set";
    Shoot(frame, "view-log");
    // Scrolled to the summed columns.
    for (int step = 1; step <= 3; ++step)
    {
        List()->Scroll(step * 30, 0);
        Shoot(frame, wxString::Format("view-log-scrolled-%d", step));
    }
}

namespace {
// The windows mapped on the screen right under the root that draw: ids in
// xwininfo's spelling. A popup menu is one of them (it has no name of its
// own); the small input-only window the toolkit maps off the screen for the
// menu's pointer grab is not, and may come up before the menu does.
std::vector<std::string> MappedTopWindows()
{
    std::istringstream lines(Capture("timeout 10 xwininfo -root -children 2>/dev/null"));
    std::vector<std::string> out;
    for (std::string line; std::getline(lines, line);)
    {
        // The children's lines alone, each indented and led by its id: the
        // header's "Parent window id: 0x0" would have xwininfo wait for a
        // click on a window, holding the pointer meanwhile.
        const size_t at = line.find("0x");
        if (at == std::string::npos || at == 0 || line.find_first_not_of(' ') != at ||
            line.find("child") != std::string::npos)
            continue;
        const std::string id = line.substr(at, line.find(' ', at) - at);
        const std::string info = Capture("timeout 10 xwininfo -id " + id + " 2>/dev/null");
        if (info.find("IsViewable") != std::string::npos && info.find("Class: InputOutput") != std::string::npos)
            out.push_back(id);
    }
    return out;
}

// Presses the context-menu key once the window of that name is active,
// waits for the menu window it opens, answers where that window stands on
// the screen, and closes it with Escape; (-1, -1) when no menu came up.
std::future<wxPoint> PressMenuKeyAndFindTheMenu(const std::string& windowName)
{
    return std::async(std::launch::async, [windowName] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        const auto wait = [&](const std::function<bool()>& done) {
            while (std::chrono::steady_clock::now() < until)
            {
                if (done())
                    return true;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            return false;
        };
        if (!wait([&] {
                const std::string active = Capture("timeout 10 xdotool getactivewindow 2>/dev/null");
                return !active.empty() &&
                       Capture("timeout 10 xdotool getwindowname " + active + " 2>/dev/null") == windowName + "\n";
            }))
            return wxPoint(-1, -1);
        const std::vector<std::string> before = MappedTopWindows();
        Capture("timeout 10 xdotool key --clearmodifiers Menu 2>/dev/null");
        wxPoint place(-1, -1);
        wait([&] {
            for (const std::string& id : MappedTopWindows())
                if (std::find(before.begin(), before.end(), id) == before.end())
                {
                    const std::string info = Capture("timeout 10 xwininfo -id " + id + " 2>/dev/null");
                    const size_t x = info.find("Absolute upper-left X:"), y = info.find("Absolute upper-left Y:"),
                                 w = info.find("Width:");
                    if (x != std::string::npos && y != std::string::npos && w != std::string::npos)
                    {
                        place = wxPoint(std::atoi(info.c_str() + x + 22), std::atoi(info.c_str() + y + 22));
                        // A menu that would reach beyond the screen's right
                        // edge is moved left by the desktop: told as the
                        // place it was asked for, the screen's edge.
                        if (place.x + std::atoi(info.c_str() + w + 6) >= 1280 - 8)
                            place.x = 1280;
                    }
                    return true;
                }
            return false;
        });
        // Closes the menu, also one that was not found.
        Capture("timeout 10 xdotool key Escape 2>/dev/null");
        return place;
    });
}
} // namespace

// The context-menu key, pressed on the keyboard, opens the list's menu at
// the middle of the selected row's top edge, and at the middle of the list
// when no row is selected.
TEST_F(ViewLogTest, TheContextMenuKeyOpensTheMenuAtTheSelectedRowOrTheListsMiddle)
{
    if (RanOnOwnDisplay(std::string(), true))
        return;
    frame->SetTitle("flight log");
    frame->Raise();
    wxWindow* rows = List()->GetRowWindow();
    const auto menuAt = [&](const char* what) {
        rows->SetFocus();
        EXPECT_TRUE(PumpUntil([&] { return rows->HasFocus(); }, 10000)) << what;
        std::future<wxPoint> place = PressMenuKeyAndFindTheMenu("flight log");
        EXPECT_TRUE(PumpUntil([&] { return place.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                              90000))
            << what;
        const wxPoint at = place.get();
        EXPECT_GE(at.x, 0) << "no menu came up " << what;
        return at;
    };

    const int row = view->GetSelectedRow();
    ASSERT_EQ(row, 3);
    List()->EnsureVisible(row);
    const wxPoint atRow = menuAt("with the last row selected");
    // Read once the window manager has placed the window.
    wxRect rect;
    ASSERT_TRUE(List()->GetItemRect(row, rect));
    const wxPoint rowTop = rows->ClientToScreen(wxPoint(rect.x + rect.width / 2, rect.y));
    if (atRow.x == 1280)
        EXPECT_GE(rowTop.x, 1280 - 400); // the row's middle lies where the menu does not fit
    else
        EXPECT_NEAR(atRow.x, rowTop.x, 8);
    EXPECT_NEAR(atRow.y, rowTop.y, 8);

    List()->SetItemState(row, 0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    ASSERT_EQ(view->GetSelectedRow(), -1);
    const wxSize client = List()->GetClientSize();
    const wxPoint middle = rows->ClientToScreen(wxPoint(client.x / 2, client.y / 2));
    const wxPoint atMiddle = menuAt("without a selected row");
    EXPECT_NEAR(atMiddle.x, middle.x, 8);
    EXPECT_NEAR(atMiddle.y, middle.y, 8);
}

// The number column is as wide as its largest number needs beside the row
// picture: a logbook carried on from 19,996 flights numbers its rows up to
// 20,000, and no number is cut.
TEST_F(ViewLogTest, TheNumberColumnFitsItsLargestNumberBesideTheRowPicture)
{
    Configure("OffsetFlightNumber=19996,IsGpsDataActive=1");
    view->OnUpdate();
    wxTheApp->ProcessPendingEvents();
    const int number = ColumnOf(0);
    ASSERT_GE(number, 0);
    wxImageList* pictures = List()->GetImageList(wxIMAGE_LIST_SMALL);
    ASSERT_TRUE(pictures);
    int pictureWidth = 0, pictureHeight = 0;
    pictures->GetSize(0, pictureWidth, pictureHeight);
    for (int row = 0; row < 4; ++row)
    {
        const CString text = view->GetCellText(row, number);
        EXPECT_EQ(text, wxString::Format("%d", 19997 + row));
        // The list draws a cell's picture with 5 pixels after it and keeps
        // 4 pixels on either side of the text.
        EXPECT_GE(List()->GetColumnWidth(number), pictureWidth + 5 + List()->GetTextExtent(text).x + 8) << text;
    }
    // The heading follows the widened column.
    EXPECT_EQ(List()->GetHeader()->GetItem(number).width, List()->GetColumnWidth(number));
}

// A logbook carried on from long years has sums far wider than the columns'
// default widths: each summed cell of the sum row shows its whole figure,
// measured in the row's own font against the cell as it is drawn; a column
// the pilot sized himself keeps his width.
TEST_F(ViewLogTest, EverySumShowsItsWholeFigureUnlessThePilotSizedTheColumn)
{
    ASSERT_TRUE(WaitForSums());
    CKxSumHeaderCtrl* row = List()->GetSumHeader();
    ASSERT_TRUE(row);
    // The pilot's own width of the first summed column, narrow.
    int chosen = -1;
    for (int i = 0; i < List()->GetColumnCount() && chosen < 0; ++i)
        if (List()->GetSumMarker(i) > 0 && List()->IsColumnVisible(i))
            chosen = i;
    ASSERT_GE(chosen, 0);
    const std::string key = wxString::Format("Views\\Log/Column %d", List()->GetColumnId(chosen) + 1).ToStdString();
    config[key + " Chosen"] = 1;
    const int chosenWidth = List()->GetColumnWidth(chosen);

    CString offsets;
    for (const char* column :
         {"OffsetBlockTime", "OffsetFlightTime", "OffsetFlightTimeIfr", "OffsetFlightTimeIfrAct", "OffsetFlightTimeIfrSim",
          "OffsetFlightTimeNight", "OffsetLandings", "OffsetLandingsNight", "OffsetSingleEngineLand",
          "OffsetMultiEngineLand", "OffsetUltralight", "OffsetMotorGlider", "OffsetGlider", "OffsetCrossCountry",
          "OffsetDualRcv", "OffsetSolo", "OffsetPIC", "OffsetSIC", "OffsetInstructor", "OffsetDual",
          "OffsetWinchLaunchs", "OffsetAerotows", "OffsetSelfLaunchs"})
        offsets << (offsets.empty() ? "" : ",") << column << "=987654321";
    Configure(offsets);
    view->OnUpdate();
    ASSERT_TRUE(WaitForSums());
    wxTheApp->ProcessPendingEvents();

    std::vector<KxSumColumn> sums;
    for (int i = 0; i < List()->GetColumnCount(); ++i)
        sums.push_back({List()->GetColumnWidth(i), List()->GetSumMarker(i)});
    int summed = 0, checked = 0;
    for (int i = 0; i < List()->GetColumnCount(); ++i)
    {
        if (List()->GetSumMarker(i) <= 0)
            continue;
        const int cell = KxSumCellIndex(sums, ++summed);
        ASSERT_GE(cell, 0);
        ASSERT_LT(cell, row->GetItemCount());
        const wxString text = row->GetItem(cell).text;
        if (text.empty() || !List()->IsColumnVisible(i))
            continue;
        // The row keeps a quarter of its height free on either side of a text.
        const KxRc rect = row->GetItemRect(cell);
        const int room = rect.Width() - 2 * (rect.Height() / 4);
        if (i == chosen)
        {
            EXPECT_EQ(chosenWidth, List()->GetColumnWidth(i));
            continue;
        }
        ++checked;
        EXPECT_LE(row->GetTextExtent(text).x, room) << "column " << List()->GetColumnId(i) << " cuts " << text;
    }
    EXPECT_GT(checked, 0);
}

// An IFR pilot's list in German at its default widths: the IMC column is
// the narrowest summed one. Each figure of the sum row is drawn whole in a
// cell standing exactly under its column: unscrolled, and scrolled sideways
// until the IMC column is partly out of sight on the left, where its figure
// is cut by the edge as its heading and its rows are, never shortened to
// "00..." inside what is left of the cell. Whole means what the row's drawing
// decides: the figure in the row's bold font within the cell less its
// margins of a quarter of the row's height.
TEST_F(ViewLogTest, TheImcSumShowsWholeUnderItsColumnAlsoScrolledSideways)
{
    ASSERT_TRUE(WaitForSums());
    Configure("HasRatingIfr=1,HasBlockTime=1,HasRatingNight=1");
    for (int day = 1; day <= 3; ++day)
    {
        LogValues v = Flight(5, day);
        v.ifr = true;
        v.ifrTime = 60;
        v.ifrAct = day * 20;
        Store(v);
    }
    view->OnUpdate();
    ASSERT_TRUE(WaitForSums());
    wxTheApp->ProcessPendingEvents();
    ASSERT_EQ(CTranslator::GetText(6024), "Summe");
    const int imc = ColumnOf(22);
    ASSERT_GE(imc, 0) << "no IMC column";
    CKxSumHeaderCtrl* row = List()->GetSumHeader();
    CKxHeaderCtrl* header = List()->GetHeader();
    ASSERT_TRUE(row && header);

    // The sum cell of a summed column.
    const auto cellOf = [&](int column) {
        std::vector<KxSumColumn> sums;
        int k = 0;
        for (int i = 0; i < List()->GetColumnCount(); ++i)
        {
            sums.push_back({List()->GetColumnWidth(i), List()->GetSumMarker(i)});
            k += i <= column && List()->GetSumMarker(i) > 0 ? 1 : 0;
        }
        return KxSumCellIndex(sums, k);
    };
    wxBitmap bitmap(200, 40);
    wxMemoryDC dc(bitmap);
    // Every shown summed column's figure against its cell as drawn; the
    // faults found, empty when all stand whole under their columns.
    const auto faults = [&]() -> std::string {
        dc.SetFont(row->GetFont());
        std::string found;
        for (int i = 0; i < List()->GetColumnCount(); ++i)
        {
            if (List()->GetSumMarker(i) <= 0)
                continue;
            const int cell = cellOf(i);
            const KxRc heading = header->GetItemRect(i);
            if (cell < 0 || cell >= row->GetItemCount() || heading.right <= 0 || heading.left >= header->GetSize().x)
                continue;
            const wxString text = row->GetItem(cell).text;
            if (text.empty())
                continue;
            const KxRc rect = row->GetItemRect(cell);
            const int left = row->GetScreenPosition().x + rect.left;
            const int headingLeft = header->GetScreenPosition().x + heading.left;
            const int room = rect.Width() - 2 * (rect.Height() / 4);
            if (left != headingLeft || rect.Width() != heading.Width() ||
                wxControl::Ellipsize(text, dc, wxELLIPSIZE_END, room) != text)
                found += wxString::Format("column %d \"%s\": cell at %d, %d wide, %d of room, drawn \"%s\"; heading at "
                                          "%d, %d wide; ",
                                          List()->GetColumnId(i), text, left, rect.Width(), room,
                                          wxControl::Ellipsize(text, dc, wxELLIPSIZE_END, room), headingLeft,
                                          heading.Width())
                             .ToStdString();
        }
        return found;
    };
    ASSERT_GT(cellOf(imc), 0);
    EXPECT_EQ(row->GetItem(cellOf(imc)).text, "02:00");
    EXPECT_TRUE(PumpUntil([&] { return faults().empty(); }, 30000)) << faults();

    // The IMC column's left edge 5, 20 and 35 pixels out of sight.
    int ppuX = 0, ppuY = 0;
    List()->GetScrollPixelsPerUnit(&ppuX, &ppuY);
    ASSERT_GT(ppuX, 0);
    int imcLeft = 0;
    for (int i = 0; i < imc; ++i)
        imcLeft += List()->GetColumnWidth(i);
    for (const int out : {5, 20, 35})
    {
        SCOPED_TRACE(out);
        // The scroll goes by whole steps: the nearest one that hides part of
        // the column's left edge and leaves its figure's cell in sight.
        const int unit = (imcLeft + out + ppuX - 1) / ppuX;
        List()->Scroll(unit, -1);
        // The heading and the sum row follow the scroll when the rows are
        // drawn.
        ASSERT_TRUE(PumpUntil(
            [&] { return List()->GetHiddenWidth() == unit * ppuX && header->GetOffset() == unit * ppuX; }, 30000));
        const int hidden = List()->GetHiddenWidth();
        ASSERT_GT(hidden, imcLeft);
        ASSERT_LT(hidden, imcLeft + List()->GetColumnWidth(imc));
        EXPECT_TRUE(PumpUntil([&] { return faults().empty(); }, 10000)) << faults();
    }
}
