#include "core/text/KxTypedCompletion.h"

#include <gtest/gtest.h>

namespace {
// A field written as its text with the selection marked: "|" a caret,
// "[...]" a selected run.
struct Field
{
    wxString text;
    long start = 0;
    long end = 0;
};

Field Parse(const wxString& marked)
{
    Field f;
    for (wxUniChar c : marked)
    {
        if (c == '|')
            f.start = f.end = static_cast<long>(f.text.length());
        else if (c == '[')
            f.start = static_cast<long>(f.text.length());
        else if (c == ']')
            f.end = static_cast<long>(f.text.length());
        else
            f.text += c;
    }
    return f;
}

wxString Mark(const KxTypedCompletion& r)
{
    return r.text.Left(static_cast<size_t>(r.selectionStart)) + "[" +
           r.text.Mid(static_cast<size_t>(r.selectionStart), static_cast<size_t>(r.selectionEnd - r.selectionStart)) +
           "]" + r.text.Mid(static_cast<size_t>(r.selectionEnd));
}
} // namespace

TEST(TypedCompletion, TypedTextStaysAndOnlyTheRestIsProposed)
{
    const std::vector<wxString> people = {"Anna", "Anna Maria", "Carl Passenger", "O'Brien"};
    const std::vector<wxString> remarks = {"Checkride with Anna"};
    const struct
    {
        const char* field;
        std::vector<wxString> candidates;
        bool ignoreCase;
        const char* breaks;
        const char* expected; // null: the field keeps its text
    } cases[] = {
        // Names, letter case ignored for the look-up but kept as typed.
        {"C|", people, true, ";", "C[arl Passenger]"},
        {"car|", people, true, ";", "car[l Passenger]"},
        {"Car|", people, true, ";", "Car[l Passenger]"},
        {"Ca[rl Passenger]", people, true, ";", "Ca[rl Passenger]"},
        {"Car |", people, true, ";", nullptr},
        {"Car X|", people, true, ";", nullptr},
        {"Jo|", {"John Doe"}, true, ";", "Jo[hn Doe]"},
        {"Jo |", {"John Doe"}, true, ";", nullptr},
        {"Jo S|", {"John Doe"}, true, ";", nullptr},
        {"anna x|", people, true, ";", nullptr},
        {"anna |", people, true, ";", nullptr},
        // The first proposal decides: the typed name itself is a person.
        {"anna|", people, true, ";", nullptr},
        {"O'|", people, true, ";", "O'[Brien]"},
        // After a separator: nothing there yet, nothing inserted.
        {"Anna;|", people, true, ";", nullptr},
        {"Anna; |", people, true, ";", nullptr},
        {"Anna; C|", people, true, ";", "Anna; C[arl Passenger]"},
        {"Anna;C|", people, true, ";", "Anna;C[arl Passenger]"},
        {"Ca|; Anna", people, true, ";", "Ca[rl Passenger]; Anna"},
        // Typing inside a name: it stays as typed.
        {"C|x", people, true, ";", nullptr},
        {"Anna; C|x; Bob", people, true, ";", nullptr},
        {"", people, true, ";", nullptr},
        {"|", people, true, ";", nullptr},
        {"Zed|", people, true, ";", nullptr},
        // Letters beyond ASCII fold as the logbook's names do.
        {"äR|", {wxString::FromUTF8("Ärger")}, true, "", "äR[ger]"},
        // A combo box's value is one part: a hyphen is typed text too.
        {"d-|", {"D-EFGH"}, true, "", "d-[EFGH]"},
        {"c1x|", {"C172"}, true, "", nullptr},
        // Remark lines: letter case counts, each line on its own.
        {"Check|", remarks, false, "\r\n", "Check[ride with Anna]"},
        {"check|", remarks, false, "\r\n", nullptr},
        {"Check |", remarks, false, "\r\n", nullptr},
        {"Check f|", remarks, false, "\r\n", nullptr},
        {"  Che|", remarks, false, "\r\n", "  Che[ckride with Anna]"},
        {"First\r\nChe|", remarks, false, "\r\n", "First\r\nChe[ckride with Anna]"},
        {"Che|\nlast", remarks, false, "\r\n", "Che[ckride with Anna]\nlast"},
        {"First\n|", remarks, false, "\r\n", nullptr},
        // A selection across a break is no typing at a line's end.
        {"Ch[e\nx]", remarks, false, "\r\n", nullptr},
    };
    for (const auto& c : cases)
    {
        const Field f = Parse(wxString::FromUTF8(c.field));
        KxTypedCompletion result;
        const bool done = KxCompleteTyped(f.text, f.start, f.end, c.candidates, c.ignoreCase, c.breaks, result);
        EXPECT_EQ(done ? Mark(result) : wxString("<kept>"), c.expected ? wxString::FromUTF8(c.expected) : "<kept>")
            << c.field;
    }
}

TEST(TypedCompletion, SelectionOutsideTheTextProposesNothing)
{
    KxTypedCompletion result;
    EXPECT_FALSE(KxCompleteTyped("Ca", 3, 3, {"Carl"}, true, "", result));
    EXPECT_FALSE(KxCompleteTyped("Ca", 2, 1, {"Carl"}, true, "", result));
    EXPECT_FALSE(KxCompleteTyped("Ca", -1, 2, {"Carl"}, true, "", result));
    EXPECT_EQ(KxTypedPart("Anna;  Bo", 9, 9, ";"), "Bo");
    EXPECT_EQ(KxTypedPart("Anna; Bo ", 9, 9, ";"), "");
}
