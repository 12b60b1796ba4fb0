#include "model/AppAccess.h"

#include <atomic>

namespace {
// Set by the application (or a test) on the main thread and read by worker
// tasks as well; atomic so that those reads are well defined.
std::atomic<CQuillavenDoc*> g_doc{nullptr};
std::atomic<CAirfields*> g_airfields{nullptr};
std::atomic<CCountrys*> g_countrys{nullptr};
} // namespace

namespace QvApp {
CQuillavenDoc* GetDocument() { return g_doc.load(); }
void SetDocument(CQuillavenDoc* doc) { g_doc.store(doc); }
CAirfields* GetAirfields() { return g_airfields.load(); }
void SetAirfields(CAirfields* airfields) { g_airfields.store(airfields); }
CCountrys* GetCountrys() { return g_countrys.load(); }
void SetCountrys(CCountrys* countrys) { g_countrys.store(countrys); }
} // namespace QvApp
