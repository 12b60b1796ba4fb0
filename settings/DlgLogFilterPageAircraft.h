// Flight-log filter page Type: category, class, engine, weight, operation.
#pragma once

#include "ui/KxPropertySheet.h"

class CQuillavenDoc;

class CDlgLogFilterPageAircraft : public CKxPropertyPage
{
public:
    explicit CDlgLogFilterPageAircraft(CQuillavenDoc* doc);

    bool OnInitDialog() override;
    bool DoDataExchange(bool save) override;

    // The categories in list order (9 between 6 and 7).
    static const int Categories[10];

    CQuillavenDoc* Document;
    int Category = -1;
    int ClassIndex = 0;
    int EngineIndex = 0;
    int WeightIndex = 0;
    int OperationIndex = 0;
};
