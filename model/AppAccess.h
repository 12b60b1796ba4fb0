// What the application owns (the open document, the reference airfields,
// the country table), reachable without including window code: the
// application sets these at start-up, tests set them per fixture. The data
// model reads only the airfields and countries here; a record reaches its
// document through its collection.
#pragma once

class CQuillavenDoc;
class CAirfields;
class CCountrys;

namespace QvApp {
CQuillavenDoc* GetDocument();
void SetDocument(CQuillavenDoc* doc);
CAirfields* GetAirfields();
void SetAirfields(CAirfields* airfields);
CCountrys* GetCountrys();
void SetCountrys(CCountrys* countrys);
} // namespace QvApp
