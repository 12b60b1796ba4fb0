// Import of the program's own exchange file: one pass of the XML reader
// either counts the items of each kind or stores them in the open logbook,
// with duplicate detection. The driver (CQuillavenImportInfo) observes the
// root and the sections and hands each "item" to a reader of its kind; the
// reader's data is stored by the driver's store step of that kind when the
// next item of the section starts or the section ends.
//
// In import mode every item is stored inside a savepoint of its own (its
// master data, its row and the row's dependent rows), so a stop leaves
// nothing of the pending item; QvImportExchange runs the whole pass in one
// transaction.
#pragma once

#include "core/xml/KxXMLParser.h"
#include "platform/OleDateTime.h"
#include "platform/Types.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <string>
#include <vector>

class CKxDbPreparedCommand;
class CKxDbSavepoint;
class CQuillavenDoc;
class IKxProgress;
struct QvRuleFailure;

// Kind order of the exchange file, used by options, counts, pages and tables.
enum QvImportKind
{
    KindLog = 0,
    KindAircraftLog,
    KindCost,
    KindAircraft,
    KindType,
    KindAirfield,
    KindPerson,
    KindEvent,
    KindNote,
    KindCount
};

// Section element name of a kind ("log", "aircraftlog", ...).
const char* QvImportSectionName(int kind);
// The name of the value an element of an item of the kind holds, as a
// refusal names it: of its attribute, or of its text when attribute is
// empty.
CString QvImportFieldName(int kind, const std::string& element, const std::string& attribute);
// The caption of a kind (string number of the wizard's rows).
unsigned QvImportKindTextId(int kind);
// The route of an entry as its name shows it ("A – B"), each airfield by its
// name, else its ICAO code, else its IATA code; empty without both.
CString QvImportRouteName(const CString& fromName, const CString& fromIcao, const CString& fromIata,
                          const CString& toName, const CString& toIcao, const CString& toIata);
// An entry of the flight log or the aircraft log as the wizard's check and
// the import name it, so that the pilot finds it among the entries of one
// day: its date, its take-off time, the aircraft's tail number and the route
// ("02.05.2024 10:00 D-EABC Frankfurt – Muenchen"). date and takeOff are the
// file's texts: each is shown as the list shows it, or quoted as the file
// gives it where it is no date or time; absent parts are left out. The
// export's messages name the logbook's entries the same way (QvLog::EntryName).
CString QvImportLogEntryName(const CString& date, const CString& takeOff, const CString& tailNumber,
                             const CString& route);

struct CImportCount
{
    int Read = 0;
    int New = 0;
    int Changed = 0;
};

// Options and results of one import.
class CImportOptions
{
public:
    CImportOptions() = default;
    CImportOptions(bool log, bool aircraftLog, bool cost, bool aircraft, bool type, bool airfield, bool person,
                   bool event, bool note, int total);

    bool HasNewOrChanged() const;

    bool Import[KindCount] = {};
    int Total = 0;
    bool AircraftLogSkipped = false;
    // The skipped aircraft-log items by the tail number of their aircraft.
    std::map<CString, int> AircraftLogSkippedBy;
    // With costs switched off: the stored flights and aircraft whose cost
    // settings in the file were left out.
    int FlightCostsLeftOut = 0;
    int AircraftCostsLeftOut = 0;
    CImportCount Counts[KindCount];
    // The entry at which a stopped import stopped, as its list names it;
    // empty when it did not stop at an entry.
    CString StoppedAt;
};

// Ids of the master data that entries name, found during one import, by
// the text the file names them with; spares the look-up queries of the
// thousands of entries that name the same aircraft and persons. The driver
// forgets them when a store step rewrites master data or an item is undone.
struct CImportLookups
{
    std::unordered_map<std::wstring, long> Persons;
    std::unordered_map<std::wstring, std::pair<long, long>> Aircraft; // tail number -> aircraft id, type id
    std::unordered_map<std::wstring, long> Airfields; // name, ICAO and IATA code
    void Clear()
    {
        Persons.clear();
        Aircraft.clear();
        Airfields.clear();
    }
};

// Base of the item readers: the driver owns the pending one of each kind.
class CImportItem : public IKxXMLParserObserver
{
public:
    virtual ~CImportItem() = default;
    // The entry as the pilot finds it in its list (date and route, tail
    // number or name), as far as it has been read.
    virtual CString EntryName() const { return CString(); }
    // Set by the driver in import mode.
    CImportLookups* Lookups = nullptr;
    // Why a value of the item was refused, led by the value's name.
    CString Fault;
    // The item's element is still open (its end has not been read whole).
    bool Open = true;
    // An entry is named by what its whole item holds (date and route, its
    // text): the first refusal of one of its values waits here for the
    // item's end, the rest of the item being read for the name only.
    virtual bool NamedAtItsEnd() const { return false; }
    CString Deferred;
    // At the end of an item refused that way: reads what names the entry
    // from the item's own text, nothing else.
    virtual void ReadNameAtEnd(CKxXMLParser*) {}
    // The item is skipped by its store step unread (an aircraft that keeps
    // no log here): a refusal held for its end is dropped.
    virtual bool IsSkipped() { return false; }
    // The date as the file gives it, when it is not a date.
    CString DateAsGiven;
    // Cost settings of the item were left out: costs are switched off.
    bool CostsLeftOut = false;
    // An entry of a log: the take-off time as the file gives it.
    CString TakeOffAsGiven;

protected:
    // The entry's date as its list shows it, or as the file gives it.
    CString EntryDate(const COleDateTime& date) const;
    // The entry's date in the file's form, or as the file gives it when it is
    // not a date.
    CString GivenDate(const COleDateTime& date) const;
};

// Reader of one flight-log item.
class CImportLogInfo : public CImportItem
{
public:
    CImportLogInfo(CQuillavenDoc* document, int* typesNew, int* aircraftNew, int* airfieldsNew, int* personsNew, int id,
                   bool isDecimal, bool isSummary, bool isCommercial, bool isAirline, const COleDateTime& date,
                   const COleDateTime& offBlockTime, int blockMinutes, const COleDateTime& takeOffTime,
                   int flightMinutes);

    bool OnStartElement(CKxXMLParser* parser, const std::string& name) override;
    bool OnEndElement(CKxXMLParser* parser, const std::string& name) override;
    CString EntryName() const override;
    bool NamedAtItsEnd() const override { return true; }

    bool IsComplete() const;
    // What the file gives is there, whatever its values: a take-off at the
    // minute of the landing, a meter reading "to" of 0.
    bool HasTakeOffLandingTimes() const { return TimesGiven; }
    bool HasBlockTimes() const { return BlockGiven; }
    bool HasHobbs() const { return HobbsGiven; }
    // IFR or night values given: a time, or approaches or night landings
    // without one.
    bool IsIfr() const
    {
        return Ifr > 0 || IfrAct > 0 || IfrSim > 0 ||
               std::any_of(std::begin(Approaches), std::end(Approaches), [](int count) { return count > 0; });
    }
    bool IsNight() const { return Night > 0 || LandingsNight > 0; }

    CQuillavenDoc* Document;
    int* TypesNew;
    int* AircraftNew;
    int* AirfieldsNew;
    int* PersonsNew;
    int Id;
    bool IsDecimal, IsSummary, IsCommercial, IsAirline;
    COleDateTime Date, OffBlockTime;
    int BlockMinutes;
    COleDateTime TakeOffTime;
    int FlightMinutes;
    bool TimesGiven = false, BlockGiven = false, HobbsGiven = false;
    CString TypeName;
    long TypeId = -1;
    CString TailNumber;
    long AircraftId = -1;
    long PilotId = -1, CoPilotId = -1;
    std::vector<long> Passengers;
    int FlightAs = 0;
    bool IsPilotFlying = true;
    CString FromName, FromIcao, FromIata;
    long FromId = -1;
    CString ToName, ToIcao, ToIata;
    long ToId = -1;
    int FlightTime = 0, Ifr = 0, IfrAct = 0, IfrSim = 0, Night = 0, Landings = 0, LandingsNight = 0;
    int TakeOffType = -1;
    bool IsOver100km = false;
    int HobbsFrom = 0, HobbsTo = 0, CostInputType = 0;
    long CostPersonId = -1;
    int CostPerHour = 0, CostPerFlight = 0, DiscountFrom = 0, DiscountCostPerHour = 0;
    int Approaches[6] = {0, 0, 0, 0, 0, 0};
    CString ApproachText, RunwayText;
    int Pax = 0, AirtowType = 0;
    CString Comment;

private:
    CString m_costPersonName;
};

// Reader of one aircraft-log item.
class CImportAircraftLogInfo : public CImportItem
{
public:
    CImportAircraftLogInfo(CQuillavenDoc* document, int* typesNew, int* aircraftNew, int* airfieldsNew, int* personsNew,
                           int id, bool isDecimal, const COleDateTime& date, const COleDateTime& takeOffTime,
                           int flightMinutes);

    bool OnStartElement(CKxXMLParser* parser, const std::string& name) override;
    bool OnEndElement(CKxXMLParser* parser, const std::string& name) override;
    CString EntryName() const override;
    bool NamedAtItsEnd() const override { return true; }
    bool IsSkipped() override;

    bool IsComplete() const;
    bool HasTimes() const { return TimesGiven; }
    // The item's aircraft (once its tail number is read) is here and keeps
    // no log, or fills it from the flights: the store step skips the item
    // (AircraftId is set).
    bool KeepsNoLog();
    // A remark of the aircraft log (a comment line): a date, the aircraft
    // and the text; no pilot, airfields or times.
    bool IsRemark = false;

    CQuillavenDoc* Document;
    int* TypesNew;
    int* AircraftNew;
    int* AirfieldsNew;
    int* PersonsNew;
    int Id;
    bool IsDecimal;
    COleDateTime Date, TakeOffTime;
    int FlightMinutes;
    bool TimesGiven = false;
    CString TypeName;
    long TypeId = -1;
    CString TailNumber;
    long AircraftId = -1;
    long PilotId = -1;
    CString FromName, FromIcao, FromIata;
    long FromId = -1;
    CString ToName, ToIcao, ToIata;
    long ToId = -1;
    int FlightTime = 0, Landings = 0, CrewCount = 0, PaxCount = 0;
    CString Comment;

private:
    int m_keepsNoLog = -1; // not known yet
};

class CImportCostInfo : public CImportItem
{
public:
    CImportCostInfo(CQuillavenDoc* document, int* personsNew, int id, int costType, const COleDateTime& date);
    bool OnEndElement(CKxXMLParser* parser, const std::string& name) override;
    CString EntryName() const override;
    bool NamedAtItsEnd() const override { return true; }
    bool IsComplete() const;

    CQuillavenDoc* Document;
    int* PersonsNew;
    int Id;
    int CostType;
    COleDateTime Date;
    std::vector<long> Persons;
    int Value = 0;
    CString Comment;
};

class CImportAircraftInfo : public CImportItem
{
public:
    CImportAircraftInfo(CQuillavenDoc* document, int* typesNew, const CString& tailNumber);
    bool OnStartElement(CKxXMLParser* parser, const std::string& name) override;
    bool OnEndElement(CKxXMLParser* parser, const std::string& name) override;
    CString EntryName() const override;
    bool IsComplete() const { return !TailNumber.empty() && TypeId >= 0; }

    CQuillavenDoc* Document;
    int* TypesNew;
    CString TailNumber;
    bool IsActive = true;
    long TypeId = -1;
    int CostInputType = 0, CostPerHour = 0, CostPerFlight = 0, DiscountFrom = 0, DiscountCostPerHour = 0;
    CString DiscountGroup;
    CString Comment;
};

class CImportTypeInfo : public CImportItem
{
public:
    explicit CImportTypeInfo(const CString& name) : Name(name) {}
    bool OnEndElement(CKxXMLParser* parser, const std::string& name) override;
    CString EntryName() const override;
    bool IsComplete() const { return !Name.empty(); }

    CString Name;
    bool IsActive = true;
    int Category = 0, Class = 0, Engine = 0, Weight = 0, Crew = 0, Operation = 0;
    CString Comment;
    bool CrewGiven = false;
};

class CImportAirfieldInfo : public CImportItem
{
public:
    CImportAirfieldInfo(const CString& name, const CString& icao, const CString& iata, const CString& country)
        : Name(name),
          IcaoCode(icao),
          IataCode(iata),
          Country(country)
    {
    }
    bool OnStartElement(CKxXMLParser* parser, const std::string& name) override;
    bool OnEndElement(CKxXMLParser* parser, const std::string& name) override;
    CString EntryName() const override;
    bool IsComplete() const { return !Name.empty(); }

    CString Name, IcaoCode, IataCode, Country;
    bool IsActive = true;
    double Latitude = 0.0, Longitude = 0.0;
    CString Comment;
};

class CImportPersonInfo : public CImportItem
{
public:
    explicit CImportPersonInfo(const CString& name) : Name(name) {}
    bool OnEndElement(CKxXMLParser* parser, const std::string& name) override;
    CString EntryName() const override;
    bool IsComplete() const { return !Name.empty(); }

    CString Name;
    bool IsActive = true;
    bool IsCrew = false, IsInstructor = false, IsStudent = false, IsPassenger = false, IsCabinCrew = false;
    CString Comment;
};

class CImportEventInfo : public CImportItem
{
public:
    CImportEventInfo(int id, const CString& text, bool notify, int daysBefore)
        : Id(id),
          Text(text),
          Notify(notify),
          NotifyDaysBefore(daysBefore)
    {
    }
    bool OnEndElement(CKxXMLParser* parser, const std::string& name) override;
    CString EntryName() const override;
    bool IsComplete() const { return !Text.empty() && Date.GetStatus() == COleDateTime::valid; }

    int Id;
    CString Text;
    COleDateTime Date = COleDateTime::Null();
    bool Notify;
    int NotifyDaysBefore;
};

class CImportNoteInfo : public CImportItem
{
public:
    explicit CImportNoteInfo(int id) : Id(id) {}
    bool OnEndElement(CKxXMLParser* parser, const std::string& name) override;
    CString EntryName() const override;
    bool NamedAtItsEnd() const override { return true; }
    void ReadNameAtEnd(CKxXMLParser* parser) override { parser->GetText(Text); }
    bool IsComplete() const { return !Text.empty(); }

    int Id;
    CString Text;
};

class CQuillavenImportInfo : public IKxXMLParserObserver
{
public:
    // How a store step wrote its row.
    enum class Stored
    {
        Refused,
        Kept,
        Added,
        Rewritten
    };

    CQuillavenImportInfo(int mode, IKxProgress* progress, CImportOptions* options);
    virtual ~CQuillavenImportInfo();
    CQuillavenImportInfo(const CQuillavenImportInfo&) = delete;
    CQuillavenImportInfo& operator=(const CQuillavenImportInfo&) = delete;

    bool OnStartElement(CKxXMLParser* parser, const std::string& name) override;
    bool OnEndElement(CKxXMLParser* parser, const std::string& name) override;

    // Count-mode checks of a file, a text and a document held as bytes.
    bool ParseFile(const CString& path, CString& errorText);
    bool ParseText(const CString& text, CString& errorText);
    bool ParseBytes(const std::string& bytes, CString& errorText);
    bool Validate(CString& errorText);

    // After a parse that stopped: stores the pending item when its end was
    // read whole (import mode); false when that item is refused.
    bool StoreReadItem();
    // Rolls back the pending item (import mode) and forgets its reader; what
    // was stored before stays. Called after a parse that did not end well.
    void DropPending();
    // The reason of a stop that the parser's own text does not tell (a
    // refused row, a failed query); empty when none.
    const CString& GetStopReason() const { return m_stopReason; }
    // The message of a stopped parse: the refused entry as its list names
    // it and the reason, in the program's language; the parser's own text
    // is the reason where nothing else tells it.
    CString StopMessage(const CKxXMLParser& parser);
    // The refusal of a document whose "&" begins no reference: in import
    // mode the item is refused, named with the value's name; the count names
    // the item and the value in its message. Outside any item the parser's
    // own text (with the line).
    CString BadReference(CKxXMLParser* parser);
    // The entry of the stop, as its list names it.
    const CString& GetStoppedAt() const { return m_stoppedAt; }

    const CString& GetCreator() const { return Creator; }
    const CString& GetVersion() const { return Version; }
    const CString& GetUuid() const { return Uuid; }
    const COleDateTime& GetModified() const { return Modified; }
    int GetCount(int kind) const { return kind >= 0 && kind < KindCount ? Counts[kind] : 0; }
    // Count mode: the aircraft-log items by the tail number they name.
    const std::map<CString, int>& GetAircraftLogEntries() const { return m_aircraftLogEntries; }
    bool IsSameSource() const { return SameSource; }

private:
    bool ReadRoot(CKxXMLParser* parser);
    bool SourceCheck();
    bool StartItem(CKxXMLParser* parser);
    bool MakeReader(CKxXMLParser* parser);
    // An item named by its date and name attributes, before its reader is made.
    CString ItemNameFromAttributes(CKxXMLParser* parser) const;
    CString ItemName(CString date, const CString& name, const CString& more = CString()) const;
    // The kind's caption, followed by the entry's name; an entry with no
    // name but blanks is named by its place among the items of its kind.
    CString KindCaption(int kind, const CString& entry) const;
    // The first reason of a stop is kept, with the item it names.
    void SetStopReason(const CString& reason);
    void RefusedValue(const CString& fault);
    // Stores the pending reader of the kind inside its savepoint; false
    // stops the import.
    bool StorePending(int kind);
    // Common start of a store step: progress and the Read count.
    void CountStored(int kind);
    bool StoreLog();
    bool StoreAircraftLog();
    bool StoreCost();
    bool StoreAircraft();
    bool StoreType();
    bool StoreAirfield();
    bool StorePerson();
    bool StoreEvent();
    bool StoreNote();
    bool Finish(bool ok);
    // Runs a match query, prepared once per import, with the values bind
    // sets: -1 none, the id of the one row, or -2 when more than one row
    // answers (an ambiguous match).
    long Match(const std::string& sql, const std::function<void(CKxDbPreparedCommand&)>& bind);
    // The row of the item's id in the exporting logbook, while the file
    // comes from the same source as the last import (else -1).
    long MatchForeign(const char* table, int id);
    // Whether the table's row is marked as the item's already (IsChanged
    // clear, ForeignId the item's id). The table decides: the source check
    // clears ForeignIds by SQL, behind the records held in memory.
    bool MarkedInTable(const char* table, long rowId, int foreignId);
    // At the start of a section of a file from the same source: the rows
    // its items will be matched with (those of an earlier import) are read
    // in bulk, instead of one by one as each item is found.
    void PreloadImported(int kind);
    // An entry without ForeignId by its time (take-off or off-block), or
    // by its day, airfields (absent ones match NULL) and flight time.
    long MatchByTime(const char* table, const char* column, const COleDateTime& time);
    long MatchByRoute(const char* table, const COleDateTime& date, long fromId, long toId, int flightTime);
    // The stop reason for the item being stored (refused row, ambiguous
    // match): the text of the number, with the item's name for its "%s".
    void Refused(int reason);
    // The stop reason of an item that breaks an entry rule; answers false.
    bool Refused(const QvRuleFailure& failure);
    // True (with the stop reason) when an earlier item of the kind in this
    // file had the same id: the second would make every later import of
    // the file ambiguous.
    bool SecondOfItsId(int kind, int id);
    // Stop reasons of an item; both answer false.
    bool Ambiguous();
    bool Incomplete();
    // Counts how a store step's row was stored; false (with the stop
    // reason) when the database refused it.
    bool Counted(int kind, Stored stored);

    int Mode;
    IKxProgress* Progress;
    CImportOptions* Options;
    int Section = -1;
    std::unique_ptr<CImportItem> m_readers[KindCount];
    CString Creator, Version, Uuid;
    COleDateTime Modified;
    int Counts[KindCount] = {};
    int Processed = 0;
    bool SameSource = false;
    CQuillavenDoc* m_document = nullptr;
    // The savepoint of the pending item.
    std::unique_ptr<CKxDbSavepoint> m_itemSavepoint;
    // The counts before the pending item: a rolled-back item counts no new
    // or changed rows (its master data is gone with it).
    CImportCount m_countsBeforeItem[KindCount];
    void RollbackItem();
    CString m_stopReason;
    CString m_itemName;
    CString m_stoppedAt;
    // The item stored last, as its list names it.
    CString m_lastStored;
    // The message of a file refused outside any item: the parser's text,
    // with the item stored last and that it and all before it are stored.
    CString FaultyAfterStored(const CKxXMLParser& parser) const;
    // The raw date and name of the item being counted; for an entry of a
    // log, what else names it so far (a summary row has no route): its
    // take-off time, its tail number and the route.
    std::string m_countedDate;
    std::string m_countedName;
    std::string m_countedTakeOff;
    bool m_countedSummary = false;
    CString m_countedTail;
    // An item is being counted (its end not yet read), and how many of its
    // child elements are open.
    bool m_countedOpen = false;
    int m_countedDepth = 0;
    // The count's refusal of a document that is not well-formed: an item
    // whose markup broke is named as the import names it, as far as it was
    // read; a bad reference names the value too (BadReference).
    CString CountRefusal(CKxXMLParser* parser);
    CString m_countedAirfields[2][3];
    // The entry being counted as far as it was read, named as the import
    // names it.
    CString CountedName(CKxXMLParser* parser) const;
    // Passes the item's elements to its reader and marks the reader closed
    // once the item's end was read whole. A refusal inside an entry that is
    // named by its whole item is held until the item's end (see
    // CImportItem::Deferred). The item is closed only by its own end tag
    // after every child ended by its own: an end tag of an element other
    // than the innermost open one leaves the item open and stops the parse,
    // so nothing of it is stored.
    struct ItemObserver : IKxXMLParserObserver
    {
        bool OnStartElement(CKxXMLParser* parser, const std::string& name) override
        {
            Children.push_back(name);
            return Item->OnStartElement(parser, name) || Defer();
        }
        bool OnEndElement(CKxXMLParser* parser, const std::string& name) override
        {
            const bool end = name == "item" && Children.empty();
            if (!Children.empty() && name == Children.back())
                Children.pop_back();
            else if (!end && (name == "item" || std::find(Children.begin(), Children.end(), name) != Children.end()))
                return Mismatched(parser, name, Children.back());
            // Any other end is an empty element's, which may come alone.
            if (end && !Item->Deferred.empty() && !Item->IsSkipped())
            {
                Item->ReadNameAtEnd(parser);
                Item->Fault = Item->Deferred;
                return false;
            }
            const bool ok = Item->OnEndElement(parser, name) || (!end && Defer());
            if (ok && end)
                Item->Open = false;
            return ok;
        }
        bool Defer()
        {
            if (!Item->NamedAtItsEnd())
                return false;
            if (Item->Deferred.empty())
                Item->Deferred = Item->Fault;
            return true;
        }
        static bool Mismatched(CKxXMLParser* parser, const std::string& name, const std::string& open);
        void Start(CImportItem* item)
        {
            Item = item;
            Children.clear();
        }
        CImportItem* Item = nullptr;
        // The item's child elements that are open, innermost last.
        std::vector<std::string> Children;
    } m_itemObserver;
    // Items of each kind met so far in the file; names an item that has
    // nothing else to be found by.
    int m_itemsOfFile[KindCount] = {};
    // Keys of the master data of this file, as the logbook compares them
    // (letter case ignored), by kind and key name: a second item with one
    // of them would silently replace the first.
    struct NoCaseLess
    {
        bool operator()(const CString& a, const CString& b) const;
    };
    std::map<std::string, std::set<CString, NoCaseLess>> m_keysOfFile;
    // True (with the stop reason) when an earlier item of this file held
    // the key; empty keys are no keys.
    bool SecondOfItsKey(const char* key, int nameId, const CString& value);
    CImportLookups m_lookups;
    std::set<int> m_idsOfFile[KindCount];
    std::map<CString, int> m_aircraftLogEntries;
    std::map<std::string, std::unique_ptr<CKxDbPreparedCommand>> m_queries;
};

// One whole import into the document's logbook, in one transaction: the
// exchange document comes as a file path (isFile) or as bytes. On a stop the
// pending item is rolled back and what was stored before is committed with
// the source check; the collections are read again afterwards. errorText
// gets the reason of a stop (empty after a cancel).
bool QvImportExchange(CQuillavenDoc* document, const std::string& source, bool isFile, CImportOptions* options,
                      IKxProgress* progress, CString& errorText, COleDateTime* modified = nullptr);
