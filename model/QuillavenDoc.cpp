#include "model/QuillavenDoc.h"

CQuillavenDoc::CQuillavenDoc()
    : m_aircraftData(this),
      m_typeData(this),
      m_aircraftFilterData(&m_connection),
      m_typeFilterData(&m_connection)
{
}
CQuillavenDoc::~CQuillavenDoc() = default;
