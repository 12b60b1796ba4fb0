// Dates between the logbook's date values and the date picker.
#pragma once

#include "platform/OleDateTime.h"
#include "ui/KxDateCtrl.h"

#include <wx/datetime.h>

// The day of the value; today for an invalid value.
inline wxDateTime QvToPickerDate(const COleDateTime& date)
{
    if (date.GetStatus() != COleDateTime::valid)
        return wxDateTime::Today();
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(date.GetDay()),
                      static_cast<wxDateTime::Month>(date.GetMonth() - 1), date.GetYear());
}

// The picked day at midnight.
inline COleDateTime QvFromPickerDate(const wxDateTime& day)
{
    return COleDateTime(day.GetYear(), day.GetMonth() + 1, day.GetDay(), 0, 0, 0);
}
