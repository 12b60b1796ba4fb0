// Translation of the Jet SQL that the program composes into SQLite's dialect.
// One quote-aware pass: nothing inside '...', "..." or [...] is ever changed;
// a "..." text becomes a '...' string, and two tokens never meet as a comment
// start ("--", "/*"): Jet has no comments.
//
//  #mm/dd/yyyy hh:mm:ss#       'yyyy-mm-dd hh:mm:ss' (a time alone stands on 1899-12-30)
//  a \ b                       JET_IDIV(a,b)   (operands rounded, quotient truncated)
//  a MOD b                     JET_MOD(a,b)
//  a & b                       (IFNULL(a,'')||IFNULL(b,''))
//  LEFT(x,n)                   substr(x,1,n)
//  LEN(x), ISNULL(x)           length(x), (x IS NULL)
//  2^3 (constants)             8
//  CREATE TABLE / ALTER TABLE ADD: Jet column types (AUTOINCREMENT, BYTE, SMALLINT,
//  INTEGER, DOUBLE, DATETIME, TEXT(n), MEMO), WITH COMPRESSION dropped, text
//  columns collated NOCASEU, BYTE and TEXT(n) limits kept as CHECK constraints.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Name of the case-insensitive collation the translated DDL declares on text
// columns; every connection registers it.
inline constexpr const char* kKxNoCaseCollation = "NOCASEU";

// Translates one statement (UTF-8). Answers false with an error text when the
// statement cannot be translated (an unclosed quote, a malformed date literal,
// an operator without operand).
bool KxTranslateJetSql(std::string_view jet, std::string& sqlite, std::string& error);

// Parses the inside of a Jet date literal (without the "#") into
// 'YYYY-MM-DD HH:MM:SS' text; false when it is no valid date or time.
bool KxParseJetDate(std::string_view text, std::string& iso);

// For each result column of a SELECT (SQLite text, as translated) that takes
// one stored column's value unchanged (MIN or MAX of a column, also over a
// window): "SELECT <that column> FROM <the statement's FROM clause>", whose
// declared type tells the result column's kind. Empty for every other result
// column; an empty list when the statement is no SELECT or selects "*".
std::vector<std::string> KxSelectColumnOrigins(std::string_view sqlite);
