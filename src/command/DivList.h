// CDivList: a list of divisions in insertion order. An army's list owns its divisions (entries may be
// null: slots without a division); the battlefield's list of all divisions is a view.
#pragma once

#include <cstddef>
#include <vector>

class CDivision;

class CDivList
{
public:
    using List = std::vector<CDivision*>;

    CDivList() = default;
    virtual ~CDivList() = default;
    CDivList(const CDivList&) = delete;
    CDivList& operator=(const CDivList&) = delete;

    void Add(CDivision* pDivision) { m_List.push_back(pDivision); }
    // Empties the list; with bDelete every division is destroyed first.
    void Clear(bool bDelete);
    int GetSize() const { return static_cast<int>(m_List.size()); }
    bool IsEmpty() const { return m_List.empty(); }
    CDivision* GetAt(int i) const { return m_List[static_cast<std::size_t>(i)]; }
    List::const_iterator begin() const { return m_List.begin(); }
    List::const_iterator end() const { return m_List.end(); }

private:
    List m_List;
};
