/*
 * Decides whether an offered frame must be shown again by comparing it and its key with the copy
 * kept from the last accepted one.
 */
#include "engine/ShownFrame.h"

#include <cstring>

CShownFrame::EVerdict CShownFrame::Offer(const uint8_t* pixels, size_t bytes, uint64_t key, DWORD now)
{
    // Sizes are compared first, so memcmp never reads past the stored pixels.
    const bool equal = key == m_nKey && bytes == m_Pixels.size() &&
                       (bytes == 0 || std::memcmp(pixels, m_Pixels.data(), bytes) == 0);
    // Unsigned difference: right across the tick counter's wrap.
    if (m_bKnown && equal && static_cast<DWORD>(now - m_dwShownAt) < REFRESH_MS)
        return EVerdict::Unchanged;
    if (!equal)
    {
        m_Pixels.assign(pixels, pixels + bytes);
        m_nKey = key;
    }
    m_dwShownAt = now;
    m_bKnown = true;
    return equal ? EVerdict::Refresh : EVerdict::Changed;
}
