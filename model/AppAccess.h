// How the data model reaches what the application owns (the document, the
// reference airfields, the country table) without including window code:
// the application sets these at start-up, tests set them per fixture.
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
