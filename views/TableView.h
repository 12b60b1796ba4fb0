// What the lists of the aircraft, aircraft-log, airfield and type tables
// share: their column tables, the refresh that keeps the selection, the
// command texts, the reference checks and the delete question.
#pragma once

#include "ui/UiIds.h"
#include "views/QuillavenView.h"

#include <vector>

class CQuillavenDoc;

// One column of a list: id, title text number (0: the sample), alignment (0 left, 1 right,
// 2 centred), data type, the sample that gives its width and its sum cell.
struct QvColumnSpec
{
    int id;
    int title;
    const char* sample;
    int align = 0;
    int type = 8;
    int sum = -1;
};

// The new, change and delete texts of a list's commands.
struct QvCommandTexts
{
    int newText;
    int editText;
    int deleteText;
};

class CQvTableView : public CQuillavenView
{
public:
    CQvTableView(wxWindow* parent, const QvCommandTexts& texts) : CQuillavenView(parent), m_texts(texts) {}

    bool UpdateCommand(int id, CQvCommandState& state) override;
    bool GetContextMenu(wxMenu& menu) override;

protected:
    static CQuillavenDoc* Document();
    // Applies the columns, puts the sort arrow on the first one the first
    // time, sets the count and selects row 0 when nothing is selected.
    void ApplyColumns(const std::vector<QvColumnSpec>& columns);
    // Sets the count after a change of the rows and selects row 0 when
    // nothing is selected.
    void SetCountKeepSelection();
    // "SELECT 1 FROM Versions WHERE EXISTS(test)" yields a row.
    static bool Exists(const CString& test);
    // The delete question (Yes/No, caption the plain delete text); on Yes
    // the record is deleted, a failure reported and the list re-read.
    // True when the record was deleted.
    bool AskAndDelete(int row, const CString& question);
    // The items of the context menu in their order, 0 for a separator.
    virtual std::vector<int> ContextMenuItems() const { return {ID_ENTRY_NEW, ID_ENTRY_EDIT, ID_ENTRY_DELETE}; }
    // Whether the view's editor is there (new and change need it).
    virtual bool HasEditor() const = 0;
    const QvCommandTexts& Texts() const { return m_texts; }

private:
    QvCommandTexts m_texts;
};

// A text with %1 replaced.
CString QvReplace1(int textId, const CString& value);
