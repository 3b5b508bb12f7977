// CBattList: a list of battalions in insertion order. A division's list owns its battalions (it
// deletes them with Clear(true)); the battlefield's list of all battalions is a view.
#pragma once

#include <cstddef>
#include <vector>

class CBattalion;

class CBattList
{
public:
    using List = std::vector<CBattalion*>;

    CBattList() = default;
    virtual ~CBattList() = default;
    CBattList(const CBattList&) = delete;
    CBattList& operator=(const CBattList&) = delete;

    void Add(CBattalion* pBattalion) { m_List.push_back(pBattalion); }
    // Empties the list; with bDelete every battalion is destroyed first.
    void Clear(bool bDelete);
    int GetSize() const { return static_cast<int>(m_List.size()); }
    bool IsEmpty() const { return m_List.empty(); }
    CBattalion* GetAt(int i) const { return m_List[static_cast<std::size_t>(i)]; }
    List::const_iterator begin() const { return m_List.begin(); }
    List::const_iterator end() const { return m_List.end(); }

private:
    List m_List;
};
