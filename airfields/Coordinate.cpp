#include "airfields/Coordinate.h"
#include "core/aviation/KxSun.h"
#include "core/xml/KxXMLParser.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
// The minutes of a flight-timer coordinate: digits and at most one ".",
// no sign; an empty text is 0.
bool ParseMinutes(const std::string& text, double& value) { return CKxXMLParser::ParseDouble(text, value, false); }

// The degrees: an optional sign and the leading digits, like atoi.
int ParseDegrees(const std::string& text) { return std::atoi(text.c_str()); }

bool ParseHemisphere(const std::string& text, size_t degreeDigits, char positive, char negative, double& value)
{
    const size_t n = text.size();
    if (n < degreeDigits + 2)
        return false;
    const char hemisphere = text[n - 1];
    if (hemisphere != positive && hemisphere != negative)
        return false;
    double minutes = 0.0;
    if (!ParseMinutes(text.substr(degreeDigits, n - 1 - degreeDigits), minutes))
        return false;
    double result = ParseDegrees(text.substr(0, degreeDigits)) + minutes / 60.0;
    if (hemisphere == negative)
        result = -result;
    value = result;
    return true;
}
} // namespace

CCoordinate::CCoordinate() : m_latitude(0.0), m_longitude(0.0) {}

CCoordinate::CCoordinate(const CCoordinate& other) : m_latitude(other.m_latitude), m_longitude(other.m_longitude) {}

CCoordinate::CCoordinate(double latitude, double longitude) : m_latitude(latitude), m_longitude(longitude) {}

CCoordinate::~CCoordinate() = default;

bool CCoordinate::ParseLatitude(const std::string& text) { return ParseHemisphere(text, 2, 'N', 'S', m_latitude); }

bool CCoordinate::ParseLongitude(const std::string& text) { return ParseHemisphere(text, 3, 'E', 'W', m_longitude); }

void CCoordinate::Assign(const CCoordinate& other)
{
    m_latitude = other.m_latitude;
    m_longitude = other.m_longitude;
}

bool CCoordinate::IsValid() const { return !IsZero(m_latitude) && !IsZero(m_longitude); }

double GetDistance(double latitude1, double longitude1, double latitude2, double longitude2)
{
    double c =
        SinDeg(latitude1) * SinDeg(latitude2) + CosDeg(latitude1) * CosDeg(latitude2) * CosDeg(longitude2 - longitude1);
    // Rounding can lift the sum a hair above 1 (two equal points) or below
    // -1 (antipodes); the arc cosine would then answer NaN. A NaN sum comes
    // only from a non-finite input and counts as no distance.
    if (std::isnan(c))
        return 0.0;
    c = std::clamp(c, -1.0, 1.0);
    return AcosDeg(c) * 60.0;
}
