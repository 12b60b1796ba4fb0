// A geographic position in degrees, and the great-circle distance between
// two positions in nautical miles.
#pragma once

#include <string>

class CCoordinate
{
public:
    // 0/0 stands for "no position".
    CCoordinate();
    CCoordinate(const CCoordinate& other);
    CCoordinate(double latitude, double longitude);
    CCoordinate& operator=(const CCoordinate& other) = default;
    virtual ~CCoordinate();

    // "DDMM.mmm" followed by "N" or "S" (the flight timer's LATI field).
    // False leaves the latitude as it was.
    bool ParseLatitude(const std::string& text);
    // "DDDMM.mmm" followed by "E" or "W" (the flight timer's LONGI field).
    // False leaves the longitude as it was.
    bool ParseLongitude(const std::string& text);

    void Assign(const CCoordinate& other);
    // A latitude or longitude of zero means no position: a place on the
    // equator or on the zero meridian counts as unknown.
    bool IsValid() const;

    double GetLatitude() const { return m_latitude; }
    double GetLongitude() const { return m_longitude; }

protected:
    double m_latitude;
    double m_longitude;
};

// Great-circle distance in nautical miles (one minute of arc is one NM).
// Arguments in the order latitude 1, longitude 1, latitude 2, longitude 2,
// in degrees. Never NaN: the same point twice gives 0.
double GetDistance(double latitude1, double longitude1, double latitude2, double longitude2);
