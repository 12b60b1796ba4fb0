#include "model/AppAccess.h"

namespace
{
CQuillavenDoc* g_doc = nullptr;
CAirfields* g_airfields = nullptr;
CCountrys* g_countrys = nullptr;
} // namespace

namespace QvApp
{
CQuillavenDoc* GetDocument() { return g_doc; }
void SetDocument(CQuillavenDoc* doc) { g_doc = doc; }
CAirfields* GetAirfields() { return g_airfields; }
void SetAirfields(CAirfields* airfields) { g_airfields = airfields; }
CCountrys* GetCountrys() { return g_countrys; }
void SetCountrys(CCountrys* countrys) { g_countrys = countrys; }
} // namespace QvApp
