// The schema upgrade of older logbooks.
#include "app/QuillavenDoc.h"

bool CQuillavenDoc::UpgradeDatabase(int version) { return version >= SchemaVersion; }
