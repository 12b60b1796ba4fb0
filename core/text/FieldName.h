// A message about one field, led by the field's name as its label shows it
// ("Cost per hour: The value is invalid. ..."), so that the user knows
// where to look.
#pragma once

#include "core/text/Translator.h"

// The name of a field from its label's text number: the plain caption (no
// "&" mnemonic, no "...") without a trailing ":", and with a capital first
// letter, as it leads a sentence ("to" of a date range reads "To").
inline CString QvFieldName(unsigned nameId)
{
    CString name = CTranslator::GetPlainText(nameId);
    name.Trim(true).Trim(false);
    while (name.EndsWith(":"))
    {
        name.RemoveLast();
        name.Trim(true);
    }
    return name.Left(1).Upper() + name.Mid(1);
}

// The text led by the field's name; the text alone where the name is empty.
inline CString QvNamedMessage(const CString& name, const CString& text)
{
    return name.empty() ? text : name + ": " + text;
}

inline CString QvNamedMessage(unsigned nameId, const CString& text)
{
    return QvNamedMessage(QvFieldName(nameId), text);
}
