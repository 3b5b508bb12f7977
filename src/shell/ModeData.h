// The transfer record handed from one mode to the next, and the base of its payloads. Payload headers
// (the multiplayer host and join records, the campaign payloads) include only this, not the mode
// framework.
#pragma once

// Base of every payload handed from one mode to the next.
class CModeData
{
public:
    virtual ~CModeData() = default;
};

// The transfer record: which mode owns it, which mode it asked for, and the payload for that mode.
class CPrevModeData
{
public:
    CPrevModeData() = default;
    CPrevModeData(const CPrevModeData&) = delete;
    CPrevModeData& operator=(const CPrevModeData&) = delete;
    virtual ~CPrevModeData() { delete m_pModeData; }

    int m_nOwnerModeId = 0;
    int m_nNextModeId = 0;
    CModeData* m_pModeData = nullptr; // owned
};
