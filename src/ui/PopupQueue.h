// Dialogs waiting for their turn. A screen opens at most one dialog at a time: dialogs raised meanwhile
// wait in its popup queue (first in, first out), which owns them; notices that belong to a castle wait
// in the castle notice list until the castle is clicked, then join the end of the queue.
#pragma once

#include "engine/DDDialog.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

// Dialogs waiting to be opened, first in first out; the queue owns them.
class CUiPopupQueue
{
public:
    void Push(std::unique_ptr<CDDDialog> pDialog);
    // The oldest dialog, taken out of the queue (null when empty).
    std::unique_ptr<CDDDialog> Pop();
    bool IsEmpty() const { return m_Queue.empty(); }
    int GetCount() const { return static_cast<int>(m_Queue.size()); }
    const CDDDialog* Peek() const { return m_Queue.empty() ? nullptr : m_Queue.front().get(); }
    // Deletes every waiting dialog.
    void Clear() { m_Queue.clear(); }

private:
    std::deque<std::unique_ptr<CDDDialog>> m_Queue;
};

// Notices waiting at a castle until the castle is clicked; the list owns them.
class CUiCastleNoticeList
{
public:
    void Add(int32_t nCastleId, std::unique_ptr<CDDDialog> pDialog);
    bool HasNoticeAt(int32_t nCastleId) const;
    int GetCount() const { return static_cast<int>(m_Entries.size()); }
    // Moves every notice of the castle, in the order they came, to the end of the popup queue; returns
    // their number.
    int MoveToQueue(int32_t nCastleId, CUiPopupQueue& queue);
    void Clear() { m_Entries.clear(); }

private:
    struct SNotice
    {
        int32_t nCastleId = -1;
        std::unique_ptr<CDDDialog> pDialog;
    };
    std::vector<SNotice> m_Entries;
};
