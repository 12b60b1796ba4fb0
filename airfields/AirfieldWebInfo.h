// Airfield details from public airfield information web sites: the result
// record of a look-up, the five page readers (each a parser observer over
// one reduced page) and the look-up through a country's web sources.
#pragma once

#include "core/xml/KxXMLParser.h"
#include "platform/Types.h"

class CCountry;
class CCountrys;
class CKxInternetConnection;
class IKxProgress;

// What one page yields.
class CAirfieldInfoBase
{
public:
    bool HasPosition() const;
    void Clear();
    void Assign(const CAirfieldInfoBase& other);

    CString Name;
    double Latitude = 0;
    double Longitude = 0;
    CString Runways; // lines separated by CR LF
    CString Communications;
    CString Fuel;
};

class CAirfieldWebInfo : public CAirfieldInfoBase
{
public:
    CAirfieldWebInfo(const CCountrys* countrys, const CString& icao);

    void SetIcao(const CString& icao);
    const CString& GetIcao() const { return m_icao; }
    // The name in title case, cut to maxLength (when 0 < maxLength < length).
    CString GetFormattedName(int maxLength) const;
    CString BuildNote(bool withRunways, bool withCommunications, bool withFuel) const;

    const CCountrys* Countrys = nullptr;
    int State = 0; // set by the callers: 0 nothing, 1 cancelled, 2 failed
    CString ErrorText;
    const CCountry* Country = nullptr;
    CString SourceHost;

private:
    CString m_icao;
};

// The sources' base addresses ("http://host"), by source number; the
// configuration can override the built-in defaults.
CString AirfieldSourceBase(int source);
void SetAirfieldSourceBase(int source, const CString& base);
// The page addresses of the sources.
CString AirfieldPageUrl(int source, const CString& icao);
CString WorldaerodataCountryUrl(const CString& pageName);
CString WorldaerodataAirfieldUrl(const CString& id);

// Tries the country's web sources in order; true when one page gave a
// position (then the record holds its data, its country and source host).
// Every fetch takes the progress (may be null) and the connection's time
// limit: a cancel ends the look-up at once (false). Each source that fails
// adds a line "host: reason" to the record's error text, so a caller can
// say why nothing was found.
bool LookUpAirfield(const CCountry& country, CKxInternetConnection& connection, CAirfieldWebInfo& info,
                    IKxProgress* progress = nullptr);
// Reads one page of a source (2, 4, 5, 6, or 1 with its airfield address)
// into the record; the steps after the download, for pages in hand. On
// false, why (when given) receives the reason in the program language.
bool ReadAirfieldPage(int source, CString page, CAirfieldWebInfo& info, CString* why = nullptr);
// Removes scripts and comments from a page: their text is never content,
// and a "</body>" inside a script would end the page early.
void RemoveScriptsAndComments(CString& page);
// Source 1: the airfield page's address from the country page, or empty.
CString FindWorldaerodataAirfieldUrl(const CString& countryPage, const CString& icao);

// The page readers.
class CAirfieldWorldaerodataInfo : public IKxXMLParserObserver, public CAirfieldInfoBase
{
public:
    bool OnStartElement(CKxXMLParser* parser, const std::string& name) override;
    bool OnEndElement(CKxXMLParser* parser, const std::string& name) override;

private:
    bool m_started = false;
    int m_section = 0;
    int m_subState = 0;
    int m_cells = 0;
};

class CAirfieldAirnavInfo : public IKxXMLParserObserver, public CAirfieldInfoBase
{
public:
    explicit CAirfieldAirnavInfo(const CString& icao) : m_icao(icao) {}
    bool OnStartElement(CKxXMLParser* parser, const std::string& name) override;
    bool OnEndElement(CKxXMLParser* parser, const std::string& name) override;

private:
    CString m_icao;
    int m_section = 0;
    int m_subState = 0;
    CString m_label;
};

class CAirfieldEddhInfo : public IKxXMLParserObserver, public CAirfieldInfoBase
{
public:
    bool OnEndElement(CKxXMLParser* parser, const std::string& name) override;

private:
    int m_subState = 0;
};

class CAirfieldAviatorInfo : public IKxXMLParserObserver, public CAirfieldInfoBase
{
public:
    explicit CAirfieldAviatorInfo(const CString& icao) : m_icao(icao) {}
    bool OnStartElement(CKxXMLParser* parser, const std::string& name) override;
    bool OnEndElement(CKxXMLParser* parser, const std::string& name) override;

private:
    CString m_icao;
    int m_tableState = 0;
    int m_cells = 0;
    int m_gps = 0, m_runway = 0, m_frequency = 0, m_fuel = 0;
};

class CAirfieldFallingrainInfo : public IKxXMLParserObserver, public CAirfieldInfoBase
{
public:
    bool OnStartElement(CKxXMLParser* parser, const std::string& name) override;
    bool OnEndElement(CKxXMLParser* parser, const std::string& name) override;

private:
    int m_state = 0;
};
