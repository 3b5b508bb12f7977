/*
 * Keeps the waiting dialogs in one deque with the questions in front of the notices, so taking the
 * front serves both kinds in turn; null dialogs are dropped on entry.
 */
#include "palace/PalaceDialogQueue.h"

#include <algorithm>

void CPalaceDialogQueue::PushQuestion(std::unique_ptr<CDDDialog> pDialog)
{
    if (!pDialog)
        return;
    // After the last waiting question.
    auto firstNotice = std::find_if(m_Queue.begin(), m_Queue.end(), [](const SWaiting& w) { return !w.bQuestion; });
    m_Queue.insert(firstNotice, SWaiting{true, std::move(pDialog)});
}

void CPalaceDialogQueue::PushNotice(std::unique_ptr<CDDDialog> pDialog)
{
    if (pDialog)
        m_Queue.push_back(SWaiting{false, std::move(pDialog)});
}

std::unique_ptr<CDDDialog> CPalaceDialogQueue::Pop()
{
    if (m_Queue.empty())
        return nullptr;
    std::unique_ptr<CDDDialog> next = std::move(m_Queue.front().pDialog);
    m_Queue.pop_front();
    return next;
}

bool CPalaceDialogQueue::ShowNext(CDDDialog& owner)
{
    if (owner.GetChild() || m_Queue.empty())
        return false;
    // Pop cannot give null here, and release passes on the raw pointer that SetChild takes.
    owner.SetChild(Pop().release());
    return true;
}
