/*
 * Keeps paths newest first in a vector whose size is fixed at construction, with empty texts in
 * the free slots. Adding and removing only shift entries inside it, and the shortened menu text is
 * worked out on request.
 */
#include "core/config/KxRecentFileList.h"

CRecentFileList::CRecentFileList(UINT start, const CString& section, const CString& entryFormat, int size,
                                 int maxDisplayLength)
    : m_start(start),
      m_section(section),
      m_entryFormat(entryFormat),
      m_maxDisplayLength(maxDisplayLength),
      m_entries(static_cast<size_t>(size > 0 ? size : 0))
{
}

void CRecentFileList::Add(const CString& path)
{
    if (path.empty() || m_entries.empty())
        return;
    // A path not in the list counts as found in the last slot, so the shift drops that one. Adding
    // C to A, B, C, D finds slot 2 and gives C, A, B, D.
    size_t found = m_entries.size() - 1;
    for (size_t i = 0; i < m_entries.size(); ++i)
    {
        if (m_entries[i] == path)
        {
            found = i;
            break;
        }
    }
    for (size_t i = found; i > 0; --i)
        m_entries[i] = m_entries[i - 1];
    m_entries[0] = path;
}

void CRecentFileList::Remove(int index)
{
    if (index < 0 || index >= GetSize())
        return;
    m_entries.erase(m_entries.begin() + index);
    // Refills the slot just erased, so the list keeps its fixed size.
    m_entries.emplace_back();
}

CString CRecentFileList::GetDisplayName(int index) const
{
    if (index < 0 || index >= GetSize())
        return CString();
    const CString& path = m_entries[static_cast<size_t>(index)];
    const size_t max = static_cast<size_t>(m_maxDisplayLength > 0 ? m_maxDisplayLength : 0);
    if (path.length() <= max)
        return path;
    const int slash = path.Find('/', true);
    const CString name = slash == wxNOT_FOUND ? path : path.Mid(static_cast<size_t>(slash) + 1);
    if (slash == wxNOT_FOUND || name.length() + 5 > max)
        return name;
    // Add trailing folders while "/..." and the rest still fit.
    CString tail = name;
    size_t end = static_cast<size_t>(slash);
    // With a limit of 20, "/home/user/tasks/club/day1.tsk" grows to "club/day1.tsk" (13 + 5 fits),
    // stops at "tasks/club/day1.tsk" (19 + 5) and gives "/.../club/day1.tsk".
    while (end > 0)
    {
        size_t prev = path.rfind('/', end - 1);
        if (prev == CString::npos)
            break;
        CString longer = path.Mid(prev + 1, end - prev - 1) + "/" + tail;
        if (longer.length() + 5 > max)
            break;
        tail = longer;
        end = prev;
    }
    return "/.../" + tail;
}
