// The type editor: name and the six classification values of an aircraft
// type (page General) and its note (page Note), with the "Active" box.
#pragma once

#include "editors/RecordSheet.h"

class CQuillavenDoc;
class CType;
class CKxComboBox;
class wxChoice;
class wxTextCtrl;

class CDlgTypePageGeneral : public CKxPropertyPage
{
public:
    CDlgTypePageGeneral();
    bool OnInitDialog() override;
    bool DoDataExchange(bool save) override;
    bool Validate() override;

    CString name;
    int category = 0, classCode = 0, engine = 0, weight = 0, crew = 0, operation = 0;
    bool nameFixed = false;
    CQuillavenDoc* document = nullptr;
    const CType* record = nullptr;

private:
    wxTextCtrl* m_name = nullptr;
    CKxComboBox* m_category = nullptr;
    wxChoice* m_lists[5] = {};
};

class CDlgTypePageNote : public CKxPropertyPage
{
public:
    CDlgTypePageNote();
    bool OnInitDialog() override;
    bool DoDataExchange(bool save) override;
    CString note;

private:
    wxTextCtrl* m_note = nullptr;
};

class CDlgType : public CQvRecordSheet
{
public:
    // mode 0 new (presets: name, registration of the asking aircraft), 1 change *type.
    CDlgType(wxWindow* parent, int mode, CQuillavenDoc* document, CType** type, const CString& name,
             const CString& registration);

    void OnFinish() override;
    CDlgTypePageGeneral* GetGeneralPage() const { return m_general; }
    CDlgTypePageNote* GetNotePage() const { return m_note; }

private:
    int m_mode;
    CQuillavenDoc* m_document;
    CType** m_type;
    CDlgTypePageGeneral* m_general;
    CDlgTypePageNote* m_note;
};

// The category list's order: gyroplane after ultralight.
extern const int kQvCategoryOrder[10];
