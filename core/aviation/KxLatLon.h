// One geographic coordinate, a latitude or a longitude, with its text.
//
// Formatting patterns use "%" conversions with printf flags, width and
// precision between "%" and the letter:
//   %H %h hemisphere letter (N/S for a latitude, E/W otherwise)
//   %D whole degrees   %C signed whole degrees   %M whole minutes
//   %S whole seconds, rounded
//   %d degrees   %c signed degrees   %m minutes   %s seconds (fractions)
//   %% a percent sign
// Fractions use the coordinate's decimal separator. Parsing reads either a
// free form (hemisphere letter anywhere, then up to three numbers) or the
// text position by position along a pattern.
#pragma once

#include "platform/Types.h"

#include <string>

class CKxLatLon
{
public:
    enum Kind
    {
        Invalid = 0,
        Undetermined = 1,
        Latitude = 2,
        Longitude = 3
    };
    // Hemisphere letter, whole degrees, a blank, decimal minutes.
    static constexpr const wchar_t* DefaultPattern = L"%H%D %m";

    // A decimal separator of 0 means the user's.
    CKxLatLon();
    explicit CKxLatLon(int kind);
    CKxLatLon(const CString& text, int kind, wchar_t decimalSep = 0);
    CKxLatLon(const CString& text, const CString& pattern, int kind, wchar_t decimalSep = 0);
    CKxLatLon(const CString& hemisphere, const CString& degrees, const CString& minutes, const CString& seconds);
    CKxLatLon(wchar_t hemisphere, int degrees, int minutes, int seconds, const CString& pattern);
    CKxLatLon(int kind, double value, const CString& pattern, wchar_t decimalSep = 0);

    void Reset();

    double GetValue() const { return m_value; }
    const CString& GetText() const { return m_text; }

    // Sets the value and formats it with the default pattern.
    void SetValue(double value);
    void SetValue(double value, const CString& pattern, int kind);
    void Set(double value, const CString& pattern, int kind) { SetValue(value, pattern, kind); }
    // Sets the text and reads it in free form.
    void SetText(const CString& text);
    // Sets kind and text and reads the text along the pattern (free form when
    // the pattern is empty).
    void SetText(const CString& text, const CString& pattern, int kind);
    void Parse(const CString& text, const CString& pattern, int kind) { SetText(text, pattern, kind); }

    CString FormatText(const CString& pattern);

    void SetKind(int kind) { m_kind = kind; }
    int GetKind() const { return m_kind; }
    bool IsLatitude() const { return m_kind == Latitude; }
    bool IsLongitude() const { return m_kind == Longitude; }
    bool IsInvalid() const { return m_kind == Invalid; }

    wchar_t GetDecimalSeparator() const { return m_decimalSep; }
    void SetDecimalSeparator(wchar_t sep) { m_decimalSep = sep; }

    wchar_t GetHemisphere() const;
    int GetDegrees() const;
    int GetSignedDegrees() const;
    int GetMinutes() const;
    int GetSeconds() const;
    double GetExactMinutes() const;
    double GetExactSeconds() const;

    // The sign a hemisphere letter gives (N and E +1, S and W -1); N and S
    // make the coordinate a latitude, E and W a longitude. Any other
    // character gives +1 and leaves the kind.
    int ApplyHemisphere(wchar_t letter);

private:
    void Format(const CString& pattern);
    void ParseText(const CString& pattern);
    void MakeInvalid();
    double ReadNumber(const std::wstring& text, size_t& pos) const;

    int m_kind = Undetermined;
    CString m_text;
    double m_value = 0.0;
    wchar_t m_decimalSep = L'.';
};
