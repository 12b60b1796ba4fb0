// The date rows of the flight-log and aircraft-log filter pages: From date
// and time, To date and time, on one row, or on two rows for a range with
// times; enabled and shown by the date selection.
#pragma once

#include "platform/OleDateTime.h"
#include "platform/Types.h"

#include <memory>

class CKxTimeCtrl;
class wxBoxSizer;
class wxSizer;
class wxStaticText;
class wxWindow;

class CFilterDates
{
public:
    struct Ids
    {
        int fromLabel, fromDate, fromTime, toLabel, toDate, toTime;
    };
    explicit CFilterDates(const Ids& ids);
    ~CFilterDates();

    // Creates the controls; the rows go into the sizer.
    void Create(wxWindow* parent, wxSizer* into);
    // Enabling, visibility and the one- or two-row layout for a selection
    // (0 none, 1 relative, 2 range, 3 begin date, 4 range with times).
    void Update(int dateSelect);
    void ShowDates(const COleDateTime& from, const COleDateTime& to);
    void ShowTimes(int fromMinutes, int toMinutes);
    COleDateTime GetFrom() const;
    COleDateTime GetTo() const;
    int GetFromMinutes() const; // -1 for an invalid time
    int GetToMinutes() const;
    const Ids& GetIds() const { return m_ids; }

    // The labels' texts, which also name the date and time fields in a
    // message about them: From reads "Date" on one row and "From" on two
    // (with times), To reads "To" ("to" within the one row).
    static constexpr int FromDateLabelText = 6016;
    static constexpr int FromTimesLabelText = 6020;
    static constexpr int ToLabelText = 6017;
    int FromLabelText() const { return m_twoRows ? FromTimesLabelText : FromDateLabelText; }

private:
    Ids m_ids;
    wxWindow* m_parent = nullptr;
    wxBoxSizer* m_first = nullptr;
    wxBoxSizer* m_second = nullptr;
    wxBoxSizer* m_to = nullptr;
    bool m_twoRows = false;
    std::unique_ptr<CKxTimeCtrl> m_fromTime;
    std::unique_ptr<CKxTimeCtrl> m_toTime;
};

// The date range a selection shows: 0 earliest entry to today, 1 the
// relative start to today, 3 the kept From to today; others keep theirs.
void QvFilterDatesFor(int dateSelect, int count, int unit, const COleDateTime& earliest, COleDateTime& from,
                      COleDateTime& to);
