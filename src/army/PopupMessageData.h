// CPopupMessageData: one short message queued for an army's player (a flag under attack, a flag lost, the
// morale drum's answer): the message id, a value (the person id of a division's commander, or the side
// code -3 for army 0 and -4 for the others), and two further values (0 and -1 when the army queues it).
// CPopupMessageDataSet: the army's queue of them in arrival order; the battle mode takes them from the
// front and shows them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CPopupMessageData
{
public:
    CPopupMessageData(int32_t nMessageId, int32_t nValue, int32_t nThird, int32_t nFourth)
        : nMessage(nMessageId), nValue(nValue), nThird(nThird), nFourth(nFourth)
    {
    }
    virtual ~CPopupMessageData() = default;

    int32_t nMessage = 0;
    int32_t nValue = 0;
    int32_t nThird = 0;
    int32_t nFourth = -1;
};

class CPopupMessageDataSet
{
public:
    CPopupMessageDataSet() = default;
    virtual ~CPopupMessageDataSet() = default;
    CPopupMessageDataSet(const CPopupMessageDataSet&) = delete;
    CPopupMessageDataSet& operator=(const CPopupMessageDataSet&) = delete;

    // Appends the entry and owns it from now on. An entry already in the set (or null) is refused:
    // false, nothing changes.
    bool Add(CPopupMessageData* pEntry);
    // Appends a copy of each of the other set's entries, in order.
    void AddAll(const CPopupMessageDataSet& other);
    // The first entry, taken off the set; null when the set is empty.
    std::unique_ptr<CPopupMessageData> PopFront();

    std::size_t size() const { return m_Entries.size(); }
    bool empty() const { return m_Entries.empty(); }
    const CPopupMessageData& operator[](std::size_t i) const { return *m_Entries[i]; }
    const CPopupMessageData& back() const { return *m_Entries.back(); }

private:
    std::vector<std::unique_ptr<CPopupMessageData>> m_Entries;
};
