// Costs (table Cost) with the persons they are booked to (table
// CostPerson): the record and the collection the document holds, which
// lists the costs of one year and one type group.
#pragma once

#include "model/DbBase.h"
#include "platform/OleDateTime.h"

#include <optional>
#include <vector>

class CAirfield;

class CCost : public CDbEntryBase
{
public:
    // Kinds of cost (CostType).
    enum
    {
        TypePilotExpense = 0, // expense or revenue caused by one pilot
        TypePayment = 1, // payment or received proceeds, booked to nobody
        TypeClaim = 2, // claim on or deposit of one pilot
        TypeShared = 3, // payment or credit shared among pilots
        TypeFlight = 4, // the cost of one flight, owned by its flight-log entry
    };

    CCost();
    CCost(const CCost&) = default;
    CCost& operator=(const CCost&) = default;

    void Read(CKxDbRecordset* recordset) override;
    // The row and its person rows, all of it or nothing.
    bool Save(CKxDbConnection* connection) override;
    void WriteXml(CQuillavenDoc* document, CKxXMLFile* xml) override;
    CString GetListName(CQuillavenDoc* document) const override;

    // The comment taken over from comment, which is left empty.
    void TakeComment(CString& comment) { TakeText(Comment, comment); }
    // Sets all values; types 0, 2, 3 and 4 keep a copy of persons, type 1
    // keeps none. Marks the row changed unless it already was a flight cost.
    void SetValues(const COleDateTime& date, int type, const std::vector<long>& persons, int value,
                   const CString& comment);
    void SetComment(const CString& comment) { Comment = comment; }
    void SetForeignId(long foreignId) { ForeignId = foreignId; }
    long GetForeignId() const { return ForeignId; }
    void SetIsChanged(bool isChanged) { IsChanged = isChanged; }
    bool GetIsChanged() const { return IsChanged; }

    const COleDateTime& GetDate() const { return CostDate; }
    int GetType() const { return CostType; }
    int GetValue() const { return CostValue; }
    const CString& GetComment() const { return Comment; }
    bool IsFlightCost() const { return CostType == TypeFlight; }
    bool IsIncome() const { return CostValue > 0; }

    // Whether the cost kind is booked to persons (types 0, 2, 3 and 4).
    static bool HasPersonList(int type);
    // Reads the person list from the open logbook when it is not loaded yet
    // and the kind has one.
    void LoadPersons();
    // The same on the given connection.
    void LoadPersons(CKxDbConnection* connection);
    // The list (loaded first); null when the kind keeps none.
    const std::vector<long>* GetPersons();
    // The first person's id (list loaded first); -1 without one.
    long GetFirstPersonId();
    // Same ids in the same order (list loaded first); no list equals an
    // empty one.
    bool HasSamePersons(const std::vector<long>& persons);

    // A pilot's part of a value shared among pilots: the value divided by
    // their number (toward zero), the hundredths that remain going to the
    // first pilot, so that the parts add up to the value.
    static long ShareOf(long value, long pilots, bool first);
    // The part of this cost that falls to the person's account: his share of
    // a cost shared among pilots (type 3; the list loaded first, 0 when he
    // is not among them), the whole value of any other kind.
    long GetShareOf(long personId);

    // Date, comment on one line and the amount, for messages and lists.
    CString GetDescription() const;
    // "Departure-Arrival", or "Flight" (text 6115) without both airfields.
    static CString BuildFlightComment(const CAirfield* departure, const CAirfield* arrival);

private:
    long ForeignId = -1;
    bool IsChanged = true;
    COleDateTime CostDate;
    int CostType = TypePayment;
    int CostValue = 0;
    CString Comment;
    // Ids of the persons in order; empty optional while not loaded (or for a
    // kind without persons).
    std::optional<std::vector<long>> m_persons;
    friend class CCostData;
};

class CCostData : public CDbDataFiltered
{
public:
    explicit CCostData(CQuillavenDoc* document);
    ~CCostData() override;

    void Clear() override;
    // The row and its person rows in one store; false (record kept) when
    // the database refuses, e.g. for a flight cost still referred to.
    bool Delete(CDbEntryBase* record) override;
    std::string GetXmlElementName() const override { return "costs"; }
    // Flight costs (type 4) are neither counted nor exported.
    // Flight costs belong to their flight-log entries and are not exported.
    CString GetExportCondition() const override;
    CDbEntryBase* LoadEntry(long id) override;
    CString GetEntryColumns() const override;
    CDbEntryBase* NewEntry() const override { return new CCost; }
    // The person lists of many costs with one query.
    void CompleteEntries(const std::vector<CDbEntryBase*>& entries) override;
    CString BuildWhere() override;
    // A filter together with a year shows all years.
    void SetFilter(CDbFilterEntry* filter) override;

    CCost* GetAt(int row) { return static_cast<CCost*>(CDbDataBase::GetAt(row)); }
    CCost* GetById(long id) { return static_cast<CCost*>(CDbDataBase::GetById(id)); }

    // A year > 0 drops the filter; -1 shows all years.
    void SetYear(int year);
    // Type groups: 0 payments, 1 profit and loss, 2 one person's account.
    void SetMode(int mode, long person);
    int GetYear() const { return Year; }
    int GetMode() const { return Mode; }
    long GetPersonId() const { return Mode == 2 ? PersonId : -1; }

    // The store of the cost editor: writes nothing when the values equal the
    // record's; a new record (*entry null) is created, handed out and added,
    // and deleted again (*entry null) when the add fails.
    bool AddOrUpdate(CDbEntryBase** entry, bool* written, const COleDateTime& date, int type,
                     const std::vector<long>& persons, int value, const CString& comment);

    // The statements of a cost's store and read (0 insert, 1 update, 2 new
    // id, 3 person row, 4 the persons, 5 the removal of the person rows),
    // prepared once per connection and kept.
    CKxDbPreparedCommand& StoreCommand(CKxDbConnection* connection, int which, const char* sql);

protected:
    void AssignEntry(CDbEntryBase* target, const CDbEntryBase* source) override { AssignAs<CCost>(target, source); }

private:
    std::unique_ptr<CKxDbPreparedCommand> m_storeCommands[6];
    int Year = -1;
    int Mode = 0;
    long PersonId = -1;
};
