// Strangers at a host's door: many TCP connections to 127.0.0.1:port that never say hello, each
// sending one byte every period (the bytes of a frame header that never completes) and connecting again
// as soon as the host has closed it. A thread of their own keeps them going until Stop or destruction.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace rt
{

class CStrangers
{
public:
    CStrangers(uint16_t port, size_t count, std::chrono::milliseconds period)
        : m_Port(port), m_Fds(count, -1), m_Sent(count, 0), m_Period(period)
    {
        m_Thread = std::thread([this] { Run(); });
    }
    ~CStrangers() { Stop(); }
    CStrangers(const CStrangers&) = delete;
    CStrangers& operator=(const CStrangers&) = delete;

    // Closes every connection; the thread ends.
    void Stop()
    {
        m_bStop = true;
        if (m_Thread.joinable())
            m_Thread.join();
    }
    // Connections made so far (the first ones and every new one after the host closed one).
    size_t Connects() const { return m_nConnects.load(); }
    // Rounds of sending done (each connection sent a byte, or connected again, once in each).
    size_t Rounds() const { return m_nRounds.load(); }

private:
    void Run()
    {
        while (!m_bStop)
        {
            for (size_t i = 0; i < m_Fds.size(); ++i)
            {
                int& fd = m_Fds[i];
                if (fd < 0)
                {
                    fd = Connect();
                    m_Sent[i] = 0;
                }
                if (fd < 0)
                    continue;
                // A frame header announcing 4 KiB on the system channel, then its payload, byte by byte.
                const uint8_t byte = m_Sent[i] == 1 ? 0x10 : 0;
                if (::send(fd, &byte, 1, MSG_NOSIGNAL | MSG_DONTWAIT) == 1)
                    ++m_Sent[i];
                else if (errno != EAGAIN && errno != EWOULDBLOCK)
                {
                    ::close(fd);
                    fd = -1;
                }
            }
            ++m_nRounds;
            std::this_thread::sleep_for(m_Period);
        }
        for (int& fd : m_Fds)
            if (fd >= 0)
                ::close(fd);
    }

    // A non-blocking connection on its way (the round does not wait for the host to take it).
    int Connect()
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return -1;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(m_Port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) < 0 && errno != EINPROGRESS)
        {
            ::close(fd);
            return -1;
        }
        ++m_nConnects;
        return fd;
    }

    uint16_t m_Port;
    std::vector<int> m_Fds;
    std::vector<uint32_t> m_Sent; // bytes each connection sent
    std::chrono::milliseconds m_Period;
    std::atomic<bool> m_bStop{false};
    std::atomic<size_t> m_nConnects{0};
    std::atomic<size_t> m_nRounds{0};
    std::thread m_Thread;
};

} // namespace rt
