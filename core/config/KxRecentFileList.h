// The list of recently used files, most recent first, with a fixed number of
// entries. The configuration store owns it and loads and saves its entries;
// the main window adds to it and builds its menu from the display names.
#pragma once

#include "platform/Types.h"

#include <vector>

class CRecentFileList
{
public:
    // start: the first menu command id; section and entryFormat name where
    // the list would store itself (unused when empty); size: number of
    // entries; maxDisplayLength: the longest display name.
    CRecentFileList(UINT start, const CString& section, const CString& entryFormat, int size,
                    int maxDisplayLength = 30);
    virtual ~CRecentFileList() = default;

    int GetSize() const { return static_cast<int>(m_entries.size()); }
    UINT GetStart() const { return m_start; }
    // Entry by index (0 = most recent); empty entries are empty texts.
    CString& operator[](int index) { return m_entries[static_cast<size_t>(index)]; }
    const CString& operator[](int index) const { return m_entries[static_cast<size_t>(index)]; }

    // Puts the path at the top; an entry of the same path moves there, the
    // last entry drops off a full list. An empty path changes nothing.
    void Add(const CString& path);
    // Removes the entry; the later ones move up and the last becomes empty.
    void Remove(int index);
    // The entry shortened for a menu to at most the display length: the
    // whole path when it fits, else "/.../" and the trailing folders that
    // fit, else the file name alone.
    CString GetDisplayName(int index) const;

private:
    UINT m_start;
    CString m_section;
    CString m_entryFormat;
    int m_maxDisplayLength;
    std::vector<CString> m_entries;
};
