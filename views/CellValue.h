// A list cell as a value: what its text is made of (a number, a duration in
// minutes, a date, a time of day or a plain text) and how the list writes
// it. The list shows QvCellText of it; an export takes the value itself
// instead of reading the text back.
#pragma once

#include "platform/OleDateTime.h"
#include "platform/Types.h"

struct QvCellValue
{
    enum Kind
    {
        Text,
        Integer,
        Minutes,
        Date,
        TimeOfDay
    };
    Kind kind = Text;
    // Integer and Minutes.
    int number = 0;
    // Date and TimeOfDay.
    COleDateTime moment;
    CString text;
    // Integer and Minutes: 0 is written, not left empty.
    bool showZero = false;
    // Minutes: as decimal hours where they are exact tenths.
    bool decimal = false;

    static QvCellValue MakeText(const CString& text);
    static QvCellValue MakeInteger(int number, bool showZero);
    static QvCellValue MakeMinutes(int minutes, bool decimal, bool showZero);
    static QvCellValue MakeDate(const COleDateTime& date);
    static QvCellValue MakeTimeOfDay(const COleDateTime& time);
    // Nothing shows: an empty text, a 0 that is left empty, an invalid date.
    bool IsBlank() const;
};

// The text the list shows for the value.
CString QvCellText(const QvCellValue& value);
