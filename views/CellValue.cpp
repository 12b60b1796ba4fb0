/*
 * Builds cell values and turns them into the text of a list cell. A factory sets the kind and the
 * fields that kind uses, and the other fields keep their defaults. IsBlank and QvCellText then
 * switch on the kind to choose the field they read, so a new kind needs a case in both.
 */
#include "views/CellValue.h"

#include "core/text/KxFormat.h"

QvCellValue QvCellValue::MakeText(const CString& text)
{
    QvCellValue v;
    v.text = text;
    return v;
}

QvCellValue QvCellValue::MakeInteger(int number, bool showZero)
{
    QvCellValue v;
    v.kind = Integer;
    v.number = number;
    v.showZero = showZero;
    return v;
}

QvCellValue QvCellValue::MakeMinutes(int minutes, bool decimal, bool showZero)
{
    QvCellValue v;
    v.kind = Minutes;
    v.number = minutes;
    v.decimal = decimal;
    v.showZero = showZero;
    return v;
}

QvCellValue QvCellValue::MakeDate(const COleDateTime& date)
{
    QvCellValue v;
    v.kind = Date;
    v.moment = date;
    return v;
}

QvCellValue QvCellValue::MakeTimeOfDay(const COleDateTime& time)
{
    QvCellValue v;
    v.kind = TimeOfDay;
    v.moment = time;
    return v;
}

// An Integer 0 without showZero is blank, and the same 0 with showZero is not.
bool QvCellValue::IsBlank() const
{
    switch (kind)
    {
    case Integer:
    case Minutes: return number == 0 && !showZero;
    case Date:
    case TimeOfDay: return !moment.IsValid();
    // A default-constructed value is an empty Text and so counts as blank.
    default: return text.empty();
    }
}

CString QvCellText(const QvCellValue& value)
{
    switch (value.kind)
    {
    case QvCellValue::Integer: return IntToText(value.number, value.showZero);
    case QvCellValue::Minutes: return FormatMinutes(value.number, value.decimal, value.showZero);
    case QvCellValue::Date: return FormatDate(value.moment, CString());
    case QvCellValue::TimeOfDay: return FormatTime(value.moment);
    default: return value.text;
    }
}
