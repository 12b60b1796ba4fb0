#include "model/QuillavenDoc.h"

CQuillavenDoc::CQuillavenDoc() = default;
CQuillavenDoc::~CQuillavenDoc() = default;
