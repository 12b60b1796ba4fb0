/*
 * Works out the date range of a filter and runs the From and To controls that show it.
 * QvFilterDatesFor only calculates and touches no control. CFilterDates makes its controls in
 * Create, Update enables and arranges them for the chosen kind of range, ShowDates and ShowTimes
 * fill them, and the getters read them back. Before Create, the updating methods do nothing and
 * the getters return a default date or 0.
 */
#include "settings/FilterDates.h"

#include "model/LogFilter.h"
#include "settings/PageControls.h"
#include "settings/SettingsCommon.h"
#include "ui/KxDialog.h"
#include "ui/KxInputs.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

using namespace QvSet;

// Kind 0 runs from the earliest date to today, and kind 1 from a start that lies count units back
// to today. Kind 3 sets only the end and leaves from as the caller passed it; other kinds change
// neither date.
void QvFilterDatesFor(int dateSelect, int count, int unit, const COleDateTime& earliest, COleDateTime& from,
                      COleDateTime& to)
{
    const COleDateTime today = TodayUtc();
    switch (dateSelect)
    {
    case 0:
        // An empty list starts today.
        from = earliest.GetStatus() == COleDateTime::valid ? earliest : today;
        to = today;
        break;
    case 1:
        from = CLogFilter::GetRelativeStartDate(count, unit);
        to = today;
        break;
    case 3: to = today; break;
    default: break;
    }
}

CFilterDates::CFilterDates(const Ids& ids) : m_ids(ids) {}

// Defined here, where CKxTimeCtrl is a complete type, as deleting it through the unique_ptr
// members requires.
CFilterDates::~CFilterDates() = default;

void CFilterDates::Create(wxWindow* parent, wxSizer* into)
{
    m_parent = parent;
    m_first = new wxBoxSizer(wxHORIZONTAL);
    m_first->Add(QvUi::Label(parent, m_ids.fromLabel, T(FromDateLabelText)), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    m_first->Add(QvUi::DatePicker(parent, m_ids.fromDate), 0, wxALL, 3);
    m_fromTime = std::make_unique<CKxTimeCtrl>(23);
    m_first->Add(KxFitText(m_fromTime->Create(parent, m_ids.fromTime), "000:00"), 0, wxALL, 3);
    // The To controls have a sizer of their own, so that Update can move them between the rows as
    // one piece. They start on the first row, and the second stays empty.
    m_to = new wxBoxSizer(wxHORIZONTAL);
    m_to->Add(QvUi::Label(parent, m_ids.toLabel, T(ToLabelText).Lower()), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    m_to->Add(QvUi::DatePicker(parent, m_ids.toDate), 0, wxALL, 3);
    m_toTime = std::make_unique<CKxTimeCtrl>(23);
    m_to->Add(KxFitText(m_toTime->Create(parent, m_ids.toTime), "000:00"), 0, wxALL, 3);
    m_first->Add(m_to);
    m_second = new wxBoxSizer(wxHORIZONTAL);
    into->Add(m_first);
    into->Add(m_second);
}

void CFilterDates::Update(int dateSelect)
{
    if (!m_parent)
        return;
    QvUi::Enable(m_parent, {m_ids.fromLabel}, dateSelect != 0);
    // Both pickers are off for kinds 0 and 1, whose dates QvFilterDatesFor supplies. Kind 3 opens
    // From alone, since its end is today.
    QvUi::Enable(m_parent, {m_ids.fromDate}, dateSelect == 2 || dateSelect == 3 || dateSelect == 4);
    QvUi::Enable(m_parent, {m_ids.toLabel, m_ids.toDate}, dateSelect == 2 || dateSelect == 4);
    QvUi::Show(m_parent, {m_ids.fromTime, m_ids.toTime}, dateSelect == 4);
    const bool twoRows = dateSelect == 4;
    // The To group moves only when the layout really changes; a repeated call with the same kind
    // finds it in the right row.
    if (twoRows != m_twoRows)
    {
        // With times, From and To stand on two rows.
        m_twoRows = twoRows;
        if (twoRows)
        {
            // Detach takes the group out without destroying it, and has to come before Add because
            // a sizer item belongs to one sizer at a time.
            m_first->Detach(m_to);
            m_second->Add(m_to);
            QvUi::SetText(m_parent, m_ids.fromLabel, T(FromTimesLabelText));
            QvUi::SetText(m_parent, m_ids.toLabel, T(ToLabelText));
        }
        else
        {
            m_second->Detach(m_to);
            m_first->Add(m_to);
            QvUi::SetText(m_parent, m_ids.fromLabel, T(FromDateLabelText));
            QvUi::SetText(m_parent, m_ids.toLabel, T(ToLabelText).Lower());
        }
        // On two rows both labels take the wider one's width, so the To
        // picker stands under the From picker.
        wxWindow* labels[] = {m_parent->FindWindow(m_ids.fromLabel), m_parent->FindWindow(m_ids.toLabel)};
        int widest = 0;
        for (wxWindow* label : labels)
        {
            label->SetMinSize(wxDefaultSize);
            label->InvalidateBestSize();
            widest = std::max(widest, label->GetBestSize().x);
        }
        // Back on one row the minimum widths stay cleared, and each label takes its own width.
        if (twoRows)
            for (wxWindow* label : labels)
                label->SetMinSize(wxSize(widest, -1));
    }
    // Needed even when the rows stay as they are, since the fields may have been shown or hidden
    // above.
    m_parent->Layout();
}

void CFilterDates::ShowDates(const COleDateTime& from, const COleDateTime& to)
{
    if (!m_parent)
        return;
    QvUi::SetDate(m_parent, m_ids.fromDate, from);
    QvUi::SetDate(m_parent, m_ids.toDate, to);
}

void CFilterDates::ShowTimes(int fromMinutes, int toMinutes)
{
    // Create makes both time controls together, so testing one covers the other.
    if (!m_fromTime)
        return;
    m_fromTime->SetTimeOfDay(fromMinutes);
    m_toTime->SetTimeOfDay(toMinutes);
    m_fromTime->UpdateText();
    m_toTime->UpdateText();
}

COleDateTime CFilterDates::GetFrom() const
{
    return m_parent ? QvUi::GetDate(m_parent, m_ids.fromDate) : COleDateTime();
}

COleDateTime CFilterDates::GetTo() const { return m_parent ? QvUi::GetDate(m_parent, m_ids.toDate) : COleDateTime(); }

int CFilterDates::GetFromMinutes() const { return m_fromTime ? m_fromTime->GetMinutes() : 0; }

int CFilterDates::GetToMinutes() const { return m_toTime ? m_toTime->GetMinutes() : 0; }
