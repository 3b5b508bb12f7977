// The one-message mailbox of the lobby and the tactical mode: the network thread puts each received
// message in, the main thread takes it out and gives its buffer back to the session once it has handled
// it. A message that a newer one replaces before the main thread took it gives its buffer back at once
// (the session lends its receive buffers until they are given back, so a replaced message that kept its
// buffer would hold it for good). Whatever the mailbox still holds when it is destroyed is given back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>

struct SNetMailMessage
{
    uint32_t nPeer = 0;
    const uint8_t* pData = nullptr;
    size_t nSize = 0;
    uint64_t hBuffer = 0; // the session's handle of the receive buffer
};

class CNetMailbox
{
public:
    using GiveBack = std::function<void(uint64_t hBuffer)>;

    explicit CNetMailbox(GiveBack giveBack) : m_giveBack(std::move(giveBack)) {}
    ~CNetMailbox()
    {
        if (m_bFull)
            m_giveBack(m_message.hBuffer);
    }
    CNetMailbox(const CNetMailbox&) = delete;
    CNetMailbox& operator=(const CNetMailbox&) = delete;

    // Network thread: keeps the message; a message not yet taken is replaced and its buffer given back.
    void Put(const SNetMailMessage& message)
    {
        SNetMailMessage replaced;
        bool bReplaced = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_bFull)
            {
                replaced = m_message;
                bReplaced = true;
            }
            m_message = message;
            m_bFull = true;
        }
        if (bReplaced)
            m_giveBack(replaced.hBuffer); // outside the lock: the session may call back
    }
    // Main thread: the message, if any, now the caller's (who gives its buffer back when done).
    bool Take(SNetMailMessage& message)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_bFull)
            return false;
        message = m_message;
        m_bFull = false;
        return true;
    }

private:
    GiveBack m_giveBack;
    std::mutex m_mutex;
    SNetMailMessage m_message;
    bool m_bFull = false;
};
