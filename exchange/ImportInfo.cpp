// The exchange-file import driver: root and sections, the source check, the
// store steps with duplicate detection, and the transaction around a run.
#include "exchange/ImportInfo.h"

#include "airfields/Coordinate.h"
#include "airfields/Countrys.h"
#include "core/db/KxDb.h"
#include "core/db/KxDbFailure.h"
#include "core/text/KxFold.h"
#include "core/text/KxFormat.h"
#include "core/base/KxProgress.h"
#include "core/text/TextFill.h"
#include "core/text/Translator.h"
#include "exchange/ExchangeIds.h"
#include "exchange/ImportValues.h"
#include "model/AppAccess.h"
#include "model/EntryRules.h"
#include "model/LogCommon.h"
#include "model/QuillavenDoc.h"
#include "platform/Ansi.h"

#include <algorithm>
#include <climits>
#include <iterator>
#include <string>
#include <utility>

namespace {
// One row per kind of section. The section text is part of the file format, as it is compared with
// the element names of the file, while the two ids choose the progress text and the caption set
// before an item's name in messages.
struct KindInfo
{
    const char* section;
    int progressText;
    unsigned textId;
};

// The position in this table is the kind: KindOfSection returns the index, and other code reads
// kKinds[kind]. The rows must therefore stay in the order of the Kind constants, which is also the
// order of the flags in the CImportOptions constructor.
const KindInfo kKinds[KindCount] = {
    {"log", IDS_XCH_IMPORTING_QUILLAVEN_ENTRIES, 6099},
    {"aircraftlog", IDS_XCH_IMPORTING_AIRCRAFT_LOG_ENTRIES, 6319},
    {"costs", IDS_XCH_IMPORTING_COST, 6112},
    {"aircrafts", IDS_XCH_IMPORTING_AIRCRAFT, 6187},
    {"types", IDS_XCH_IMPORTING_TYPES, 6186},
    {"airfields", IDS_XCH_IMPORTING_AIRFIELDS, 6185},
    {"persons", IDS_XCH_IMPORTING_PERSONS, 6184},
    {"events", IDS_XCH_IMPORTING_EVENTS, 6342},
    {"notes", IDS_XCH_IMPORTING_NOTES, 6343},
};

// Compared with the creator named in the root element. MakeReader does not read the item ids of a
// flight log from this creator, so its flights are matched by their times or route instead of by
// id.
const char* const kSledilnik = "GPS Sledilnik";

// The comparison is exact, upper and lower case included. The -1 for an unknown name is also the
// value Section has between sections, so OnStartElement passes such an element over without
// entering a section.
int KindOfSection(const std::string& name)
{
    for (int i = 0; i < KindCount; ++i)
        if (name == kKinds[i].section)
            return i;
    return -1;
}

// The two times of a pair ("off"/"on", "takeoff"/"landing") when both are
// there (given): the first on the date and the minutes between them (over
// midnight when the second is earlier; none when they are equal).
bool ReadTimePair(CKxXMLParser* parser, const char* first, const char* second, int firstName, int secondName,
                  const COleDateTime& date, COleDateTime& start, int& minutes, bool& given, CString& fault)
{
    CString firstText, secondText;
    given = false;
    // A pair with one time missing is not a fault: the result is true, given stays false, and
    // start and minutes keep what the caller set.
    if (!parser->GetAttribute(first, firstText) || !parser->GetAttribute(second, secondText))
        return true;
    // Set before the times are parsed, so a pair whose text is refused still counts as given.
    given = true;
    COleDateTime end;
    if (!QvImportTime(firstText, firstName, date, start, fault) ||
        !QvImportTime(secondText, secondName, date, end, fault))
        return false;
    // Only hours and minutes are used. Off at 23:50 and on at 00:20 gives 20 - 1430 = -1410, and
    // adding 1440 makes 30 minutes. A pair can thus span one midnight at most, and the result lies
    // between 0 and 1439.
    minutes = (end.GetHour() * 60 + end.GetMinute()) - (start.GetHour() * 60 + start.GetMinute());
    if (minutes < 0)
        minutes += 1440;
    return true;
}

// StoreAirfield compares positions by this text and not by their numbers, so a difference too
// small to show in the pattern does not count as a change. It passes kind 2 for the latitude and 3
// for the longitude.
CString PositionText(int kind, double value)
{
    return FormatCoordinate(kind, value, CSettings::CoordinateFormatPattern(2, true), L'.');
}

// Indexes that keep the match queries of a large import linear. The match
// by off-block time uses the flight log's own order index, which begins
// with that column.
const char* const kMatchIndexes[] = {
    "CREATE INDEX IF NOT EXISTS IXImportLogTakeOff ON Log (TakeOffTime)",
    "CREATE INDEX IF NOT EXISTS IXImportLogForeign ON Log (ForeignId)",
    "CREATE INDEX IF NOT EXISTS IXImportAircraftLogTakeOff ON AircraftLog (TakeOffTime)",
    "CREATE INDEX IF NOT EXISTS IXImportAircraftLogForeign ON AircraftLog (ForeignId)",
    "CREATE INDEX IF NOT EXISTS IXImportCostDate ON Cost (CostDate)",
    "CREATE INDEX IF NOT EXISTS IXImportCostForeign ON Cost (ForeignId)",
    "CREATE INDEX IF NOT EXISTS IXImportEventForeign ON Event (ForeignId)",
    "CREATE INDEX IF NOT EXISTS IXImportCommentForeign ON Comment (ForeignId)",
};

} // namespace

// The range test matters because -1 is the regular value for "no section". Such a kind gives an
// empty name here, and 0 in QvImportKindTextId, where the table would otherwise be read outside
// its bounds.
const char* QvImportSectionName(int kind) { return kind >= 0 && kind < KindCount ? kKinds[kind].section : ""; }

unsigned QvImportKindTextId(int kind) { return kind >= 0 && kind < KindCount ? kKinds[kind].textId : 0; }

// The flags fill Import by position, so their order must be that of the kinds. The total is what
// CountStored measures progress against; it may be too small, or 0, without harm to the
// percentage.
CImportOptions::CImportOptions(bool log, bool aircraftLog, bool cost, bool aircraft, bool type, bool airfield,
                               bool person, bool event, bool note, int total)
    : Import{log, aircraftLog, cost, aircraft, type, airfield, person, event, note},
      Total(total)
{
}

// Items that were read but found equal do not count here: a second import of an unchanged file can
// have a high Read count and still give false.
bool CImportOptions::HasNewOrChanged() const
{
    for (const CImportCount& count : Counts)
        if (count.New > 0 || count.Changed > 0)
            return true;
    return false;
}

// ---------------------------------------------------------------------------
// Driver

CQuillavenImportInfo::CQuillavenImportInfo(int mode, IKxProgress* progress, CImportOptions* options)
    : Mode(mode),
      Progress(progress),
      Options(options),
      m_document(QvApp::GetDocument())
{
}

// An item whose savepoint is still open when the importer goes is undone, not stored.
CQuillavenImportInfo::~CQuillavenImportInfo() { DropPending(); }

// Stores the last item when its end tag was read but the parse stopped before the next item or the
// section's end could store it. With nothing to store the result is true: in a counting run,
// outside a section, after a stop reason is set, or while the item is still open.
bool CQuillavenImportInfo::StoreReadItem()
{
    if (Mode != 1 || Section < 0 || !m_stopReason.empty() || !m_readers[Section] || m_readers[Section]->Open)
        return true;
    return StorePending(Section);
}

// Ends the work on the current item without storing it. Items stored earlier have released their
// savepoints, so the rollback here does not reach them. A second call finds nothing left and does
// no harm.
void CQuillavenImportInfo::DropPending()
{
    m_lookups.Clear();
    m_queries.clear();
    for (auto& reader : m_readers)
        reader.reset();
    RollbackItem();
}

// Undoes the item's writes and the counts that went with them, so the numbers shown agree with the
// rows that stay. Without an open savepoint it does nothing, which lets several failure paths call
// it.
void CQuillavenImportInfo::RollbackItem()
{
    if (!m_itemSavepoint)
        return;
    m_itemSavepoint->Rollback();
    m_itemSavepoint.reset();
    // Readers hold pointers to the New counts and can raise them before the item itself is stored.
    // If a flight raised the new types from 3 to 4 and is then refused, the count returns to 3.
    // Read is left alone: a refused item was still read.
    for (int kind = 0; Options && kind < KindCount; ++kind)
    {
        Options->Counts[kind].New = m_countsBeforeItem[kind].New;
        Options->Counts[kind].Changed = m_countsBeforeItem[kind].Changed;
    }
}

namespace {
// A refusal of text that is not well-formed, led by the line it stands on
// (none where the line is not known).
CString AtLine(long long line, const CString& reason)
{
    if (line <= 0)
        return reason;
    return FillIn(CTranslator::GetText(IDS_XCH_AT_LINE), {wxString::Format("%lld", line), reason});
}

// The refusal of a file that is not well-formed XML, with the line and what
// is wrong where the parser names them.
CString NotWellFormedText(const CKxXMLParser& parser)
{
    CString text = CTranslator::GetText(IDS_XCH_XML_FILE_IS_NOT_WELLFORMED);
    if (parser.IsNotWellFormed() && !parser.GetErrorText().empty())
        text << "\n\n" << parser.GetErrorText();
    return text;
}
} // namespace

// The parser calls back into this object, and a handler that returns false ends the parse as a
// failure too. Validate comes after a complete parse, because the version and uuid it tests are
// set by ReadRoot on the way.
bool CQuillavenImportInfo::ParseFile(const CString& path, CString& errorText)
{
    errorText.clear();
    CKxXMLParser parser(this);
    if (!parser.ParseFile(path))
    {
        errorText = CountRefusal(&parser);
        return false;
    }
    return Validate(errorText);
}

bool CQuillavenImportInfo::ParseText(const CString& text, CString& errorText)
{
    errorText.clear();
    CKxXMLParser parser(this);
    if (!parser.ParseString(text))
    {
        errorText = CountRefusal(&parser);
        return false;
    }
    return Validate(errorText);
}

bool CQuillavenImportInfo::ParseBytes(const std::string& bytes, CString& errorText)
{
    errorText.clear();
    CKxXMLParser parser(this);
    // Empty input is not given to the parser. On a fresh importer the version then stays empty,
    // and Validate answers that the file does not belong here instead of reporting an XML error.
    if (!bytes.empty() && !parser.ParseBytes(bytes))
    {
        errorText = CountRefusal(&parser);
        return false;
    }
    return Validate(errorText);
}

// Chooses the message for a parse that failed in ParseFile, ParseText or ParseBytes. A bad
// reference has its own text and goes first. The item is named only when a counting run stopped
// inside one and the parser can say what was wrong.
CString CQuillavenImportInfo::CountRefusal(CKxXMLParser* parser)
{
    if (parser->HasBadReference())
        return BadReference(parser);
    if (Mode != 0 || Section < 0 || !m_countedOpen || !parser->IsNotWellFormed() || parser->GetErrorText().empty())
        return NotWellFormedText(*parser);
    m_itemName = CountedName(parser);
    return CTranslator::GetText(IDS_XCH_XML_FILE_IS_NOT_WELLFORMED) + "\n\n" + m_itemName + "\n" +
           parser->GetErrorText();
}

// An empty version means that ReadRoot found no such attribute on a "quillaven" element. The
// version must be exactly "2.0" as text, so "2" or "2.00" is refused. The result is true when no
// message was set.
bool CQuillavenImportInfo::Validate(CString& errorText)
{
    errorText.clear();
    if (Version.empty())
        errorText = CTranslator::GetText(IDS_XCH_XML_FILE_DOES_NOT_BELONG);
    else if (Version != "2.0")
        errorText = CTranslator::GetText(IDS_XCH_VERSION_OF_XML_FILE_IS);
    else
        errorText = QvImportTooLong(IDS_XCH_FILE_UUID, Uuid, QvMaxFileUuid);
    return errorText.empty();
}

// The four attributes are required, and "mod" must also parse as a date with time. A false result
// stops the parse at the root, before an item has been read.
bool CQuillavenImportInfo::ReadRoot(CKxXMLParser* parser)
{
    if (!parser->GetAttribute("version", Version) || !parser->GetAttribute("creator", Creator) ||
        !parser->GetAttribute("uuid", Uuid) || !parser->GetAttributeIsoDateTime("mod", Modified))
        return false;
    // The logbook keeps the source's id in a column of its length.
    const CString uuidFault = QvImportTooLong(IDS_XCH_FILE_UUID, Uuid, QvMaxFileUuid);
    // QvImportExchange does not go through Validate, so a storing run tests the length here. The
    // stop must come before SourceCheck, which saves the uuid in the settings.
    if (Mode == 1 && !uuidFault.empty())
    {
        SetStopReason(uuidFault);
        return false;
    }
    // These five kinds are the ones whose rows carry a ForeignId. A run that takes in master data
    // alone leaves the remembered source and its ids as they were.
    if (Mode == 1 && Options &&
        (Options->Import[KindLog] || Options->Import[KindAircraftLog] || Options->Import[KindCost] ||
         Options->Import[KindEvent] || Options->Import[KindNote]))
        return SourceCheck();
    return true;
}

// Decides whether the ids in the file can be trusted to find rows of an earlier import. A false
// result means that a database write failed, and it stops the run.
bool CQuillavenImportInfo::SourceCheck()
{
    CSettings* settings = m_document->GetSettings();
    // For another source the new uuid is saved and the ids are cleared in the five tables, also
    // for kinds not chosen in this run. SameSource stays false, so MatchForeign finds nothing and
    // the items are matched by time, route or content.
    if (settings->GetForeignUUId() != Uuid)
    {
        CKxDbConnection* connection = m_document->GetConnection();
        // This changes the settings in memory as well. QvImportExchange loads them from the
        // database again at its end, so a run that was undone does not leave the new uuid behind
        // in memory.
        settings->SetForeignUUId(Uuid);
        if (!settings->Save(connection))
            return false;
        // A row's ForeignId is its id in the source last imported, and only
        // there: ids of another logbook would find rows they never wrote.
        CKxDbCommand cmd(connection);
        for (const char* table : {"Log", "AircraftLog", "Cost", "Event", "Comment"})
            if (!cmd.ExecuteSql(wxString::Format("UPDATE %s SET ForeignId=NULL", table)))
                return false;
        SameSource = false;
    }
    else if (!Uuid.empty())
        SameSource = true;
    // When both uuids are empty they are equal but identify no source, so SameSource is not set
    // and no match by id is made.
    return true;
}

// Handles the root, the sections and the item tags. Mode 0 only counts and notes what would name
// an item, while a storing run starts a reader for each item of a chosen kind. A false result
// stops the parser.
bool CQuillavenImportInfo::OnStartElement(CKxXMLParser* parser, const std::string& name)
{
    bool result = true;
    // The depth tells the item's own end tag from those inside it. In an item that holds one
    // "from" element, its start raises the depth to 1, its end lowers it to 0, and the item's end
    // tag then finds 0 and closes the item.
    if (Mode == 0 && m_countedOpen)
        ++m_countedDepth;
    if (Section < 0)
    {
        const int kind = KindOfSection(name);
        if (name == "quillaven")
            result = ReadRoot(parser);
        else if (kind >= 0)
        {
            Section = kind;
            if (Mode == 1 && Options && Options->Import[kind] && Progress)
                Progress->SetText(CTranslator::GetText(kKinds[kind].progressText));
            // Worthwhile only for the same source: after a change of source, SourceCheck has just
            // cleared the ids by which these rows are found.
            if (Mode == 1 && Options && Options->Import[kind] && SameSource)
                PreloadImported(kind);
        }
    }
    else if (name == "item")
    {
        if (Mode == 0)
        {
            if (!m_countedOpen)
            {
                m_countedOpen = true;
                m_countedDepth = 0;
            }
            // Two counts with different uses: Counts is the result of the counting run, while
            // m_itemsOfFile gives KindCaption a number for an item that has no name.
            ++Counts[Section];
            ++m_itemsOfFile[Section];
            // What names the item should its content be refused.
            m_countedDate.clear();
            m_countedName.clear();
            m_countedTakeOff.clear();
            // The values are kept raw and decoded in CountedName, which is needed only when the
            // file is refused. A large file is thus counted without decoding a name for each item.
            parser->GetAttributeRaw("date", m_countedDate);
            parser->GetAttributeRaw("takeoff", m_countedTakeOff);
            // Events carry their text in "event" and have no "name", so that attribute stands in
            // when the name is missing.
            if (!parser->GetAttributeRaw("name", m_countedName))
                parser->GetAttributeRaw("event", m_countedName);
            std::string summary;
            bool isSummary = false;
            // A "sum" that does not parse as a truth value counts as false here. The flag only
            // decides whether CountedName shows a route.
            m_countedSummary =
                parser->GetAttributeRaw("sum", summary) && CKxXMLParser::ParseBool(summary, isSummary) && isSummary;
            m_countedTail.clear();
            // The texts are reused from item to item. Without clearing them, an item refused
            // before its own "from" or "to" would be named with the airfields of the item before.
            for (auto& airfield : m_countedAirfields)
                for (CString& text : airfield)
                    text.clear();
        }
        else if (Options && Options->Import[Section])
            result = StartItem(parser);
    }
    else if (Mode == 0 && (Section == KindLog || Section == KindAircraftLog) && (name == "from" || name == "to"))
    {
        // Index 0 is the departure and 1 the destination; inside, the order is name, ICAO, IATA.
        // CountedName passes them to QvImportRouteName by these positions.
        CString* airfield = m_countedAirfields[name == "from" ? 0 : 1];
        parser->GetAttribute("name", airfield[0]);
        parser->GetAttribute("icao", airfield[1]);
        parser->GetAttribute("iata", airfield[2]);
    }
    if (!result)
        return false;
    // A progress that no longer runs means the user cancelled. False ends the parse, and
    // QvImportExchange then sets no message for it.
    return !Progress || Progress->IsRunning();
}

bool CQuillavenImportInfo::OnEndElement(CKxXMLParser* parser, const std::string& name)
{
    bool result = true;
    if (Mode == 0 && (Section == KindLog || Section == KindAircraftLog) && name == "aircraft")
    {
        // The aircraft-log entries by aircraft: a wizard that leaves them out
        // names the aircraft they belong to.
        CString tailNumber;
        // The text is complete only at the end tag, so the tail number is taken here and not at
        // the start of the element.
        parser->GetText(tailNumber);
        if (Section == KindAircraftLog)
            ++m_aircraftLogEntries[tailNumber];
        m_countedTail = tailNumber;
    }
    if (Mode == 0 && m_countedOpen)
    {
        // At depth 0 the end tag is the item's own. Closing the item here lets CountRefusal see
        // that a later fault lies between items, so no item is blamed for it.
        if (m_countedDepth > 0)
            --m_countedDepth;
        else
            m_countedOpen = false;
    }
    // An item is normally stored when the next one starts. The last item of a section has no next
    // one, so the section's end stores it.
    if (Section >= 0 && name == kKinds[Section].section)
    {
        m_countedOpen = false;
        if (m_readers[Section])
            result = StorePending(Section);
        // Left at -1 even when the store failed. The message does not depend on it, since a
        // refused store has already set its stop reason with the item's name.
        Section = -1;
    }
    if (!result)
        return false;
    return !Progress || Progress->IsRunning();
}

// Stores the item before and prepares the next. The order matters: the old savepoint must be
// finished before a new one is opened, and the new one must be open before MakeReader runs, since
// readers can add master data.
bool CQuillavenImportInfo::StartItem(CKxXMLParser* parser)
{
    if (m_readers[Section] && !StorePending(Section))
        return false;
    // The item's master data, its row and the row's dependent rows are one
    // store: a stop before its end leaves nothing of it.
    m_itemSavepoint = std::make_unique<CKxDbSavepoint>(m_document->GetConnection());
    // A savepoint that did not start is dropped at once, so that a later RollbackItem does not act
    // on it.
    if (!m_itemSavepoint->IsActive())
    {
        m_itemSavepoint.reset();
        return false;
    }
    // Taken before the reader exists, because the reader receives pointers into these counts.
    // RollbackItem restores from this copy.
    if (Options)
        std::copy(std::begin(Options->Counts), std::end(Options->Counts), std::begin(m_countsBeforeItem));
    // Raised before MakeReader, which may have to name a refused item by its number.
    ++m_itemsOfFile[Section];
    if (!MakeReader(parser))
    {
        RollbackItem();
        return false;
    }
    m_readers[Section]->Lookups = &m_lookups;
    // From here the parser's events inside the item go to its reader through this observer.
    // OnStartElement and OnEndElement are for the tags around items.
    m_itemObserver.Start(m_readers[Section].get());
    parser->SetObserver(&m_itemObserver);
    return true;
}

// Puts a translated text with both tag names in place of the parser's own, so that StopMessage
// shows it. The names are decoded first, because the parser hands them over as they stand in the
// file.
bool CQuillavenImportInfo::ItemObserver::Mismatched(CKxXMLParser* parser, const std::string& name,
                                                    const std::string& open)
{
    parser->SetErrorText(FillIn(CTranslator::GetText(IDS_XCH_END_TAG_MISMATCH),
                                {QvLog::Shown(parser->Decode(name)), QvLog::Shown(parser->Decode(open))}));
    return false;
}

// Reads the start tag's attributes and creates the reader for the current section. Flights,
// aircraft log entries, costs and notes collect their first fault and read on; the other kinds are
// refused at the first bad attribute.
bool CQuillavenImportInfo::MakeReader(CKxXMLParser* parser)
{
    CImportCount* counts = Options->Counts;
    // Handed to the readers so that master data added while an entry is read is counted under its
    // own kind and not under the entry's.
    int* typesNew = &counts[KindType].New;
    int* aircraftNew = &counts[KindAircraft].New;
    int* airfieldsNew = &counts[KindAirfield].New;
    int* personsNew = &counts[KindPerson].New;
    // Stands for "no id": MatchForeign and SecondOfItsId both pass over negative ids.
    int id = -1;
    COleDateTime date = COleDateTime::Null();
    CString name;
    CString fault;
    // Until its reader is made, the item is named by its date or name as the
    // file gives them.
    m_itemName = ItemNameFromAttributes(parser);
    const auto refuse = [&] {
        RefusedValue(fault);
        return false;
    };
    // An entry's attributes are all read; the first refusal waits for the
    // item's end, where the entry can be named whole (CImportItem::Deferred).
    CString first;
    // Later faults overwrite the shared text, so the first is copied. The user is told about the
    // first wrong attribute in reading order, not the last.
    const auto keep = [&](bool ok) {
        if (!ok && first.empty())
            first = fault;
    };
    const auto readDate = [&] {
        const bool ok = QvImportAttrDate(parser, "date", IDS_XCH_NAME_DATE, date, fault);
        keep(ok);
        return ok;
    };
    switch (Section)
    {
    case KindLog:
    {
        bool isDecimal = false, isSummary = false, isCommercial = false, isAirline = false;
        // For this creator the id stays -1. The flight is then neither tested for a repeated id
        // nor matched by one.
        if (Creator != kSledilnik)
            keep(QvImportAttrInt(parser, "id", IDS_XCH_ITEM_ID, id, false, true, fault));
        keep(QvImportAttrBool(parser, "decimal", IDS_XCH_NAME_DECIMAL, isDecimal, fault));
        keep(QvImportAttrBool(parser, "sum", IDS_XCH_NAME_SUM_ROW, isSummary, fault));
        keep(QvImportAttrBool(parser, "commercial", IDS_XCH_NAME_KIND_OF_FLIGHT, isCommercial, fault));
        keep(QvImportAttrBool(parser, "airline", IDS_XCH_NAME_KIND_OF_FLIGHT, isAirline, fault));
        readDate();
        COleDateTime offBlock, takeOff;
        int blockMinutes = 0, flightMinutes = 0;
        bool block = false, times = false;
        keep(ReadTimePair(parser, "off", "on", IDS_XCH_NAME_OFF_BLOCK, IDS_XCH_NAME_ON_BLOCK, date, offBlock,
                          blockMinutes, block, fault));
        keep(ReadTimePair(parser, "takeoff", "landing", IDS_XCH_NAME_TAKEOFF, IDS_XCH_NAME_LANDING, date, takeOff,
                          flightMinutes, times, fault));
        auto reader = std::make_unique<CImportLogInfo>(m_document, typesNew, aircraftNew, airfieldsNew, personsNew, id,
                                                       isDecimal, isSummary, isCommercial, isAirline, date, offBlock,
                                                       blockMinutes, takeOff, flightMinutes);
        // Zero minutes can mean two equal times or no times at all. These flags keep the two cases
        // apart for the reader.
        reader->BlockGiven = block;
        reader->TimesGiven = times;
        m_readers[KindLog] = std::move(reader);
        break;
    }
    case KindAircraftLog:
    {
        bool isDecimal = false, isRemark = false;
        keep(QvImportAttrInt(parser, "id", IDS_XCH_ITEM_ID, id, false, true, fault));
        keep(QvImportAttrBool(parser, "decimal", IDS_XCH_NAME_DECIMAL, isDecimal, fault));
        keep(QvImportAttrBool(parser, "comment", IDS_XCH_NAME_REMARK, isRemark, fault));
        readDate();
        COleDateTime takeOff;
        int flightMinutes = 0;
        bool times = false;
        keep(ReadTimePair(parser, "takeoff", "landing", IDS_XCH_NAME_TAKEOFF, IDS_XCH_NAME_LANDING, date, takeOff,
                          flightMinutes, times, fault));
        // A remark has no flight, so its minutes are passed as 0 and its times count as not given,
        // even when the file carries them.
        auto reader =
            std::make_unique<CImportAircraftLogInfo>(m_document, typesNew, aircraftNew, airfieldsNew, personsNew, id,
                                                     isDecimal, date, takeOff, isRemark ? 0 : flightMinutes);
        reader->IsRemark = isRemark;
        reader->TimesGiven = times && !isRemark;
        m_readers[KindAircraftLog] = std::move(reader);
        break;
    }
    case KindCost:
    {
        int type = 0;
        keep(QvImportAttrInt(parser, "id", IDS_XCH_ITEM_ID, id, false, true, fault));
        keep(QvImportAttrInt(parser, "type", IDS_XCH_NAME_COST_TYPE, type, false, true, fault));
        readDate();
        m_readers[KindCost] = std::make_unique<CImportCostInfo>(m_document, personsNew, id, type, date);
        break;
    }
    case KindAircraft:
        // An aircraft is found by its tail number alone. Without one there is nothing to match or
        // to store, so the item is refused at once.
        if (!QvImportAttrText(parser, "name", IDS_XCH_NAME_TAIL_NUMBER, QvMaxTailNumber, name, true, fault))
            return refuse();
        m_readers[KindAircraft] = std::make_unique<CImportAircraftInfo>(m_document, typesNew, name);
        break;
    case KindType:
        if (!QvImportAttrText(parser, "name", IDS_XCH_NAME_TYPE, QvMaxTypeName, name, true, fault))
            return refuse();
        m_readers[KindType] = std::make_unique<CImportTypeInfo>(name);
        break;
    case KindAirfield:
    {
        CString icao, iata, country;
        if (!QvImportAttrText(parser, "name", IDS_XCH_NAME_NAME, QvMaxAirfieldName, name, true, fault) ||
            !QvImportAttrText(parser, "icao", IDS_XCH_NAME_ICAO, QvMaxIcaoCode, icao, false, fault) ||
            !QvImportAttrText(parser, "iata", IDS_XCH_NAME_IATA, QvMaxIataCode, iata, false, fault) ||
            !QvImportAttrText(parser, "country", IDS_XCH_NAME_COUNTRY, QvMaxCountry, country, false, fault))
            return refuse();
        // The country is derived only when the file gives none, so a country in the file wins. It
        // stays empty when the country list is not there or the code matches no country.
        if (country.empty() && !icao.empty())
            if (CCountrys* countrys = QvApp::GetCountrys())
                if (const CCountry* match = countrys->FindByIcao(icao))
                    country = match->GetCode();
        m_readers[KindAirfield] = std::make_unique<CImportAirfieldInfo>(name, icao, iata, country);
        break;
    }
    case KindPerson:
    {
        if (!parser->GetAttribute("name", name) || name.empty())
        {
            fault = QvImportMissing(IDS_XCH_NAME_NAME);
            return refuse();
        }
        const wchar_t separator = m_document->GetSettings()->GetPersonSeparator();
        // The separator is what divides names in a person list, so a name may not contain it. With
        // ';' as the separator "A;B" becomes "A,B"; with another one, that character becomes ';'.
        // This precedes the length test, so the tested text is the stored one.
        name.Replace(wxString(separator), separator == L';' ? wxS(",") : wxS(";"));
        if (!QvImportText(name, IDS_XCH_NAME_NAME, QvMaxPersonName, name, fault))
            return refuse();
        m_readers[KindPerson] = std::make_unique<CImportPersonInfo>(name);
        break;
    }
    case KindEvent:
    {
        bool notify = false;
        int days = 0;
        // The event text is read twice: the first read refuses a missing or overlong text, the
        // second fetches it whole for storing. The days before are read only when the reminder is
        // on, so a bad number there does not refuse an event without a reminder.
        if (!QvImportAttrInt(parser, "id", IDS_XCH_ITEM_ID, id, false, true, fault) ||
            !QvImportAttrText(parser, "event", IDS_XCH_NAME_EVENT, QvMaxEventText, name, true, fault) ||
            // Stored as the file gives it, blanks at its ends kept.
            !(parser->GetWholeAttribute("event", name) &&
              QvImportText(name, IDS_XCH_NAME_EVENT, QvMaxEventText, name, fault)) ||
            !QvImportAttrBool(parser, "notify", IDS_XCH_NAME_REMINDER, notify, fault) ||
            (notify &&
             !QvImportAttrInt(parser, "notifyDaysBefore", IDS_XCH_NAME_DAYS_BEFORE, days, false, false, fault)))
            return refuse();
        m_readers[KindEvent] = std::make_unique<CImportEventInfo>(id, name, notify, days);
        break;
    }
    case KindNote:
        keep(QvImportAttrInt(parser, "id", IDS_XCH_ITEM_ID, id, false, true, fault));
        m_readers[KindNote] = std::make_unique<CImportNoteInfo>(id);
        break;
    default: return false;
    }
    CImportItem* reader = m_readers[Section].get();
    // Kept as text for naming the entry, which must also work when the time itself did not parse.
    if (Section == KindLog || Section == KindAircraftLog)
        parser->GetAttribute("takeoff", reader->TakeOffAsGiven);
    // The result is still true with a deferred fault, so the rest of the item is read and can name
    // the entry. A date that did not parse is kept as written, since otherwise the message could
    // not show it.
    if (!first.empty())
    {
        reader->Deferred = first;
        if (!date.IsValid())
            parser->GetAttribute("date", reader->DateAsGiven);
    }
    return true;
}

CString CQuillavenImportInfo::ItemNameFromAttributes(CKxXMLParser* parser) const
{
    CString date, name;
    parser->GetAttribute("date", date);
    if (!parser->GetAttribute("name", name))
        parser->GetAttribute("event", name);
    return ItemName(date, name);
}

// Joins date, name and more with blanks and leaves out empty parts, so no double blank appears.
// KindCaption puts the kind in front, or uses the item's number when nothing is left.
CString CQuillavenImportInfo::ItemName(CString date, const CString& name, const CString& more) const
{
    COleDateTime day;
    CString ignored;
    // A valid date is shown in the program's format. One that cannot be read is shown as the file
    // has it, which helps to find the item. The fault text is not used, as the date is refused
    // elsewhere.
    if (QvImportDate(date, IDS_XCH_NAME_DATE, day, ignored))
        date = FormatDate(day, CString());
    CString entry = QvLog::Shown(date);
    for (const CString& part : {QvLog::Shown(name), more})
        if (!part.empty())
            entry << (entry.empty() ? "" : " ") << part;
    return KindCaption(Section, entry);
}

// Builds the refusal for a character or entity reference that cannot be resolved. A counting run
// gets a complete message back; a storing run also sets the stop reason, unless one is set
// already.
CString CQuillavenImportInfo::BadReference(CKxXMLParser* parser)
{
    const CString reason = [&] {
        const CString text = FillIn(
            CTranslator::GetText(IDS_XCH_BAD_REFERENCE),
            {QvImportFieldName(Section, parser->GetBadReferenceElement(), parser->GetBadReferenceAttribute()),
             QvLog::Shown(parser->GetBadReference())});
        return AtLine(parser->GetRefusalLine(), text);
    }();
    if (Section < 0)
        return parser->GetErrorText();
    // True when the reference stands in an attribute of the item's own start tag. That item has no
    // reader yet, so its name must come from the attributes the parser still holds.
    const bool onItemTag = parser->GetBadReferenceElement() == "item" && !parser->GetBadReferenceAttribute().empty();
    if (Mode == 0)
    {
        // The count names the item by what its start tag gave.
        if (onItemTag)
            m_itemName = ItemNameFromAttributes(parser);
        else
            m_itemName = CountedName(parser);
        return CTranslator::GetText(IDS_XCH_XML_FILE_IS_NOT_WELLFORMED) + "\n\n" + m_itemName + "\n" + reason;
    }
    CImportItem* reader = m_readers[Section].get();
    // If storing that earlier item fails, its refusal is returned, because it is the first fault
    // in file order. Otherwise the reference belongs to what follows, and the finished reader must
    // not lend it its name.
    if (reader && !reader->Open)
    {
        // The item before was read whole: it is stored, as the start of
        // the next item would have stored it.
        if (!StorePending(Section))
            return m_stopReason;
        reader = nullptr;
    }
    if (reader)
        m_itemName = KindCaption(Section, reader->EntryName());
    else if (onItemTag)
        m_itemName = ItemNameFromAttributes(parser);
    else
        return CString(); // outside any item: no entry is refused (StopMessage)
    // SetStopReason keeps an earlier reason, so what is returned here is the first fault of the
    // run and not necessarily this one.
    RefusedValue(reason);
    return m_stopReason;
}

CString CQuillavenImportInfo::CountedName(CKxXMLParser* parser) const
{
    // The other kinds have no route or aircraft to show, so the date and the name noted at the
    // start tag are enough.
    if (Section != KindLog && Section != KindAircraftLog)
        return ItemName(parser->Decode(m_countedDate), parser->Decode(m_countedName));
    // An entry of a log, as the import names it.
    const auto& a = m_countedAirfields;
    // A summary row stands for several flights, so it is named without a route even when airfields
    // were noted.
    const CString route = Section == KindLog && m_countedSummary
                              ? CString()
                              : QvImportRouteName(a[0][0], a[0][1], a[0][2], a[1][0], a[1][1], a[1][2]);
    return KindCaption(Section, QvImportLogEntryName(parser->Decode(m_countedDate), parser->Decode(m_countedTakeOff),
                                                     m_countedTail, route));
}

// Gives "caption: entry". An entry that is empty or blank is replaced by the item's number in its
// section, so the third nameless item is named with the number 3. Before the first item of the
// section the caption stands alone.
CString CQuillavenImportInfo::KindCaption(int kind, const CString& entry) const
{
    const CString caption = CTranslator::GetText(kKinds[kind].textId);
    if (entry.find_first_not_of(" \t\r\n") != CString::npos)
        return caption + ": " + entry;
    if (m_itemsOfFile[kind] <= 0)
        return caption;
    CString number = CTranslator::GetText(IDS_XCH_ITEM_NUMBER);
    number.Replace("%1", wxString::Format("%d", m_itemsOfFile[kind]));
    return caption + ": " + number;
}

// The first reason wins, since later ones are often results of it. The item's name is stored with
// it, so reason and place belong to the same item; m_itemName must therefore be set before this is
// called.
void CQuillavenImportInfo::SetStopReason(const CString& reason)
{
    if (!m_stopReason.empty())
        return;
    m_stopReason = reason;
    m_stoppedAt = m_itemName;
}

// For faults of a single value. The text names the item first and then the fault.
void CQuillavenImportInfo::RefusedValue(const CString& fault)
{
    SetStopReason(wxString::Format(CTranslator::GetText(IDS_XCH_ITEM_REFUSED), m_itemName, fault));
}

// Chooses the one message for a stopped storing run. A reason already set wins; then comes a fault
// inside or at the start of an item, then a fault between items, and last the parser's own text.
CString CQuillavenImportInfo::StopMessage(const CKxXMLParser& parser)
{
    const CString& parserText = parser.GetErrorText();
    if (m_stopReason.empty() && Section >= 0)
    {
        // A reader that refused a value of its item, or an item whose
        // characters the parser refused: named as the list shows it.
        CImportItem* reader = m_readers[Section].get();
        const bool open = reader && reader->Open;
        // Characters refused in an item's own start tag: the item has not
        // started, it follows the items counted so far.
        const bool unstarted = !open && parser.GetRefusedElement() == "item" && !parser.GetRefusedAttribute().empty();
        // No item is open, none is starting and no value was refused: the XML broke between two
        // items, so no entry may be blamed.
        if (!open && !unstarted && parser.GetRefusedElement().empty() && parser.IsNotWellFormed())
            return FaultyAfterStored(parser);
        if (open)
            m_itemName = KindCaption(Section, reader->EntryName());
        else if (unstarted)
        {
            // The refused item was not counted, because its start never reached StartItem. After 4
            // counted items the number is 5 for this one caption, and then the count goes back to
            // 4.
            ++m_itemsOfFile[Section];
            m_itemName = KindCaption(Section, CString());
            --m_itemsOfFile[Section];
        }
        else
            m_itemName = CTranslator::GetText(kKinds[Section].textId);
        // From the weakest to the strongest: the parser's text is the fallback, then a refused
        // value by its field, then the reader's fault. A deferred fault goes first, as it was
        // found on the start tag before the content.
        CString reason = parserText;
        if (open && !reader->Deferred.empty())
            reason = reader->Deferred;
        else if (open && !reader->Fault.empty())
            reason = reader->Fault;
        else if (!parser.GetRefusedElement().empty())
        {
            // Characters that are not text, named by the value they are in.
            reason = CTranslator::GetText(IDS_XCH_VALUE_NOT_TEXT);
            reason.Replace("%1", QvImportFieldName(Section, parser.GetRefusedElement(), parser.GetRefusedAttribute()));
            reason = AtLine(parser.GetRefusalLine(), reason);
        }
        if (!reason.empty())
            RefusedValue(reason);
    }
    if (m_stopReason.empty() && parser.IsNotWellFormed())
        return FaultyAfterStored(parser);
    if (m_stopReason.empty())
        return parserText;
    return m_stopReason;
}

// Without a stored item there is nothing to name, and without a parser text there is no fault to
// tell, so in both cases the parser's text is returned as it is.
CString CQuillavenImportInfo::FaultyAfterStored(const CKxXMLParser& parser) const
{
    const CString& parserText = parser.GetErrorText();
    // A fault outside any item (after an item's end tag, between sections,
    // after the root): no entry was refused. Every item read before it is
    // stored, the last one named; nothing after it is read.
    if (m_lastStored.empty() || parserText.empty())
        return parserText;
    return FillIn(CTranslator::GetText(IDS_XCH_FAULTY_AFTER_ENTRY), {m_lastStored, parserText});
}

// For reasons whose text needs only the item's name. The overload for rule failures also inserts
// the rule's own text, and returns false so that a store step can return its result directly.
void CQuillavenImportInfo::Refused(int reason)
{
    SetStopReason(wxString::Format(CTranslator::GetText(reason), m_itemName));
}

bool CQuillavenImportInfo::Refused(const QvRuleFailure& failure)
{
    SetStopReason(wxString::Format(CTranslator::GetText(IDS_XCH_ITEM_REFUSED), m_itemName, failure.text));
    return false;
}

// Orders texts without regard to case. In a set sorted this way, "ab-1" and "AB-1" are the same
// key.
bool CQuillavenImportInfo::NoCaseLess::operator()(const CString& a, const CString& b) const
{
    return KxCompareNoCase(a, b) < 0;
}

// Notes a key of the file and refuses its second use. True means refused, so the store steps
// return false on it. Empty values are let through, as several airfields may lack a code. The key
// text keeps the sets of kinds and fields apart.
bool CQuillavenImportInfo::SecondOfItsKey(const char* key, int nameId, const CString& value)
{
    if (value.empty() || m_keysOfFile[key].insert(value).second)
        return false;
    CString reason = CTranslator::GetText(IDS_XCH_KEY_OF_EARLIER_ITEM);
    reason.Replace("%1", CTranslator::GetText(static_cast<unsigned>(nameId)));
    reason.Replace("%2", QvLog::Shown(value));
    RefusedValue(reason);
    return true;
}

// Ids are unique within a kind, so a flight and a cost may share one. Without this test the second
// item would match the row just written for the first and replace it. Items without an id are not
// compared.
bool CQuillavenImportInfo::SecondOfItsId(int kind, int id)
{
    if (id < 0 || m_idsOfFile[kind].insert(id).second)
        return false;
    Refused(IDS_XCH_ITEM_SAME_ID);
    return true;
}

// Stores the finished item and ends its savepoint either way. On success the reader's row and its
// master data become part of the run; on failure both are undone and the stop reason holds the
// cause. The reader is gone afterwards.
bool CQuillavenImportInfo::StorePending(int kind)
{
    if (!m_readers[kind])
        return false;
    // Counted before the attempt, so progress and the Read count include an item that is then
    // refused.
    CountStored(kind);
    m_itemName = KindCaption(kind, m_readers[kind]->EntryName());
    // Taken now because the reader is destroyed before the result is known.
    const bool costsLeftOut = m_readers[kind]->CostsLeftOut;
    bool ok = false;
    try
    {
        switch (kind)
        {
        case KindLog: ok = StoreLog(); break;
        case KindAircraftLog: ok = StoreAircraftLog(); break;
        case KindCost: ok = StoreCost(); break;
        case KindAircraft: ok = StoreAircraft(); break;
        case KindType: ok = StoreType(); break;
        case KindAirfield: ok = StoreAirfield(); break;
        case KindPerson: ok = StorePerson(); break;
        case KindEvent: ok = StoreEvent(); break;
        case KindNote: ok = StoreNote(); break;
        default: break;
        }
    }
    catch (const CString& error)
    {
        // A failed query: the entry and the database's own text.
        SetStopReason(wxString::Format(CTranslator::GetText(IDS_XCH_ITEM_COULD_NOT_BE_STORED), m_itemName) + "\n\n" +
                      error);
        ok = false;
    }
    // Freed on success and failure alike. StartItem and the section's end take a reader still
    // present as an item yet to be stored, so leaving it would store the item twice.
    m_readers[kind].reset();
    // A savepoint that cannot be released means the item is not safely in the database, so it is
    // treated like a failed store and rolled back.
    if (ok && m_itemSavepoint && !m_itemSavepoint->Release())
        ok = false;
    if (!ok)
        RollbackItem();
    else
    {
        // Named by FaultyAfterStored when the file breaks after this item. The left-out costs are
        // also counted only here, so refused items do not add to them.
        m_lastStored = m_itemName;
        if (costsLeftOut && kind == KindLog)
            ++Options->FlightCostsLeftOut;
        else if (costsLeftOut && kind == KindAircraft)
            ++Options->AircraftCostsLeftOut;
    }
    m_itemSavepoint.reset();
    return ok;
}

void CQuillavenImportInfo::CountStored(int kind)
{
    ++Processed;
    // With 50 of 200 items this gives 25. The first branch holds the value at 100 when more items
    // come than were announced, and it also keeps a total of 0 from being a divisor. The wide type
    // keeps the product from overflowing for large files.
    const int percent =
        Options->Total < Processed ? 100 : static_cast<int>(static_cast<long long>(Processed) * 100 / Options->Total);
    if (Progress)
        Progress->SetPos(percent);
    ++Options->Counts[kind].Read;
}

// Asks the table whether the row is unchanged and already carries this id, in which case StoreRow
// need not write it. IS is used because an item without an id is bound as null, and null compared
// with = is not true in SQL.
bool CQuillavenImportInfo::MarkedInTable(const char* table, long rowId, int foreignId)
{
    return Match(std::string("SELECT Id FROM ") + table + " WHERE Id=? AND IsChanged=0 AND ForeignId IS ?",
                 [&](CKxDbPreparedCommand& c) {
                     c.BindLong(1, rowId, LONG_MIN); // never null
                     c.BindInt(2, foreignId, -1);
                 }) == rowId;
}

// Finds the row an earlier import of this source wrote. Like Match it gives -1 for none and -2 for
// more than one. With another source, or without an id, it does not ask the database at all.
long CQuillavenImportInfo::MatchForeign(const char* table, int id)
{
    if (!SameSource || id < 0)
        return -1;
    return Match(std::string("SELECT Id FROM ") + table + " WHERE ForeignId=?",
                 [&](CKxDbPreparedCommand& c) { c.BindInt(1, id, -1); });
}

// Loads the rows of earlier imports of this kind in one go, so that the store steps need not fetch
// each from the database. Kinds without a ForeignId are left out.
void CQuillavenImportInfo::PreloadImported(int kind)
{
    const char* table = nullptr;
    CDbDataBase* collection = nullptr;
    switch (kind)
    {
    case KindLog:
        table = "Log";
        collection = m_document->GetLogData();
        break;
    case KindAircraftLog:
        table = "AircraftLog";
        collection = m_document->GetAircraftLogData();
        break;
    case KindCost:
        table = "Cost";
        collection = m_document->GetCostData();
        break;
    case KindEvent:
        table = "Event";
        collection = m_document->GetEventData();
        break;
    case KindNote:
        table = "Comment";
        collection = m_document->GetNoteData();
        break;
    default: return;
    }
    // Only a head start: when it fails, each item reads its row itself.
    try
    {
        std::vector<long> ids;
        CKxDbCommand cmd(m_document->GetConnection(),
                         wxString::Format("SELECT Id FROM %s WHERE ForeignId IS NOT NULL", table));
        for (CKxDbRecordset* rs = cmd.ExecuteWithResult(); rs->HasRecord(); rs->MoveNext())
        {
            long id = 0;
            rs->FillValueLong(0, id, 0);
            ids.push_back(id);
        }
        if (kind == KindLog)
            m_document->GetLogData()->LoadIds(ids, true);
        else
            collection->LoadEntries(ids);
    }
    catch (...)
    {
    }
}

// Matches only rows without a ForeignId, since a row with one already belongs to another item of
// the source. Table and column become part of the SQL text, so pass fixed names and nothing from
// the file; the time is bound.
long CQuillavenImportInfo::MatchByTime(const char* table, const char* column, const COleDateTime& time)
{
    return Match(std::string("SELECT Id FROM ") + table + " WHERE ForeignId IS NULL AND " + column + "=?",
                 [&](CKxDbPreparedCommand& c) { c.BindDate(1, time, false); });
}

// For entries without times, whose TakeOffTime holds the bare date. IS lets a missing airfield
// match a missing one: with no departure given, null is bound, which = would not find.
long CQuillavenImportInfo::MatchByRoute(const char* table, const COleDateTime& date, long fromId, long toId,
                                        int flightTime)
{
    return Match(std::string("SELECT Id FROM ") + table +
                     " WHERE ForeignId IS NULL AND TakeOffTime=? AND AirfieldFromId IS ? AND AirfieldToId IS ? AND "
                     "FlightTime=?",
                 [&](CKxDbPreparedCommand& c) {
                     c.BindDate(1, date.GetDatePart(), false);
                     c.BindLong(2, fromId, -1);
                     c.BindLong(3, toId, -1);
                     c.BindInt(4, flightTime, -1);
                 });
}

// Runs a query that should find one row and returns its id, -1 for none and -2 for more than one.
// Callers go on to a weaker match on -1 and must refuse on -2, as either row could be the item.
long CQuillavenImportInfo::Match(const std::string& sql, const std::function<void(CKxDbPreparedCommand&)>& bind)
{
    // The SQL text is the key, so each distinct query is prepared once and then only bound again.
    // DropPending discards the statements.
    std::unique_ptr<CKxDbPreparedCommand>& cmd = m_queries[sql];
    if (!cmd)
        cmd = std::make_unique<CKxDbPreparedCommand>(m_document->GetConnection(), wxString::FromUTF8(sql));
    bind(*cmd);
    // The values go once the rows are read (a thrown failure drops them
    // too): a long text matched is not held through the store that follows.
    struct Unbind
    {
        CKxDbPreparedCommand& command;
        ~Unbind() { command.ClearBindings(); }
    } unbind{*cmd};
    CKxDbRecordset* rs = cmd->ExecuteWithResult();
    if (!rs->HasRecord())
        return -1;
    long found = -1;
    rs->FillValueLong(0, found, -1);
    // A second row is enough to know that the match is not clear; the rest need not be read.
    rs->MoveNext();
    return rs->HasRecord() ? -2 : found;
}

// ---------------------------------------------------------------------------
// Store steps

bool CQuillavenImportInfo::Ambiguous()
{
    Refused(IDS_XCH_ITEM_MATCHES_MORE_THAN_ONE);
    return false;
}

bool CQuillavenImportInfo::Incomplete()
{
    Refused(IDS_XCH_ITEM_IS_INCOMPLETE_IMPORT_STOPS);
    return false;
}

namespace {
// The cost settings a flight and an aircraft both have, as the row the
// logbook holds gives them.
template <class Record, class Row>
void KeepOwnCostSettings(Record& r, const Row& row)
{
    r.CostInputType = row.GetCostInputType();
    r.CostPerHour = row.GetCostPerHour();
    r.CostPerFlight = row.GetCostPerFlight();
    r.DiscountFrom = row.GetDiscountFrom();
    r.DiscountCostPerHour = row.GetDiscountCostPerHour();
}

using Stored = CQuillavenImportInfo::Stored;

// The common end of every store step: without a row the item becomes a new
// one; a row that differs is rewritten; an equal row is only marked (written
// again) unless it is marked already. fill(record, values) sets the item's
// values when asked and marks the record as imported.
template <class Record, class Fill>
Stored StoreRow(CDbDataBase* all, Record* row, bool equal, bool marked, Fill fill)
{
    if (!row)
    {
        // The record belongs to this function until Add has accepted it, and is freed if Add
        // fails. After that the collection owns it, hence the release.
        auto fresh = std::make_unique<Record>();
        fill(fresh.get(), true);
        if (!all->Add(fresh.get()))
            return Stored::Refused;
        fresh.release();
        return Stored::Added;
    }
    // Avoids a write for each unchanged item when the same file is imported again.
    if (equal && marked)
        return Stored::Kept;
    // An equal but unmarked row gets its marks without its values being set. It is written, yet
    // reported as kept, so the user does not see it among the changed ones.
    fill(row, !equal);
    if (!all->Update(row))
        return Stored::Refused;
    return equal ? Stored::Kept : Stored::Rewritten;
}
} // namespace

// Turns the outcome of StoreRow into counts and a stop reason. The range test for master data
// relies on aircraft, types, airfields and persons standing side by side in the order of the
// kinds.
bool CQuillavenImportInfo::Counted(int kind, Stored stored)
{
    switch (stored)
    {
    case Stored::Refused: Refused(IDS_XCH_ITEM_COULD_NOT_BE_STORED); return false;
    case Stored::Added: ++Options->Counts[kind].New; break;
    case Stored::Rewritten:
        ++Options->Counts[kind].Changed;
        // Master data may have new names: look them up again.
        if (kind >= KindAircraft && kind <= KindPerson)
            m_lookups.Clear();
        break;
    case Stored::Kept: break;
    }
    return true;
}

// Tests the flight, finds its row by id, time or route, and then adds, rewrites or marks it. The
// tests come first so that a refused flight costs no search, and the comparison comes before the
// fill, which takes the comment out of the reader.
bool CQuillavenImportInfo::StoreLog()
{
    auto* r = static_cast<CImportLogInfo*>(m_readers[KindLog].get());
    if (!r->IsComplete())
        return Incomplete();
    if (SecondOfItsId(KindLog, r->Id))
        return false;
    // Each value alone, and the night landings within the landings (the
    // day landings are their difference); other values that the flight
    // editor would refuse only together (a flight time above the block
    // time) are stored as the file gives them.
    QvLogRuleValues rule;
    rule.date = r->Date;
    rule.summary = r->IsSummary;
    rule.flightAs = r->FlightAs;
    rule.takeOffType = r->TakeOffType;
    rule.airtow = r->AirtowType;
    rule.times = r->HasTakeOffLandingTimes();
    rule.flightDuration = r->FlightMinutes;
    rule.block = r->HasBlockTimes();
    rule.blockDuration = r->BlockMinutes;
    rule.flightTime = r->FlightTime;
    rule.counter = r->HasHobbs();
    rule.counterFrom = r->HobbsFrom;
    rule.counterTo = r->HobbsTo;
    rule.landings = r->Landings;
    rule.ifr = r->IsIfr();
    rule.ifrTime = r->Ifr;
    rule.ifrAct = r->IfrAct;
    rule.ifrSim = r->IfrSim;
    rule.night = r->IsNight();
    rule.nightTime = r->Night;
    rule.nightLandings = r->LandingsNight;
    rule.pax = r->Pax;
    // The list size is cut to the int range before the cast, so a huge list cannot turn into a
    // negative number of passengers.
    rule.listedPax = static_cast<int>(std::min<size_t>(r->Passengers.size(), INT_MAX));
    std::copy(std::begin(r->Approaches), std::end(r->Approaches), std::begin(rule.approaches));
    rule.costInputType = r->CostInputType;
    rule.perHour = r->CostPerHour;
    rule.perFlight = r->CostPerFlight;
    rule.discountFrom = r->DiscountFrom;
    rule.discountPrice = r->DiscountCostPerHour;
    if (const QvRuleFailure failure = QvCheckLogValues(rule))
        return Refused(failure);
    long id = MatchForeign("Log", r->Id);
    // Only "not found" leads to the weaker matches; an ambiguous id goes straight to the refusal.
    // The take-off time is tried before the off-block time, and the route only when the flight has
    // neither, because two flights of one day can share route and duration.
    if (id == -1)
    {
        if (r->HasTakeOffLandingTimes())
            id = MatchByTime("Log", "TakeOffTime", r->TakeOffTime);
        else if (r->HasBlockTimes())
            id = MatchByTime("Log", "OffBlockTime", r->OffBlockTime);
        else
            id = MatchByRoute("Log", r->Date, r->FromId, r->ToId, r->FlightTime);
    }
    if (id == -2)
        return Ambiguous();

    // Stays 0 for a summary, for a missing airfield, and for a flight that ends where it began.
    int distance = 0;
    if (!r->IsSummary && r->FromId >= 0 && r->ToId >= 0 && r->FromId != r->ToId)
    {
        // Both coordinates must be known and pass the position check. The cast cuts off the
        // fraction, so 123.9 is kept as 123; the comparison below uses the same whole number.
        CAirfield* from = m_document->GetAirfieldData()->GetById(r->FromId);
        CAirfield* to = m_document->GetAirfieldData()->GetById(r->ToId);
        // Only between two positions on the globe, as the airfields' rows
        // keep them: the record of an airfield stored by this import still
        // holds the value read.
        double fromLat = 0, fromLon = 0, toLat = 0, toLon = 0;
        if (from && to && from->GetStoredPosition(fromLat, fromLon) && to->GetStoredPosition(toLat, toLon) &&
            !QvCheckPosition(fromLat, fromLon) && !QvCheckPosition(toLat, toLon))
            distance = static_cast<int>(GetDistance(fromLat, fromLon, toLat, toLon));
    }
    CLogData* logs = m_document->GetLogData();
    CLog* row = id >= 0 ? logs->GetById(id) : nullptr;
    if (row && !m_document->GetSettings()->IsCostActive())
    {
        // The file's cost settings are not read while costs are switched
        // off: the flight keeps its own.
        KeepOwnCostSettings(*r, *row);
        // Taken over before the comparison, so that settings the file was not read for neither
        // count as a change nor overwrite the row.
        r->CostPersonId = row->GetCostPersonId();
    }
    bool equal = false;
    if (row)
    {
        // The flags for times, block and counter are compared here, so the tests that follow may
        // look at the row's flag alone. The distance is part of it: a flight is rewritten when its
        // computed distance no longer agrees with the row.
        equal = row->IsSummary() == r->IsSummary && row->IsCommercial() == r->IsCommercial &&
                row->IsAirline() == r->IsAirline && row->HasTakeOffLandingTimes() == r->HasTakeOffLandingTimes() &&
                row->IsDecimal() == r->IsDecimal && row->HasBlockTimes() == r->HasBlockTimes() &&
                row->HasHobbs() == r->HasHobbs() && row->GetFlightDate() == r->Date.GetDatePart() &&
                row->GetAircraftId() == r->AircraftId && row->GetPilotId() == r->PilotId &&
                row->GetCoPilotId() == r->CoPilotId && row->HasSamePassengers(r->Passengers) &&
                row->GetFlightAs() == r->FlightAs && row->GetIsPilotFlying() == r->IsPilotFlying &&
                row->GetAirfieldFromId() == r->FromId && row->GetAirfieldToId() == r->ToId &&
                row->GetDistance() == distance && row->GetFlightTime() == r->FlightTime &&
                row->GetLandings() == r->Landings && row->GetTakeOffType() == r->TakeOffType &&
                row->GetIsOver100km() == r->IsOver100km && row->GetCostInputType() == r->CostInputType &&
                row->GetCostPersonId() == r->CostPersonId && row->GetPax() == r->Pax &&
                row->GetAirtowType() == r->AirtowType && row->GetComment() == r->Comment;
        for (int i = 0; i < 6 && equal; ++i)
            equal = row->GetApproaches(i) == r->Approaches[i];
        // Times are compared only where the row has them; otherwise leftover values in fields not
        // in use would make the row look changed.
        if (equal && row->HasTakeOffLandingTimes())
            equal = row->GetTakeOffTime() == r->TakeOffTime && row->GetFlightDuration() == r->FlightMinutes;
        if (equal && row->HasBlockTimes())
            equal = row->GetOffBlockTime() == r->OffBlockTime && row->GetTotalTime() == r->BlockMinutes;
        // IFR and night values whatever the times: a night landing with no
        // night time, or actual IFR with no IFR time, is a value of its own.
        if (equal)
            equal = row->GetFlightTimeIfr() == r->Ifr && row->GetFlightTimeIfrAct() == r->IfrAct &&
                    row->GetFlightTimeIfrSim() == r->IfrSim && row->GetFlightTimeNight() == r->Night &&
                    row->GetLandingsNight() == r->LandingsNight;
        if (equal && row->HasHobbs())
            equal = row->GetHobbsFrom() == r->HobbsFrom && row->GetHobbsTo() == r->HobbsTo;
        // With cost input type 0 the prices are not compared, so a difference there alone does not
        // rewrite the flight.
        if (equal && row->GetCostInputType() != 0)
            equal = row->GetCostPerHour() == r->CostPerHour && row->GetCostPerFlight() == r->CostPerFlight &&
                    row->GetDiscountFrom() == r->DiscountFrom &&
                    row->GetDiscountCostPerHour() == r->DiscountCostPerHour;
    }
    // A flight just matched by its time has no ForeignId yet. If the item has id 17 the row is not
    // marked, so even an equal row is written once to receive 17, and the next import finds it by
    // id.
    const bool marked = row && MarkedInTable("Log", row->GetId(), r->Id);
    const auto fill = [&](CLog* log, bool values) {
        if (values)
            log->SetValues(r->IsSummary, r->IsCommercial, r->IsAirline, r->HasTakeOffLandingTimes(), r->IsDecimal,
                           r->HasBlockTimes(), r->HasHobbs(), r->Date, r->AircraftId, r->PilotId, r->CoPilotId,
                           r->Passengers, r->FlightAs, r->IsPilotFlying, r->FromId, r->ToId, distance, r->TakeOffTime,
                           r->FlightMinutes, r->FlightTime, r->OffBlockTime, r->BlockMinutes, r->Landings,
                           r->TakeOffType, r->IsOver100km, r->IsIfr(), r->Ifr, r->IfrAct, r->IfrSim, r->IsNight(),
                           r->Night, r->LandingsNight, r->HobbsFrom, r->HobbsTo, r->CostInputType, r->CostPersonId,
                           r->CostPerHour, r->CostPerFlight, r->DiscountFrom, r->DiscountCostPerHour, r->Approaches[0],
                           r->Approaches[1], r->Approaches[2], r->Approaches[3], r->Approaches[4], r->Approaches[5],
                           r->Pax, r->AirtowType, CString());
        // The reader is done with the note once it is compared: the entry
        // takes it over (a long note is held once).
        if (values)
        {
            // SetValues was given an empty comment, so this must follow it. Called the other way
            // round, the comment would be lost.
            log->TakeComment(r->Comment);
            log->KeepGiven(r->HasTakeOffLandingTimes(), r->HasBlockTimes(), r->HasHobbs());
        }
        // Set for equal rows too: the cleared change flag and the id are what MarkedInTable looks
        // for in the next import.
        log->SetIsChanged(false);
        log->SetForeignId(r->Id);
    };
    return Counted(KindLog, StoreRow(logs, row, equal, marked, fill));
}

bool CQuillavenImportInfo::StoreAircraftLog()
{
    auto* r = static_cast<CImportAircraftLogInfo*>(m_readers[KindAircraftLog].get());
    // An item of an aircraft that keeps no log here, or fills it from the
    // flights, is skipped before anything of it is checked: it never stops
    // an import.
    auto* aircraft =
        r->AircraftId >= 0 ? static_cast<CAircraft*>(m_document->GetAircraftData()->GetById(r->AircraftId)) : nullptr;
    // The true result lets the run go on: the entry adds nothing to the New or Changed counts of
    // its kind and is counted by tail number instead, for the report to the user.
    if (aircraft && (!aircraft->GetHasLog() || aircraft->HasAutoLogDate()))
    {
        Options->AircraftLogSkipped = true;
        ++Options->AircraftLogSkippedBy[r->TailNumber];
        return true;
    }
    if (!r->IsComplete())
        return Incomplete();
    // No aircraft was found for a complete entry, so it has no log to go into. It is skipped like
    // the case above, but after the completeness test, so an incomplete entry still stops the run.
    if (!aircraft)
    {
        Options->AircraftLogSkipped = true;
        ++Options->AircraftLogSkippedBy[r->TailNumber];
        return true;
    }
    if (SecondOfItsId(KindAircraftLog, r->Id))
        return false;
    // Each value alone, as for the flight log.
    if (const QvRuleFailure failure =
            QvCheckAircraftLogValues(r->Date, r->IsRemark, r->FlightTime, r->Landings, r->CrewCount, r->PaxCount))
        return Refused(failure);
    long id = MatchForeign("AircraftLog", r->Id);
    // Remarks have neither times nor a route, so several of one day and aircraft differ only in
    // their text.
    if (id == -1 && r->IsRemark)
    {
        // A remark: the one of that day and aircraft with the same text.
        id = Match("SELECT Id FROM AircraftLog WHERE ForeignId IS NULL AND TakeOffTime=? AND AircraftId=? AND "
                   "Comment=?",
                   [&](CKxDbPreparedCommand& c) {
                       c.BindDate(1, r->Date.GetDatePart(), false);
                       c.BindLong(2, r->AircraftId, -1);
                       c.BindString(3, r->Comment, false);
                   });
    }
    else if (id == -1)
    {
        // The same order as for flights: the take-off time when there is one, else date, route and
        // flight time.
        if (r->HasTimes())
            id = MatchByTime("AircraftLog", "TakeOffTime", r->TakeOffTime);
        else
            id = MatchByRoute("AircraftLog", r->Date, r->FromId, r->ToId, r->FlightTime);
    }
    if (id == -2)
        return Ambiguous();
    CAircraftLogData* logs = m_document->GetAircraftLogData();
    auto* row = id >= 0 ? static_cast<CAircraftLog*>(logs->GetById(id)) : nullptr;
    // A remark is stored as not decimal, so the comparison must expect that too. Otherwise a
    // remark marked decimal in the file would differ from its own row and be rewritten in each
    // import.
    const bool equal =
        row && row->IsComment() == r->IsRemark && row->HasTimes() == r->HasTimes() &&
        row->IsDecimal() == (r->IsDecimal && !r->IsRemark) && row->GetTakeOffDate() == r->Date.GetDatePart() &&
        row->GetAircraftId() == r->AircraftId && row->GetPilotId() == r->PilotId &&
        row->GetAirfieldFromId() == r->FromId && row->GetAirfieldToId() == r->ToId &&
        (!row->HasTimes() || row->GetTakeOffTime() == r->TakeOffTime) && row->GetFlightTime() == r->FlightTime &&
        row->GetLandings() == r->Landings && row->GetCrewCount() == r->CrewCount && row->GetPaxCount() == r->PaxCount &&
        row->GetComment() == r->Comment;
    const bool marked = row && MarkedInTable("AircraftLog", row->GetId(), r->Id);
    const auto fill = [&](CAircraftLog* log, bool values) {
        // A remark is written with no pilot, airfields, times or counts, and the date stands in
        // for the take-off time. The match above finds remarks by that date.
        if (values && r->IsRemark)
            log->SetValues(true, false, false, -1, r->Date, r->AircraftId, -1, -1, -1, r->Date, 0, 0, 0, 0, r->Comment);
        else if (values)
            log->SetValues(false, r->HasTimes(), r->IsDecimal, -1, r->Date, r->AircraftId, r->PilotId, r->FromId,
                           r->ToId, r->TakeOffTime, r->FlightTime, r->Landings, r->CrewCount, r->PaxCount, r->Comment);
        log->SetIsChanged(false);
        log->SetForeignId(r->Id);
    };
    return Counted(KindAircraftLog, StoreRow(logs, row, equal, marked, fill));
}

// A cost row is found by its id, or else by its content. Found by id, it may differ and is
// rewritten; found by content, it must agree in full.
bool CQuillavenImportInfo::StoreCost()
{
    auto* r = static_cast<CImportCostInfo*>(m_readers[KindCost].get());
    // The kind first: a flight's cost row is named as such.
    if (const QvRuleFailure failure = QvCheckCost(r->Date, r->CostType))
        return Refused(failure);
    if (!r->IsComplete())
        return Incomplete();
    if (SecondOfItsId(KindCost, r->Id))
        return false;
    CCostData* costs = m_document->GetCostData();
    long id = MatchForeign("Cost", r->Id);
    if (id == -2)
        return Ambiguous();
    CCost* row = id >= 0 ? static_cast<CCost*>(costs->GetById(id)) : nullptr;
    if (id == -1)
    {
        id = Match("SELECT Id FROM Cost WHERE ForeignId IS NULL AND CostDate=? AND CostType=? AND CostValue=?",
                   [&](CKxDbPreparedCommand& c) {
                       c.BindDate(1, r->Date, false);
                       c.BindInt(2, r->CostType, -1);
                       c.BindLong(3, r->Value, LONG_MIN); // never null
                   });
        if (id == -2)
            return Ambiguous();
        // A row of the same date, kind and value is the item only with the
        // same text and the same persons.
        row = id >= 0 ? static_cast<CCost*>(costs->GetById(id)) : nullptr;
        // Treated as not found, so the item is added as a new cost and the other row stays as it
        // is. Without this, two costs of one day and amount but of different persons would become
        // one.
        if (row && (row->GetComment() != r->Comment || !row->HasSamePersons(r->Persons)))
            row = nullptr;
    }
    const bool equal = row && row->GetDate() == r->Date && row->GetType() == r->CostType &&
                       row->HasSamePersons(r->Persons) && row->GetValue() == r->Value &&
                       row->GetComment() == r->Comment;
    const bool marked = row && MarkedInTable("Cost", row->GetId(), r->Id);
    const auto fill = [&](CCost* cost, bool values) {
        if (values)
        {
            cost->SetValues(r->Date, r->CostType, r->Persons, r->Value, CString());
            cost->TakeComment(r->Comment);
        }
        cost->SetIsChanged(false);
        cost->SetForeignId(r->Id);
    };
    return Counted(KindCost, StoreRow(costs, row, equal, marked, fill));
}

// Aircraft have no ForeignId and are matched by tail number, whatever the source. That is why the
// number may stand only once in the file.
bool CQuillavenImportInfo::StoreAircraft()
{
    auto* r = static_cast<CImportAircraftInfo*>(m_readers[KindAircraft].get());
    if (SecondOfItsKey("aircraft", IDS_XCH_NAME_TAIL_NUMBER, r->TailNumber))
        return false;
    // Tested before the general completeness, so that the user is told that the type is what is
    // missing.
    if (r->TypeId < 0)
    {
        RefusedValue(QvImportMissing(IDS_XCH_NAME_TYPE));
        return false;
    }
    if (!r->IsComplete())
        return Incomplete();
    if (const QvRuleFailure failure = QvCheckAircraftCosts(r->CostInputType, r->CostPerHour, r->CostPerFlight,
                                                           r->DiscountFrom, r->DiscountCostPerHour))
        return Refused(failure);
    CAircraftData* all = m_document->GetAircraftData();
    const long id = all->FindIdByTailNumber(r->TailNumber);
    auto* row = id >= 0 ? static_cast<CAircraft*>(all->GetById(id)) : nullptr;
    if (row && !m_document->GetSettings()->IsCostActive())
    {
        // As for a flight: the aircraft keeps its own cost settings.
        KeepOwnCostSettings(*r, *row);
        r->DiscountGroup = row->GetDiscountGroup();
    }
    const bool equal = row && row->GetTailNumber() == r->TailNumber && row->GetIsActive() == r->IsActive &&
                       row->GetTypeId() == r->TypeId && row->GetCostInputType() == r->CostInputType &&
                       row->GetCostPerHour() == r->CostPerHour && row->GetCostPerFlight() == r->CostPerFlight &&
                       row->GetDiscountFrom() == r->DiscountFrom &&
                       row->GetDiscountCostPerHour() == r->DiscountCostPerHour &&
                       row->GetDiscountGroup() == r->DiscountGroup && row->GetComment() == r->Comment;
    // Noted before the fill runs, which needs to know whether there are log settings to keep. A
    // new aircraft starts without a log of its own.
    const bool isNew = !row;
    const auto fill = [&](CAircraft* a, bool values) {
        // A stored aircraft keeps its log settings, which the file does not carry.
        if (values && isNew)
            a->SetValues(r->TailNumber, r->IsActive, static_cast<int>(r->TypeId), r->CostInputType, r->CostPerHour,
                         r->CostPerFlight, r->DiscountFrom, r->DiscountCostPerHour, r->DiscountGroup, false, 0,
                         CString(), false, COleDateTime::Null(), 0, 0, 0, CString());
        else if (values)
            a->SetValues(r->TailNumber, r->IsActive, static_cast<int>(r->TypeId), r->CostInputType, r->CostPerHour,
                         r->CostPerFlight, r->DiscountFrom, r->DiscountCostPerHour, r->DiscountGroup, a->GetHasLog(),
                         a->GetFlightTimeInputType(), a->GetImei(), a->HasAutoLogDate(), a->GetAutoLogDate(),
                         a->GetOffsetFlightNumber(), a->GetOffsetFlightTime(), a->GetOffsetLandings(), CString());
        if (values)
            a->TakeComment(r->Comment);
        a->SetIsChanged(false);
    };
    // Master data has no id of the source to record, so a row counts as marked as soon as its
    // change flag is clear.
    return Counted(KindAircraft, StoreRow(all, row, equal, row && !row->GetIsChanged(), fill));
}

// Types are matched by name. An equal row whose change flag is clear is not written again.
bool CQuillavenImportInfo::StoreType()
{
    auto* r = static_cast<CImportTypeInfo*>(m_readers[KindType].get());
    if (!r->IsComplete())
        return Incomplete();
    if (SecondOfItsKey("type", IDS_XCH_NAME_TYPE, r->Name))
        return false;
    if (const QvRuleFailure failure = QvCheckType(r->Category, r->Class, r->Engine, r->Weight, r->Crew, r->Operation))
        return Refused(failure);
    CTypeData* all = m_document->GetTypeData();
    const long id = all->FindIdByName(r->Name);
    CType* row = id >= 0 ? static_cast<CType*>(all->GetById(id)) : nullptr;
    const bool equal = row && row->GetName() == r->Name && row->GetIsActive() == r->IsActive &&
                       row->GetCategory() == r->Category && row->GetClass() == r->Class &&
                       row->GetEngine() == r->Engine && row->GetWeight() == r->Weight && row->GetCrew() == r->Crew &&
                       row->GetOperation() == r->Operation && row->GetComment() == r->Comment;
    const auto fill = [&](CType* type, bool values) {
        if (values)
        {
            type->SetValues(r->Name, r->IsActive, r->Category, r->Class, r->Engine, r->Weight, r->Crew, r->Operation,
                            CString());
            type->TakeComment(r->Comment);
        }
        type->SetIsChanged(false);
    };
    return Counted(KindType, StoreRow(all, row, equal, row && !row->GetIsChanged(), fill));
}

// Matches by name first and by ICAO code when the name is unknown. An airfield renamed in the
// source thus keeps its row, and the flights that refer to it stay linked.
bool CQuillavenImportInfo::StoreAirfield()
{
    auto* r = static_cast<CImportAirfieldInfo*>(m_readers[KindAirfield].get());
    if (!r->IsComplete())
        return Incomplete();
    // The name and each code find the airfield: a second item with one of
    // them would rewrite the first.
    if (SecondOfItsKey("airfield", IDS_XCH_NAME_NAME, r->Name) ||
        SecondOfItsKey("airfield icao", IDS_XCH_NAME_ICAO, r->IcaoCode) ||
        SecondOfItsKey("airfield iata", IDS_XCH_NAME_IATA, r->IataCode))
        return false;
    // A position off the globe is not stored.
    if (const QvRuleFailure failure = QvCheckPosition(r->Latitude, r->Longitude))
        return Refused(failure);
    CAirfieldData* all = m_document->GetAirfieldData();
    long id = all->FindIdByName(r->Name);
    if (id < 0 && !r->IcaoCode.empty())
        id = all->FindIdByIcaoCode(r->IcaoCode);
    CAirfield* row = id >= 0 ? all->GetById(id) : nullptr;
    // Compared as displayed text, so the tiny differences that arise when a coordinate is written
    // to a file and read back do not rewrite the airfield or recompute distances.
    const bool positionChanged = row && (PositionText(2, row->GetLatitude()) != PositionText(2, r->Latitude) ||
                                         PositionText(3, row->GetLongitude()) != PositionText(3, r->Longitude));
    // Both change flags must be worked out before StoreRow, which fills the row with the new
    // values; afterwards nothing would differ.
    const bool nameChanged = row && row->GetName() != r->Name;
    const bool equal = row && !nameChanged && !positionChanged && row->GetIsActive() == r->IsActive &&
                       row->GetIcaoCode() == r->IcaoCode && row->GetIataCode() == r->IataCode &&
                       row->GetCountry() == r->Country && row->GetComment() == r->Comment;
    const auto fill = [&](CAirfield* airfield, bool values) {
        if (values)
        {
            airfield->SetValues(r->Name, r->IsActive, r->IcaoCode, r->IataCode, r->Country, r->Latitude, r->Longitude,
                                CString());
            airfield->TakeComment(r->Comment);
        }
        airfield->SetIsChanged(false);
    };
    const Stored stored = StoreRow(all, row, equal, row && !row->GetIsChanged(), fill);
    if (!Counted(KindAirfield, stored))
        return false;
    // An added or kept airfield needs no follow-up. After a rewrite, a failed update of cost texts
    // or distances is reported as a refused store, so StorePending rolls back the airfield and its
    // raised Changed count as well.
    if (stored != Stored::Rewritten)
        return true;
    // The route texts of flight costs and the distances follow the airfield.
    if ((nameChanged && m_document->GetSettings()->IsCostActive() && !m_document->UpdateCostComments(row->GetId())) ||
        (positionChanged && !m_document->UpdateLogDistances(row->GetId())))
        return Counted(KindAirfield, Stored::Refused);
    return true;
}

// Persons are matched by name, in the form MakeReader gave it after replacing the separator, so
// stored and imported names agree.
bool CQuillavenImportInfo::StorePerson()
{
    auto* r = static_cast<CImportPersonInfo*>(m_readers[KindPerson].get());
    if (!r->IsComplete())
        return Incomplete();
    if (SecondOfItsKey("person", IDS_XCH_NAME_NAME, r->Name))
        return false;
    CPersonData* all = m_document->GetPersonData();
    const long id = all->FindIdByName(r->Name);
    CPerson* row = id >= 0 ? static_cast<CPerson*>(all->GetById(id)) : nullptr;
    const bool equal = row && row->GetName() == r->Name && row->GetIsActive() == r->IsActive &&
                       row->IsCrew() == r->IsCrew && row->IsInstructor() == r->IsInstructor &&
                       row->IsStudent() == r->IsStudent && row->IsPassenger() == r->IsPassenger &&
                       row->IsCabinCrew() == r->IsCabinCrew && row->GetComment() == r->Comment;
    const auto fill = [&](CPerson* person, bool values) {
        if (values)
        {
            person->SetValues(r->Name, r->IsActive, r->IsCrew, r->IsInstructor, r->IsStudent, r->IsPassenger,
                              r->IsCabinCrew, CString());
            person->TakeComment(r->Comment);
        }
        person->SetIsChanged(false);
    };
    return Counted(KindPerson, StoreRow(all, row, equal, row && !row->GetIsChanged(), fill));
}

// An event is unique in two ways, by id and by text, so both are tested for a second use in the
// file before a row is searched.
bool CQuillavenImportInfo::StoreEvent()
{
    auto* r = static_cast<CImportEventInfo*>(m_readers[KindEvent].get());
    if (!r->IsComplete())
        return Incomplete();
    if (SecondOfItsId(KindEvent, r->Id))
        return false;
    // The text finds the event: a second item of one text would rewrite the
    // first.
    if (SecondOfItsKey("event", IDS_XCH_NAME_EVENT, r->Text))
        return false;
    // Without a reminder the days are checked as 0, so a meaningless number there does not refuse
    // the event.
    if (const QvRuleFailure failure = QvCheckEvent(r->Date, r->Notify ? r->NotifyDaysBefore : 0))
        return Refused(failure);
    CDbEventData* all = m_document->GetEventData();
    // Three searches, each made only when the one before found nothing: by the source's id, by
    // text among rows without an id, and by text among the events as a whole. The last avoids
    // adding a text that is already taken.
    long id = MatchForeign("Event", r->Id);
    if (id == -1)
        id = Match("SELECT Id FROM Event WHERE ForeignId IS NULL AND Event=?",
                   [&](CKxDbPreparedCommand& c) { c.BindString(1, r->Text, false); });
    // The text is unique: a row of another source holding it is the item.
    if (id == -1)
        id = all->FindIdByText(r->Text);
    if (id == -2)
        return Ambiguous();
    CDbEvent* row = id >= 0 ? all->GetById(id) : nullptr;
    // Only year, month and day are compared, so a time of day in either value is no change. The
    // days before count only while the reminder is on.
    const bool equal = row && row->GetEvent() == r->Text && row->GetDate().GetYear() == r->Date.GetYear() &&
                       row->GetDate().GetMonth() == r->Date.GetMonth() && row->GetDate().GetDay() == r->Date.GetDay() &&
                       row->GetNotify() == r->Notify &&
                       (!row->GetNotify() || row->GetNotifyDaysBefore() == r->NotifyDaysBefore);
    const bool marked = row && MarkedInTable("Event", row->GetId(), r->Id);
    const auto fill = [&](CDbEvent* event, bool values) {
        if (values)
            event->SetValues(r->Text, r->Date, r->Notify, r->NotifyDaysBefore);
        event->SetIsChanged(false);
        event->SetForeignId(r->Id);
    };
    return Counted(KindEvent, StoreRow(all, row, equal, marked, fill));
}

bool CQuillavenImportInfo::StoreNote()
{
    auto* r = static_cast<CImportNoteInfo*>(m_readers[KindNote].get());
    // An empty note gets a reason that names the missing text, ahead of the general message for
    // incomplete items.
    if (r->Text.empty())
    {
        RefusedValue(QvImportMissing(IDS_XCH_NAME_NOTE));
        return false;
    }
    if (!r->IsComplete())
        return Incomplete();
    if (SecondOfItsId(KindNote, r->Id))
        return false;
    CNoteData* all = m_document->GetNoteData();
    // Matched by id and then by the whole text among rows without an id. An edited note is
    // therefore recognised only through its id; without one it is added as a new note.
    long id = MatchForeign("Comment", r->Id);
    if (id == -1)
        id = Match("SELECT Id FROM Comment WHERE ForeignId IS NULL AND Comment=?",
                   [&](CKxDbPreparedCommand& c) { c.BindString(1, r->Text, false); });
    if (id == -2)
        return Ambiguous();
    CNote* row = id >= 0 ? all->GetById(id) : nullptr;
    const bool equal = row && row->GetComment() == r->Text;
    const bool marked = row && MarkedInTable("Comment", row->GetId(), r->Id);
    // The reader is done with the text once it is compared: the note takes
    // it over (a long note is held once).
    const auto fill = [&](CNote* note, bool values) {
        // Moves the text out of the reader, which is why the comparison and the match had to come
        // first. For an equal row the text stays where it is.
        if (values)
            note->SetComment(std::move(r->Text));
        note->SetIsChanged(false);
        note->SetForeignId(r->Id);
    };
    return Counted(KindNote, StoreRow(all, row, equal, marked, fill));
}

// ---------------------------------------------------------------------------
// One whole import

bool QvImportExchange(CQuillavenDoc* document, const std::string& source, bool isFile, CImportOptions* options,
                      IKxProgress* progress, CString& errorText, COleDateTime* modified)
{
    // A false result does not mean that nothing was stored. When a faulty item stops the run, the
    // items before it are kept; the whole run is undone only when the transaction cannot be
    // released.
    errorText.clear();
    CKxDbConnection* connection = document->GetConnection();
    CDbDataBase* collections[] = {
        document->GetLogData(),      document->GetAircraftLogData(), document->GetCostData(),
        document->GetAircraftData(), document->GetTypeData(),        document->GetAirfieldData(),
        document->GetPersonData(),   document->GetEventData(),       document->GetNoteData()};
    // The lists are read again at the end; no store places its row in them.
    for (CDbDataBase* collection : collections)
        collection->DeferListOrder(true);
    // A failure of the file or its disk (a full disk) is told once, by this
    // run's message, in place of the database layer's report of each failed
    // statement.
    KxDbForgetFileFailure();
    const CKxDbQuietScope quiet;
    // Nothing of the run stays: the message says why, and that the logbook
    // is as it was.
    const auto nothingStored = [&](const CString& fileFailure) {
        CString text = CTranslator::GetText(IDS_XCH_IMPORT_NOT_STORED_AS_BEFORE);
        text.Replace("%1", fileFailure);
        return text;
    };
    bool ok = false;
    {
        // Each item's savepoint drops its undo pages when the item is stored:
        // held in memory they never grow beyond one item, where writing them
        // to a file took a quarter of a large import.
        const CKxDbTempInMemory undoInMemory(connection);
        // The whole run is one transaction: a program ended midway leaves
        // the logbook as it was before.
        CKxDbSavepoint transaction(connection);
        // This early return does not reach the loop at the end, so the list order deferred above
        // must be switched back here. Nothing has been written yet.
        if (!transaction.IsActive())
        {
            for (CDbDataBase* collection : collections)
                collection->DeferListOrder(false);
            const CString fileFailure = KxDbFileFailureText(connection);
            errorText = fileFailure.empty() ? CTranslator::GetText(IDS_XCH_IMPORT_COULD_NOT_BE_SAVED)
                                            : nothingStored(fileFailure);
            return false;
        }
        // The results are not looked at, because the indexes serve speed and the matches give the
        // same rows without them. Indexes that exist already are left as they are.
        if (KxDbConnectionRef session = connection->GetConnection())
            for (const char* sql : kMatchIndexes)
                session->RunNative(sql);
        // Mode 1 stores. The importer is declared after the transaction and so is destroyed before
        // it, which keeps an item's savepoint inside the transaction that holds it.
        CQuillavenImportInfo importer(1, progress, options);
        CKxXMLParser parser(&importer);
        parser.SetRefuseBadText(true);
        try
        {
            ok = isFile ? parser.ParseFile(wxString::FromUTF8(source)) : parser.ParseBytes(source);
        }
        catch (const CString& error)
        {
            // A database error thrown outside StorePending, for example by a search while a start
            // tag is read, arrives here. It is put into the parser's error text so that
            // StopMessage can use it.
            ok = false;
            parser.SetErrorText(error);
        }
        catch (...)
        {
            ok = false;
        }
        // A cancelled run gets no message and drops its pending item, while the items stored
        // before it are still released below. Only a real failure goes through the steps that
        // build a message.
        const bool running = !progress || progress->IsRunning();
        if (!ok && running)
        {
            // An item read whole before the stop is stored, as it would have
            // been at the next item: the message says that what came before
            // the refused item was stored. When it is refused itself, it is
            // the first fault of the file.
            importer.StoreReadItem();
            // One entry per message: the refused one, with its reason.
            if (parser.HasBadReference())
                importer.BadReference(&parser);
            // Asked before DropPending, because the message may need the open reader for the
            // entry's name and its deferred fault.
            errorText = importer.StopMessage(parser);
            if (errorText.empty())
                errorText = CTranslator::GetText(IDS_XCH_XML_FILE_IS_NOT_WELLFORMED);
            options->StoppedAt = importer.GetStoppedAt();
        }
        // The pending item goes; what was stored before stays.
        importer.DropPending();
        if (modified)
            *modified = importer.GetModified();
        // Must come after DropPending, since the savepoint of an open item lies inside this one.
        // From here on the stored items are part of the logbook, or nothing is.
        const bool released = transaction.Release();
        const CString fileFailure = KxDbFileFailureText(connection);
        // The items up to the stop were saved, yet the file or disk reported a failure. That is
        // added to the message, since it may be the real cause of the refused item.
        if (released && !fileFailure.empty() && !errorText.empty())
            errorText << "\n\n" << fileFailure;
        if (!released)
        {
            // Nothing of the run stays (the release rolled it back): the
            // entry a failed write stopped at is stored as little as any.
            ok = false;
            // A disk failure replaces the message about a single entry, and the entry's name is
            // cleared, because that entry was not at fault. Without a disk failure an earlier
            // message is kept.
            if (!fileFailure.empty())
            {
                errorText = nothingStored(fileFailure);
                options->StoppedAt.clear();
            }
            else if (errorText.empty())
                errorText = CTranslator::GetText(IDS_XCH_IMPORT_COULD_NOT_BE_SAVED);
            // The counts describe rows that no longer exist after the rollback, so they start
            // again from zero.
            for (CImportCount& count : options->Counts)
                count = CImportCount();
            options->FlightCostsLeftOut = options->AircraftCostsLeftOut = 0;
        }
    }
    // Memory follows the database again, whatever was stored or undone.
    // A list that cannot be read stays empty; the import's result stands.
    for (CDbDataBase* collection : collections)
    {
        // The order is switched back on before the rows are read, so that the new lists are built
        // in order. The old records are freed first, as they may hold values that were rolled
        // back.
        collection->DeferListOrder(false);
        collection->FreeAll();
        try
        {
            collection->Requery();
        }
        catch (...)
        {
            collection->FreeAll();
        }
    }
    document->GetLogData()->InvalidateNumbers();
    // Brings the remembered source uuid in memory back in line with the database, also when
    // SourceCheck changed it and the run was then undone. A failure here does not alter the result
    // of the import.
    try
    {
        document->GetSettings()->Load(connection);
    }
    catch (...)
    {
    }
    return ok;
}
