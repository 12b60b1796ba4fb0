// The Jet DDL that SQLite has no statement for, emulated on the open
// database:
//   ALTER TABLE T ALTER COLUMN C <type> [NOT NULL]   the table is rebuilt with
//       the new column definition (nothing happens when it stays the same);
//   ALTER TABLE T ADD CONSTRAINT N FOREIGN KEY(...) REFERENCES ...  rebuilt with
//       the key; rows that violate it fail the statement;
//   ALTER TABLE T DROP CONSTRAINT N                  rebuilt without it;
//   ALTER TABLE T DROP [COLUMN] C                    rebuilt without the column
//       (and without the indexes on it);
//   ALTER TABLE T ADD [COLUMN] C <type> UNIQUE       the column and a unique index.
// A rebuild keeps the rows, the indexes, the triggers and the views, and
// the table's counter, so ids are never reused. It needs foreign keys off:
// outside a transaction they are switched off for it; inside one the
// caller must have switched them off before it began.
#pragma once

#include <string>
#include <string_view>

struct sqlite3;

enum class KxDbAlterResult
{
    NotAlter, // not one of the statements above: translate and run it as usual
    Done,
    Failed, // the reason in error; the database is as before the statement
};

KxDbAlterResult KxDbRunAlter(sqlite3* db, std::string_view jetSql, std::string& error);
