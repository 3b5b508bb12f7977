// The palace's pending child dialogs. The palace shows one child at a time: what an action raises
// while a child is open (or several dialogs at once) waits here and is shown, one per frame, as soon
// as no child is open. Questions go before every waiting notice, in the order they came; notices join
// the end. The queue owns what waits in it and deletes it when it is destroyed.
#pragma once

#include "engine/DDDialog.h"

#include <deque>
#include <memory>

class CPalaceDialogQueue
{
public:
    // A question (a confirmation or an option list): after the questions already waiting, before every
    // notice.
    void PushQuestion(std::unique_ptr<CDDDialog> pDialog);
    // A notice: at the end.
    void PushNotice(std::unique_ptr<CDDDialog> pDialog);
    // The next dialog, taken out of the queue (null when empty).
    std::unique_ptr<CDDDialog> Pop();
    // When the owner has no child: the next dialog becomes its child. True when one did.
    bool ShowNext(CDDDialog& owner);

    bool IsEmpty() const { return m_Queue.empty(); }
    int GetCount() const { return static_cast<int>(m_Queue.size()); }
    const CDDDialog* Peek() const { return m_Queue.empty() ? nullptr : m_Queue.front().pDialog.get(); }
    // Deletes every waiting dialog.
    void Clear() { m_Queue.clear(); }

private:
    struct SWaiting
    {
        bool bQuestion = false;
        std::unique_ptr<CDDDialog> pDialog;
    };
    std::deque<SWaiting> m_Queue;
};
