// Reading and analysing a GPS logger's file: one track of 100,000 points at
// 1 s spacing with about 20 flights (taxiing, touch-and-goes, full stops).
// Target: read and analysed in under 0.5 s. The parse alone (an observer
// that does nothing) shows how much of that the analysis takes.
#include "bench/Bench.h"

#include "core/xml/KxXMLParser.h"
#include "devices/GpxImport.h"

#include <cstdio>
#include <fstream>

namespace {
class NullObserver : public IKxXMLParserObserver
{
};

// Speed in m/s of second i of a flight cycle of 5,000 s: stand, taxi, take
// off, fly, land, taxi (every third flight with a touch-and-go).
double SpeedAt(int i, int flight)
{
    const int t = i % 5000;
    if (t < 300)
        return 0;
    if (t < 600)
        return 5;
    if (t < 4300)
    {
        if (flight % 3 == 0 && t >= 2000 && t < 2030)
            return 15; // touch-and-go: rolling below take-off speed
        return 50;
    }
    if (t < 4700)
        return 5;
    return 0;
}

std::string WriteTrack(const std::string& folder, int points)
{
    const std::string path = folder + "/bench-track.gpx";
    std::ofstream out(path);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<gpx version=\"1.1\" creator=\"bench\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n<trk><name>T</name>"
           "<trkseg>\n";
    double lat = 47.0;
    char line[256];
    for (int i = 0; i < points; ++i)
    {
        const double speed = SpeedAt(i, i / 5000);
        lat += speed / 1852.0 / 60.0;
        const int64_t seconds = 1714550400 + i; // 2024-05-01 08:00 UTC
        const COleDateTime t = COleDateTime::FromUnixSeconds(seconds);
        std::snprintf(line, sizeof line,
                      "<trkpt lat=\"%.6f\" lon=\"8.500000\"><ele>%d</ele><time>%04d-%02d-%02dT%02d:%02d:%02dZ</time>"
                      "<speed>%.2f</speed></trkpt>\n",
                      lat, 400 + i % 700, t.GetYear(), t.GetMonth(), t.GetDay(), t.GetHour(), t.GetMinute(),
                      t.GetSecond(), speed);
        out << line;
    }
    out << "</trkseg></trk></gpx>\n";
    return path;
}
} // namespace

QV_BENCH(gpx)
{
    const std::string path = WriteTrack(workFolder, 100000);
    std::vector<double> parseRuns, fullRuns;
    size_t flights = 0;
    for (int run = 0; run < 5; ++run)
    {
        {
            NullObserver observer;
            CKxXMLParser parser(&observer);
            QvTimer timer;
            parser.ParseFile(wxString::FromUTF8(path));
            parseRuns.push_back(timer.Seconds());
        }
        {
            ImportFlightList list;
            CGpxImport reader(&list);
            CKxXMLParser parser(&reader);
            QvTimer timer;
            if (!parser.ParseFile(wxString::FromUTF8(path)))
                std::printf("gpx: parse failed\n");
            AnalyseFlights(list, 3, 40);
            fullRuns.push_back(timer.Seconds());
            flights = list.size();
        }
    }
    const double parse = QvMedian(parseRuns);
    const double full = QvMedian(fullRuns);
    std::printf("gpx: 100,000 points, %zu flights: read and analysed %.3f s (target < 0.5 s), parse alone %.3f s, "
                "ratio %.2f\n",
                flights, full, parse, parse > 0 ? full / parse : 0.0);
}
