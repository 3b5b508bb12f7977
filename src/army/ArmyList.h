// CArmyList: the armies of a battle in registration order. The battlefield's list owns them.
#pragma once

#include <cstddef>
#include <vector>

class CArmy;

class CArmyList
{
public:
    using List = std::vector<CArmy*>;

    CArmyList() = default;
    virtual ~CArmyList() = default;
    CArmyList(const CArmyList&) = delete;
    CArmyList& operator=(const CArmyList&) = delete;

    void Add(CArmy* pArmy) { m_List.push_back(pArmy); }
    // The army pass: CArmy::Action of every army in list order.
    void Action();
    // Empties the list; with bDelete every army is destroyed first.
    void Clear(bool bDelete);
    // The first army with the id, or null.
    CArmy* FindByID(int nArmyId) const;
    int GetSize() const { return static_cast<int>(m_List.size()); }
    bool IsEmpty() const { return m_List.empty(); }
    CArmy* GetAt(int i) const { return m_List[static_cast<std::size_t>(i)]; }
    List::const_iterator begin() const { return m_List.begin(); }
    List::const_iterator end() const { return m_List.end(); }

private:
    List m_List;
};
