// The entry rules' messages about a value name the value, in both program
// languages: an invalid date of each kind of entry, a negative meter
// reading.
#include "core/text/Translator.h"
#include "model/EntryRules.h"

#include <gtest/gtest.h>

#include <functional>

TEST(EntryRulesNames, AFailureIsLedByItsValuesName)
{
    // Marked invalid by its status, which is not the same as a date that was never entered.
    const COleDateTime invalid = [] {
        COleDateTime date;
        date.SetStatus(COleDateTime::invalid);
        return date;
    }();
    const struct
    {
        const char* what;
        // A function and not a ready result, because the message has to be made anew after each
        // change of language.
        std::function<QvRuleFailure()> check;
        const char* german;
        const char* english;
    } cases[] = {
        {"flight date",
         [&] {
             QvLogRuleValues v;
             v.date = invalid;
             return QvCheckLogValues(v);
         },
         "Datum: ", "Date: "},
        {"aircraft log date", [&] { return QvCheckAircraftLogValues(invalid, false, 60, 1, 1, 0); }, "Datum: ",
         "Date: "},
        {"cost date", [&] { return QvCheckCost(invalid, 0); }, "Datum: ", "Date: "},
        {"event date", [&] { return QvCheckEvent(invalid, 0); }, "Datum: ", "Date: "},
        {"meter reading",
         [] {
             QvLogRuleValues v;
             v.flightTime = 60;
             v.counter = true;
             // Only the start reading is negative; the other values are set so that the meter rule
             // is the one that answers.
             v.counterFrom = -5;
             v.counterTo = 10;
             return QvCheckLogTimes(v);
         },
         "Z\u00e4hlerstand: ", "Meter reading: "},
    };
    for (const int language : {CTranslator::German, CTranslator::English})
    {
        CTranslator::SetLanguage(language);
        for (const auto& c : cases)
        {
            SCOPED_TRACE(::testing::Message() << c.what << ", language " << language);
            const QvRuleFailure failure = c.check();
            ASSERT_TRUE(failure);
            const wxString name = wxString::FromUTF8(language == CTranslator::German ? c.german : c.english);
            EXPECT_TRUE(failure.text.StartsWith(name)) << failure.text;
            // The name alone is not enough: after "Datum: " with its 7 characters, the text must
            // have more than 17, so a real message follows.
            EXPECT_GT(failure.text.length(), name.length() + 10) << failure.text;
        }
    }
    // The language is shared by the whole program and outlasts this test, so German is put back
    // for the tests that follow.
    CTranslator::SetLanguage(CTranslator::German);
}
