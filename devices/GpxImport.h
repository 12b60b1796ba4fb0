// Reading the tracks of a GPX file into imported flights, and cutting
// tracks into flights by speed.
#pragma once

#include "core/xml/KxXMLParser.h"
#include "model/ImportFlight.h"

#include <memory>
#include <vector>

class IKxProgress;

using ImportFlightList = std::vector<std::unique_ptr<CDeviceImportFlight>>;

// One track point of a GPX file.
class CGpxImportPos : public CGpsPos, public IKxXMLParserObserver
{
public:
    CGpxImportPos() = default;
    CGpxImportPos(double latitude, double longitude) : CGpsPos(latitude, longitude) {}
    ~CGpxImportPos() override = default;

    // Reads time, speed (m/s, stored in knots) and ele.
    bool OnEndElement(CKxXMLParser* parser, const std::string& name) override;
};

// One track of a GPX file, with its points in all segments.
class CGpxImportFlight : public CDeviceImportFlight, public IKxXMLParserObserver
{
public:
    ~CGpxImportFlight() override = default;
    bool OnStartElement(CKxXMLParser* parser, const std::string& name) override;
};

// Reader of a whole file: each trk becomes a CGpxImportFlight in the list.
class CGpxImport : public IKxXMLParserObserver
{
public:
    // The tracks go into this list (the caller's, or the reader's own).
    explicit CGpxImport(ImportFlightList* into = nullptr) : m_tracks(into ? into : &m_own) {}
    virtual ~CGpxImport() = default;

    bool OnStartElement(CKxXMLParser* parser, const std::string& name) override;
    ImportFlightList& GetTracks() { return *m_tracks; }

private:
    ImportFlightList m_own;
    ImportFlightList* m_tracks;
};

// Splits every flight of the list (a cut-off rest goes right after its
// flight and is split next), then, unless the progress was cancelled,
// drops invalid flights and sorts the rest by off-block time, latest
// first. False when cancelled (the list is then left as split so far).
bool AnalyseFlights(ImportFlightList& flights, int taxiThreshold, int toLaThreshold, IKxProgress* progress = nullptr);
