// The cost, person, and events and notes lists printed once each to PDF
// through the report road and read back with pdftotext.
#include "PrintFixture.h"

#include "core/text/Translator.h"
#include "ui/UiServices.h"
#include "views/ViewCost.h"
#include "views/ViewNote.h"
#include "views/ViewPerson.h"
#include "views/ViewType.h"

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/frame.h>

#include <cstdio>

class CostViewsPrintTest : public PrintFixture
{
protected:
    std::string Print(CQuillavenView* view, const char* name)
    {
        view->InitialUpdate();
        return PrintText(view, name);
    }
};

TEST_F(CostViewsPrintTest, EachListPrintsItsRows)
{
    Exec(
        "INSERT INTO Cost(IsChanged,CostType,CostDate,CostValue,Comment) VALUES(1,1,'2024-03-01',-1234,'Hallenmiete')");
    Exec("INSERT INTO Event(IsChanged,Event,EventDate,Notify,NotifyDaysBefore) VALUES(1,'Medical','2024-07-01',1,14)");
    Exec("INSERT INTO Comment(IsChanged,Comment) VALUES(1,'Tanken nicht vergessen')");
    for (CDbDataBase* data : std::initializer_list<CDbDataBase*>{doc->GetCostData(), doc->GetPersonData(),
                                                                 doc->GetEventData(), doc->GetNoteData()})
        data->Requery();
    EXPECT_NE(Print(new CViewCost(frame), "cost").find("Hallenmiete"), std::string::npos);
    EXPECT_NE(Print(new CViewPerson(frame), "person").find("Anna Pilot"), std::string::npos);
    auto* notes = new CViewNote(frame);
    EXPECT_NE(Print(notes, "event").find("Medical"), std::string::npos);
    notes->TabChanged(1);
    const wxString pdf = out + "/note.pdf";
    wxString error;
    ASSERT_TRUE(notes->DoPrint(2, error, false, pdf)) << error;
    EXPECT_NE(PdfText(pdf).find("Tanken nicht vergessen"), std::string::npos);
}

// The person list prints its roles (cabin crew only for an airline pilot),
// the type list its classification, as the lists show them.
TEST_F(CostViewsPrintTest, PersonRolesAndTypeClassesArePrinted)
{
    Exec("INSERT INTO Person(Name,IsChanged,IsActive,Flags,Comment) VALUES('Carla Kabine',1,1,18,'')");
    Exec("INSERT INTO Type(Name,IsChanged,IsActive,Category,Class,Engine,Weight,Crew,Operation) "
         "VALUES('Cavalon',1,1,9,1,1,2,1,6)");
    doc->GetPersonData()->Requery();
    doc->GetTypeData()->Requery();
    const auto lineOf = [](const std::string& text, const std::string& name) {
        const size_t at = text.find(name);
        if (at == std::string::npos)
            return std::string();
        const size_t begin = text.rfind('\n', at) + 1;
        return text.substr(begin, text.find('\n', at) - begin);
    };
    const auto count = [](const std::string& line, const std::string& word) {
        size_t n = 0;
        for (size_t at = line.find(word); at != std::string::npos; at = line.find(word, at + 1))
            ++n;
        return n;
    };
    const std::string yes(CTranslator::GetText(6002).utf8_str());
    std::string persons = Print(new CViewPerson(frame), "persons");
    EXPECT_NE(persons.find(std::string(CTranslator::GetText(6124).utf8_str())), std::string::npos);
    EXPECT_EQ(count(lineOf(persons, "Carla Kabine"), yes), 1u) << lineOf(persons, "Carla Kabine");
    Exec("UPDATE Settings SET LicenceType=2");
    doc->GetSettings()->Load(Connection());
    persons = Print(new CViewPerson(frame), "airline");
    EXPECT_EQ(count(lineOf(persons, "Carla Kabine"), yes), 2u) << lineOf(persons, "Carla Kabine");

    const std::string types = Print(new CViewType(frame), "types");
    const std::string cavalon = lineOf(types, "Cavalon");
    for (int id : {6368, 6085, 6088, 6091, 6363, 6093})
        EXPECT_NE(cavalon.find(std::string(CTranslator::GetText(id).utf8_str())), std::string::npos)
            << id << ": " << cavalon;
}

// A pilot's printed account holds his share of a payment shared among
// pilots, as his list does.
TEST_F(CostViewsPrintTest, PilotAccountPrintsHisShareOfASharedPayment)
{
    Exec(wxString::Format("UPDATE Person SET Flags=1 WHERE Id IN (%ld,%ld)", anna, bert));
    Exec("INSERT INTO Cost(IsChanged,CostType,CostDate,CostValue,Comment) VALUES(1,3,'2024-03-01',-1001,'Hangar')");
    const long hangar = LastId("Cost");
    Exec(wxString::Format("INSERT INTO CostPerson(CostId,Pos,PersonId) VALUES(%ld,0,%ld),(%ld,1,%ld)", hangar, anna,
                          hangar, bert));
    doc->GetPersonData()->Requery();
    doc->GetCostData()->SetMode(2, bert);
    const std::string text = Print(new CViewCost(frame), "bert");
    EXPECT_NE(text.find("Hangar"), std::string::npos) << text;
    // The account prints amounts without sign, in the column of their side.
    EXPECT_NE(text.find("5,00"), std::string::npos) << text;
    EXPECT_EQ(text.find("10,01"), std::string::npos) << text;
    EXPECT_EQ(text.find("5,01"), std::string::npos) << text;
}
