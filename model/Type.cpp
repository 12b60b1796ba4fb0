/*
 * Stores and exports aircraft types, gives the texts of their six codes and presets those codes
 * from a registration. For the preset, the country prefix picks a table, the next letter a row,
 * and the six rules of that row change the caller's variables in place; no record is touched.
 * AddOrUpdate sets the values of a record and hands it to Update or Add, unless nothing differs.
 * The column list, the positions in Read and the code numbers in tables and text switches have to
 * stay in step.
 */
#include "model/Type.h"

#include "core/db/KxDb.h"
#include "core/text/KxFormat.h"
#include "core/xml/KxXMLFile.h"
#include "core/text/Translator.h"
#include "model/ModelStringIds.h"

#include <array>
#include <initializer_list>
#include <memory>
#include <vector>

namespace {
CString Text(unsigned id) { return CTranslator::GetText(id); }

// ---------------------------------------------------------------------------
// Registration rules. Each rule says, per code, whether it stays, is set, or
// stays only when it holds one of a few allowed values (else it is set).

struct CodeRule
{
    enum Kind
    {
        Same,
        Set,
        KeepIf,
    } kind = Same;
    int value = 0; // Set: the value; KeepIf: the value when not allowed
    // Room for four values. The longest lists below, such as {6, 0, 1, 2}, use all of it and K
    // relies on it, so a longer list needs a larger array.
    std::array<int, 4> allowed{};
    int count = 0;

    // An allowed code returns early and stays; otherwise the fallback is written. K({1, 2}, 2)
    // leaves 1 alone and turns 0 into 2. Kind Same passes both branches and changes nothing.
    void Apply(int& code) const
    {
        if (kind == Set)
        {
            code = value;
        }
        else if (kind == KeepIf)
        {
            for (int i = 0; i < count; ++i)
                if (allowed[static_cast<size_t>(i)] == code)
                    return;
            code = value;
        }
    }
};

const CodeRule U{};

CodeRule S(int value)
{
    CodeRule r;
    r.kind = CodeRule::Set;
    r.value = value;
    return r;
}

CodeRule K(std::initializer_list<int> allowed, int otherwise)
{
    CodeRule r;
    r.kind = CodeRule::KeepIf;
    r.value = otherwise;
    for (int a : allowed)
        r.allowed[static_cast<size_t>(r.count++)] = a;
    return r;
}

// One row of a registration table: the letters that select it and the
// rules for category, class, engine, weight, crew and operation.
struct RegistrationRow
{
    const char* letters;
    std::array<CodeRule, 6> codes;
};

// The pointers must be in the order of the rules in the row. Each rule sees its own code alone, so
// a code that depends on another cannot be expressed in a table.
void ApplyRow(const RegistrationRow& row, int* codes[6])
{
    for (size_t i = 0; i < 6; ++i)
        row.codes[i].Apply(*codes[i]);
}

// The row selected by the letter, or null. Rows that change nothing are
// listed too, so that such letters never fall to the digits rule.
const RegistrationRow* FindRow(const std::vector<RegistrationRow>& table, wxUniChar letter)
{
    // This has to come before the cast, which keeps only the low byte: U+0141 would be cut to 0x41
    // and taken for 'A'.
    if (!letter.IsAscii())
        return nullptr;
    const char c = static_cast<char>(letter.GetValue());
    for (const RegistrationRow& row : table)
        for (const char* p = row.letters; *p; ++p)
            if (*p == c)
                return &row;
    return nullptr;
}

// The whole text has exactly `length` characters and those from `from` on
// are the digits 0 to 9.
bool DigitsFrom(const CString& text, size_t from, size_t length)
{
    // The length includes the prefix: D-1234 has 6 characters and OE-1234 has 7, with four digits
    // each. Testing it first also keeps the index in range in the loop.
    if (text.length() != length)
        return false;
    for (size_t i = from; i < length; ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

// D-CABC with the codes 0, 0, 0, 0, 0, 6 becomes 0, 1, 2, 2, 1, 6: engine 0 is not allowed and
// falls back to 2, while operation 6 is allowed and stays. Engine 1 would have stayed too.
const std::vector<RegistrationRow>& GermanTable()
{
    // Built on the first call and kept until the program ends, so the row pointers that FindRow
    // returns stay valid.
    static const std::vector<RegistrationRow> table = {
        {"A", {S(0), S(1), S(2), S(4), S(1), K({0, 1, 2}, 0)}},
        {"B", {S(0), S(1), K({1, 2}, 2), S(3), S(1), K({0, 1, 2}, 0)}},
        {"C", {S(0), S(1), K({1, 2}, 2), S(2), S(1), K({6, 0, 1, 2}, 6)}},
        {"E", {S(0), S(0), K({0, 1}, 0), S(0), S(0), S(6)}},
        {"F", {S(0), S(0), K({0, 1}, 0), S(1), S(0), S(6)}},
        {"G", {S(0), S(1), K({0, 1}, 0), S(0), S(0), S(6)}},
        {"H", {S(2), S(0), K({0, 1}, 0), S(0), S(0), S(6)}},
        {"I", {S(0), S(1), K({0, 1}, 0), S(1), S(0), S(6)}},
        {"K", {S(5), S(0), S(0), S(0), S(0), S(6)}},
        {"M", {S(6), S(0), S(0), S(0), S(0), S(6)}},
        {"LNO", {U, U, U, U, U, U}},
    };
    return table;
}

const std::vector<RegistrationRow>& AustrianTable()
{
    static const std::vector<RegistrationRow> table = {
        {"ACDK", {S(0), S(0), K({0, 1}, 0), S(0), S(0), S(6)}},
        {"E", {S(0), S(0), K({0, 1}, 0), S(1), S(0), S(6)}},
        {"F", {S(0), S(1), K({0, 1}, 0), K({0, 1}, 1), S(0), S(6)}},
        {"G", {S(0), S(1), K({1, 2}, 2), S(2), S(1), K({6, 0, 1, 2}, 6)}},
        {"H", {S(0), S(1), K({1, 2}, 2), S(3), S(1), K({0, 1, 2}, 0)}},
        {"I", {S(0), S(1), S(2), S(4), S(1), S(6)}},
        {"L", {S(0), S(1), S(2), S(4), S(1), K({0, 1, 2}, 0)}},
        {"W", {S(1), K({0, 1}, 0), K({0, 1}, 0), S(0), S(0), S(6)}},
        {"X", {S(2), S(0), K({0, 1}, 0), S(0), S(0), S(6)}},
        {"BRSUVYZ", {U, U, U, U, U, U}},
    };
    return table;
}

// Row L keeps class, engine and weight when they are 0 or 1 and otherwise sets them to 0: HB-LAB
// with engine 2 and weight 3 ends with 0 for both.
const std::vector<RegistrationRow>& SwissTable()
{
    static const std::vector<RegistrationRow> table = {
        {"CDKOP", {S(0), S(0), K({0, 1}, 0), S(0), S(0), S(6)}},
        {"L", {S(0), K({0, 1}, 0), K({0, 1}, 0), K({0, 1}, 0), S(0), S(6)}},
        {"I", {S(0), S(1), S(2), S(4), S(1), K({0, 1, 2}, 0)}},
        {"XZ", {S(2), S(0), K({0, 1}, 0), S(0), S(0), S(6)}},
        {"BR", {U, U, U, U, U, U}},
    };
    return table;
}
} // namespace

// ---------------------------------------------------------------------------
// CType

void CType::Read(CKxDbRecordset* rs)
{
    // Read into a copy, so that a failed conversion leaves the record as it was.
    CType row(*this);
    // The numbers are positions in the column list of GetEntryColumns, from Id at 0 to Comment at
    // 10. A column added in the middle there shifts those after it here.
    rs->FillValueLong(0, row.Id, 0);
    rs->FillValueString(1, row.Name);
    rs->FillValueBool(2, row.IsChanged);
    rs->FillValueBool(3, row.IsActive);
    rs->FillValueInt(4, row.Category, 0);
    rs->FillValueInt(5, row.Class, 0);
    rs->FillValueInt(6, row.Engine, 0);
    rs->FillValueInt(7, row.Weight, 0);
    rs->FillValueInt(8, row.Crew, 0);
    rs->FillValueInt(9, row.Operation, 0);
    rs->FillValueString(10, row.Comment);
    *this = row;
}

bool CType::Save(CKxDbConnection* connection)
{
    CString sql;
    // A negative Id marks a record that has no row yet. The name goes in without quotes around %s,
    // so FormatString has to deliver the complete literal. Id is not changed here after an INSERT.
    if (Id < 0)
        sql = wxString::Format("INSERT INTO Type (Name,IsChanged,IsActive,Category,Class,Engine,Weight,Crew,Operation,"
                               "Comment) VALUES(%s,%d,%d,%d,%d,%d,%d,%d,%d,?)",
                               CKxDbHelper::FormatString(Name, false), IsChanged ? 1 : 0, IsActive ? 1 : 0, Category,
                               Class, Engine, Weight, Crew, Operation);
    else
        sql = wxString::Format("UPDATE Type SET Name=%s,IsChanged=%d,IsActive=%d,Category=%d,Class=%d,Engine=%d,"
                               "Weight=%d,Crew=%d,Operation=%d,Comment=? WHERE Id=%ld",
                               CKxDbHelper::FormatString(Name, false), IsChanged ? 1 : 0, IsActive ? 1 : 0, Category,
                               Class, Engine, Weight, Crew, Operation, Id);
    // The comment is bound, not written into the statement: a long one is
    // converted once and never parsed as SQL.
    CKxDbPreparedCommand cmd(connection, sql);
    // Comment is the single ? in either statement, so position 1 fits both.
    cmd.BindString(1, Comment, true);
    return cmd.Execute();
}

CString CType::GetListName(CQuillavenDoc*) const { return Name; }

void CType::WriteXml(CQuillavenDoc*, CKxXMLFile* xml)
{
    // Codes of 0 give empty texts, which the exchange file leaves out; its
    // reader takes a missing code as 0.
    xml->StartElementWithOneAttr("item", "name", Name);
    // Written for inactive types alone. A plain IntToText(0) would give an empty text, which is
    // left out, and the inactive mark would be lost; hence the second argument.
    if (!IsActive)
        xml->WriteElement("active", IntToText(0, true));
    xml->WriteElement("category", IntToText(Category));
    xml->WriteElement("class", IntToText(Class));
    xml->WriteElement("engine", IntToText(Engine));
    xml->WriteElement("weight", IntToText(Weight));
    xml->WriteElement("crew", IntToText(Crew));
    xml->WriteElement("operation", IntToText(Operation));
    xml->WriteElement("note", Comment);
    xml->EndElement();
}

void CType::SetValues(const CString& name, bool isActive, int category, int classCode, int engine, int weight, int crew,
                      int operation, const CString& comment)
{
    Name = name;
    IsActive = isActive;
    Category = category;
    Class = classCode;
    Engine = engine;
    Weight = weight;
    Crew = crew;
    Operation = operation;
    Comment = comment;
    IsChanged = true;
}

// The numbers are stored in the database and used by the registration tables, IsGliderCategory and
// the filters, so a code must keep its meaning.
CString CType::CategoryText(int code)
{
    switch (code)
    {
    case 0: return Text(IDS_TYPE_CATEGORY_AIRPLANE_LAND);
    case 1: return Text(IDS_TYPE_CATEGORY_AIRPLANE_SEA);
    case 2: return Text(IDS_TYPE_CATEGORY_ROTARY_LAND);
    case 3: return Text(IDS_TYPE_CATEGORY_ROTARY_SEA);
    case 4: return Text(IDS_TYPE_CATEGORY_GLIDER);
    case 5: return Text(IDS_TYPE_CATEGORY_MOTORGLIDER);
    case 6: return Text(IDS_TYPE_CATEGORY_ULTRALIGHT);
    case 7: return Text(IDS_TYPE_CATEGORY_PARAGLIDER);
    case 8: return Text(IDS_TYPE_SIMULATOR);
    case 9: return Text(IDS_TYPE_CATEGORY_GYROPLANE);
    default: return CString();
    }
}

CString CType::ClassText(int code)
{
    switch (code)
    {
    case 0: return Text(IDS_TYPE_CLASS_SINGLE_ENGINE);
    case 1: return Text(IDS_TYPE_CLASS_MULTI_ENGINE);
    case 2: return Text(IDS_TYPE_NOT_PRESENT);
    default: return CString();
    }
}

// Not present is 3 here but 2 in ClassText, which is why the rule for D-1234 sets class 2 and
// engine 3.
CString CType::EngineText(int code)
{
    switch (code)
    {
    case 0: return Text(IDS_TYPE_ENGINE_PISTON);
    case 1: return Text(IDS_TYPE_ENGINE_TURBOPROP);
    case 2: return Text(IDS_TYPE_ENGINE_JET);
    case 3: return Text(IDS_TYPE_NOT_PRESENT);
    default: return CString();
    }
}

CString CType::WeightText(int code)
{
    // The lowest and the highest class read alike in both languages.
    switch (code)
    {
    case 0: return "< 2 t";
    case 1: return Text(IDS_TYPE_WEIGHT_2_TO_5_7);
    case 2: return Text(IDS_TYPE_WEIGHT_5_7_TO_14_5);
    case 3: return Text(IDS_TYPE_WEIGHT_14_5_TO_20);
    case 4: return "> 20 t";
    default: return CString();
    }
}

CString CType::CrewText(int code)
{
    switch (code)
    {
    case 0: return Text(IDS_TYPE_CREW_SINGLE_PILOT);
    case 1: return Text(IDS_TYPE_CREW_MULTI_PILOT);
    default: return CString();
    }
}

CString CType::OperationText(int code)
{
    switch (code)
    {
    case 0: return Text(IDS_TYPE_OPERATION_CS25);
    case 1: return Text(IDS_TYPE_OPERATION_FAR135);
    case 2: return Text(IDS_TYPE_OPERATION_FAR61);
    case 3: return Text(IDS_TYPE_OPERATION_FIGHTER);
    case 4: return Text(IDS_TYPE_OPERATION_MIL_TRANSPORT);
    case 5: return Text(IDS_TYPE_SIMULATOR);
    case 6: return Text(IDS_TYPE_OPERATION_PRIVATE);
    default: return CString();
    }
}

// A registration that matches no row and no digits rule leaves the variables as they are. D-1234
// gives 4, 2, 3, 0, 0, 6 whatever they held before, while D-EABC keeps an engine of 0 or 1 and
// sets the rest.
void CType::ClassifyRegistration(const CString& registration, int& category, int& classCode, int& engine, int& weight,
                                 int& crew, int& operation)
{
    int* codes[6] = {&category, &classCode, &engine, &weight, &crew, &operation};
    const CString& r = registration;
    // The prefix and the letter after it are compared as they are: lower-case
    // letters match no rule. Each length test comes before the character read.
    if (r.length() >= 3 && r.StartsWith("D-"))
    {
        // A digit is in no row, so FindRow gives null for it and the digits rule gets its turn. A
        // letter in no row, such as P, fails that test too and changes nothing.
        if (const RegistrationRow* row = FindRow(GermanTable(), r[2]))
            ApplyRow(*row, codes);
        else if (DigitsFrom(r, 2, 6))
            ApplyRow({"", {S(4), S(2), S(3), S(0), S(0), S(6)}}, codes);
    }
    else if (r.length() >= 4 && r.StartsWith("OE-"))
    {
        if (const RegistrationRow* row = FindRow(AustrianTable(), r[3]))
        {
            ApplyRow(*row, codes);
        }
        else if (DigitsFrom(r, 3, 7))
        {
            // Gliders, motor gliders, ultralights and paragliders keep their
            // category; anything else becomes an ultralight. Only gliders
            // have neither class nor engine.
            K({4, 5, 6, 7}, 6).Apply(category);
            // Category must be settled first, since class and engine follow from its new value.
            // Category 0 becomes 6 and gives 0 and 0; category 4 stays and gives 2 and 3.
            classCode = category == 4 ? 2 : 0;
            engine = category == 4 ? 3 : 0;
            weight = 0;
            crew = 0;
            operation = 6;
        }
    }
    else if (r.length() >= 4 && r.StartsWith("HB-"))
    {
        // The digits rule here changes less than the other two: HB-1234 with category 0 gets
        // category 4 and crew 0, and class, engine, weight and operation stay as they were.
        if (const RegistrationRow* row = FindRow(SwissTable(), r[3]))
            ApplyRow(*row, codes);
        else if (DigitsFrom(r, 3, 7))
            ApplyRow({"", {K({4, 5}, 4), U, U, U, S(0), U}}, codes);
    }
}

// ---------------------------------------------------------------------------
// CTypeData

CTypeData::CTypeData(CQuillavenDoc* document) : CDbDataFiltered(document, "Type", "Name") {}

CString CTypeData::GetEntryColumns() const
{
    return "Id,Name,IsChanged,IsActive,Category,Class,Engine,Weight,Crew,Operation,Comment";
}

CDbEntryBase* CTypeData::LoadEntry(long id) { return LoadEntryById(id); }

bool CTypeData::AddOrUpdate(CType** type, bool* written, const CString& name, bool isActive, int category,
                            int classCode, int engine, int weight, int crew, int operation, const CString& comment)
{
    *written = false;
    if (CType* t = *type)
    {
        // Equal values are a success without a write: the result is true and *written stays false.
        // The texts are compared exactly, so a name that differs in letter case alone is saved.
        if (t->GetName() == name && t->GetIsActive() == isActive && t->GetCategory() == category &&
            t->GetClass() == classCode && t->GetEngine() == engine && t->GetWeight() == weight &&
            t->GetCrew() == crew && t->GetOperation() == operation && t->GetComment() == comment)
            return true;
        t->SetValues(name, isActive, category, classCode, engine, weight, crew, operation, comment);
        *written = Update(t);
        return *written;
    }
    CType* t = new CType;
    *type = t;
    t->SetValues(name, isActive, category, classCode, engine, weight, crew, operation, comment);
    // Until Add succeeds, the new record belongs to this method, so it is deleted both when Add
    // throws and when it returns false. The caller's pointer is cleared with it, or it would point
    // at freed memory.
    try
    {
        *written = Add(t);
    }
    catch (...)
    {
        delete t;
        *type = nullptr;
        throw;
    }
    if (!*written)
    {
        delete t;
        *type = nullptr;
    }
    return *written;
}

long CTypeData::FindIdByName(const CString& name)
{
    // The column's collation ignores letter case for all letters, as its
    // unique index does.
    return FindIdByColumn("Name", name);
}

bool CTypeData::IsNameUsed(const CString& name, const CType* except)
{
    const long id = FindIdByName(name);
    if (id < 0)
        return false;
    // The unique index allows one row per name, so a hit on except itself means that no other type
    // has the name. Type 7 renamed from "C172" to "c172" finds its own Id 7 and the name counts as
    // free.
    return !(except && except->GetId() == id);
}
