// Date, time and span values with OLE automation date semantics: a double of
// days since 30 Dec 1899 00:00, plus a valid / invalid / null status that
// callers use as a value.
#pragma once

#include <wx/string.h>
#include <cstdint>
#include <ctime>

struct SYSTEMTIME
{
    uint16_t wYear = 0;
    uint16_t wMonth = 0;
    uint16_t wDayOfWeek = 0;
    uint16_t wDay = 0;
    uint16_t wHour = 0;
    uint16_t wMinute = 0;
    uint16_t wSecond = 0;
    uint16_t wMilliseconds = 0;
};

// Flags of COleDateTime::Format(flags).
constexpr unsigned long VAR_TIMEVALUEONLY = 0x1;
constexpr unsigned long VAR_DATEVALUEONLY = 0x2;

class COleDateTimeSpan
{
public:
    enum DateTimeSpanStatus
    {
        valid = 0,
        invalid = 1,
        null = 2
    };

    COleDateTimeSpan() = default;
    COleDateTimeSpan(double days) : m_span(days) {}
    COleDateTimeSpan(long days, int hours, int minutes, int seconds);

    void SetDateTimeSpan(long days, int hours, int minutes, int seconds);
    DateTimeSpanStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeSpanStatus status) { m_status = status; }

    // Components of the span, rounded to the second; they carry the sign.
    long GetDays() const;
    long GetHours() const;
    long GetMinutes() const;
    long GetSeconds() const;

    double GetTotalDays() const;
    double GetTotalHours() const;
    double GetTotalMinutes() const;
    double GetTotalSeconds() const;
    // The span in whole seconds, rounded to the nearest second.
    int64_t GetTotalSecondsRounded() const;

    operator double() const { return m_span; }

    COleDateTimeSpan operator+(const COleDateTimeSpan& other) const;
    COleDateTimeSpan operator-(const COleDateTimeSpan& other) const;
    COleDateTimeSpan& operator+=(const COleDateTimeSpan& other);
    COleDateTimeSpan& operator-=(const COleDateTimeSpan& other);
    COleDateTimeSpan operator-() const;

    bool operator==(const COleDateTimeSpan& other) const;
    bool operator!=(const COleDateTimeSpan& other) const { return !(*this == other); }
    bool operator<(const COleDateTimeSpan& other) const;
    bool operator>(const COleDateTimeSpan& other) const { return other < *this; }
    bool operator<=(const COleDateTimeSpan& other) const { return !(other < *this); }
    bool operator>=(const COleDateTimeSpan& other) const { return !(*this < other); }

    // %D days, %H hours (00-23), %M minutes, %S seconds, %% a percent sign.
    wxString Format(const wxString& format) const;

    double m_span = 0.0;
    DateTimeSpanStatus m_status = valid;
};

class COleDateTime
{
public:
    enum DateTimeStatus
    {
        error = -1,
        valid = 0,
        invalid = 1,
        null = 2
    };

    COleDateTime() = default;
    COleDateTime(double date) : m_dt(date) {}
    COleDateTime(int year, int month, int day, int hour, int minute, int second);
    explicit COleDateTime(const SYSTEMTIME& st);

    // Local time now, from the clock seam.
    static COleDateTime GetCurrentTime();
    // A value with null status.
    static COleDateTime Null();

    // Each setter answers 0 on success, 1 when the parts are impossible
    // (the value is then invalid).
    int SetDateTime(int year, int month, int day, int hour, int minute, int second);
    int SetDate(int year, int month, int day);
    int SetTime(int hour, int minute, int second);

    DateTimeStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeStatus status) { m_status = status; }
    bool IsValid() const { return m_status == valid; }
    bool IsNull() const { return m_status == null; }

    // Components; -1 when the value is not valid. Day of week 1 = Sunday.
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const;
    int GetDayOfYear() const;

    bool GetAsSystemTime(SYSTEMTIME& st) const;
    // Seconds since 1970-01-01 00:00 taking the value as UTC.
    int64_t GetAsUnixSeconds() const;
    static COleDateTime FromUnixSeconds(int64_t seconds);

    // The date part alone (time 00:00:00), keeping the status.
    COleDateTime GetDatePart() const;

    operator double() const { return m_dt; }

    COleDateTime operator+(const COleDateTimeSpan& span) const;
    COleDateTime operator-(const COleDateTimeSpan& span) const;
    COleDateTime& operator+=(const COleDateTimeSpan& span);
    COleDateTime& operator-=(const COleDateTimeSpan& span);
    COleDateTimeSpan operator-(const COleDateTime& other) const;

    // Comparison to the second.
    bool operator==(const COleDateTime& other) const;
    bool operator!=(const COleDateTime& other) const { return !(*this == other); }
    bool operator<(const COleDateTime& other) const;
    bool operator>(const COleDateTime& other) const { return other < *this; }
    bool operator<=(const COleDateTime& other) const { return !(other < *this); }
    bool operator>=(const COleDateTime& other) const { return !(*this < other); }

    // strftime-style format: %d %m %Y %y %H %M %S %I %p %j %a %A %b %B %w %x %X %c %%.
    // "%#d", "%#m", "%#H" and the like drop leading zeros. A null value gives
    // an empty text, an invalid one "Invalid DateTime".
    wxString Format(const wxString& format) const;
    // The user's short date, time or both (locale seam).
    wxString Format(unsigned long flags = 0) const;
    // A Windows picture such as "dd.MM.yyyy" or "HH:mm:ss".
    wxString FormatPicture(const wxString& picture) const;

    // ISO text 'YYYY-MM-DD HH:MM:SS' and back; the parse answers false for
    // anything else or an impossible date.
    wxString FormatIso() const;
    static bool ParseIso(const wxString& text, COleDateTime& out);

    double m_dt = 0.0;
    DateTimeStatus m_status = valid;

private:
    bool Split(SYSTEMTIME& st) const;
};

// Days since 30 Dec 1899 of a calendar date, and back (proleptic Gregorian).
int64_t KxDaysFromCivil(int year, int month, int day);
void KxCivilFromDays(int64_t days, int& year, int& month, int& day);
bool KxIsValidDate(int year, int month, int day);
int KxDaysInMonth(int year, int month);
