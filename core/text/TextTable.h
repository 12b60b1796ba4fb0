// The program's texts by string number, compiled in from res/texts.tsv.
// Read them through CTranslator; this table is its storage.
#pragma once

#include <cstddef>

struct KxTextEntry
{
    unsigned id;
    // UTF-8; null when the number has no text in that language (a null
    // English text falls back to the German one).
    const char* german;
    const char* english;
};

// All entries, in ascending order of their numbers, each number once.
const KxTextEntry* KxTextTable();
std::size_t KxTextTableSize();
// The entry of a number, or null when the table has none.
const KxTextEntry* KxFindText(unsigned id);
