/*
 * Hands dialogs from owner to owner by moving unique pointers: a castle's notices leave their list
 * through Push, and Pop passes the oldest waiting dialog to its caller.
 */
#include "ui/PopupQueue.h"

void CUiPopupQueue::Push(std::unique_ptr<CDDDialog> pDialog)
{
    // Null is dropped here, so a null from Pop means that the queue is empty.
    if (pDialog)
        m_Queue.push_back(std::move(pDialog));
}

std::unique_ptr<CDDDialog> CUiPopupQueue::Pop()
{
    if (m_Queue.empty())
        return nullptr;
    std::unique_ptr<CDDDialog> first = std::move(m_Queue.front());
    m_Queue.pop_front();
    return first;
}

void CUiCastleNoticeList::Add(int32_t nCastleId, std::unique_ptr<CDDDialog> pDialog)
{
    if (pDialog)
        m_Entries.push_back({nCastleId, std::move(pDialog)});
}

bool CUiCastleNoticeList::HasNoticeAt(int32_t nCastleId) const
{
    for (const SNotice& notice : m_Entries)
        if (notice.nCastleId == nCastleId)
            return true;
    return false;
}

int CUiCastleNoticeList::MoveToQueue(int32_t nCastleId, CUiPopupQueue& queue)
{
    int moved = 0;
    for (auto it = m_Entries.begin(); it != m_Entries.end();)
    {
        if (it->nCastleId == nCastleId)
        {
            // Moved out before the erase, which would otherwise delete the dialog with its entry.
            // The erase returns the following entry, so only the other branch steps on.
            queue.Push(std::move(it->pDialog));
            it = m_Entries.erase(it);
            ++moved;
        }
        else
            ++it;
    }
    return moved;
}
