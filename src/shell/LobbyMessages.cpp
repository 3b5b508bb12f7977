/*
 * Turns the bytes of a received network message into a checked CGameNetMessage. The two entry-list
 * types take their own path, which reads the bytes after the type byte as a list; other types go
 * to NETMSG_Parse. Both paths fill a local message and move it to the caller's only once the
 * checks have passed.
 */
#include "shell/LobbyMessages.h"

#include "base/FileProblems.h"
#include "base/wlib_sys.h"

bool GAME_ReadEntryList(const uint8_t* pPayload, size_t nSize, CMultiPlayerInfoList& list, std::string& strCheck)
{
    CMultiPlayerInfoList read;
    if (!NETMSG_ReadWhole(read, pPayload, nSize, strCheck))
        return false;
    // The caller's old entries are deleted only now, after the payload has read whole, so a bad
    // payload leaves the list as it was.
    list.Clear(true);
    list.AppendFrom(read);
    // Both lists hold the same pointers here. Letting go without deleting keeps the destructor of
    // read from freeing the entries that list has taken over.
    read.Clear(false);
    return true;
}

bool GAME_ParseNetMessageChecked(const uint8_t* pData, size_t nSize, uint32_t nMode, CGameNetMessage& message,
                                 std::string& strCheck)
{
    if (!NETMSG_CheckSize(pData, nSize, nMode, strCheck))
        return false;
    const uint8_t nType = pData[0];
    if (nType == NETMSG_COMPUTER_ENTRIES || nType == NETMSG_HUMAN_ENTRIES)
    {
        auto pEntries = std::make_unique<CMultiPlayerInfoList>();
        if (!GAME_ReadEntryList(pData + 1, nSize - 1, *pEntries, strCheck))
            return false;
        CGameNetMessage parsed;
        parsed.nType = nType;
        parsed.pEntries = std::move(pEntries);
        message = std::move(parsed);
        return true;
    }
    CGameNetMessage parsed;
    if (!NETMSG_Parse(pData, nSize, nMode, parsed, strCheck))
        return false;
    message = std::move(parsed);
    return true;
}

bool GAME_ParseNetMessage(uint32_t nPeer, const uint8_t* pData, size_t nSize, uint32_t nMode, CGameNetMessage& message)
{
    std::string strCheck;
    if (GAME_ParseNetMessageChecked(pData, nSize, nMode, message, strCheck))
        return true;
    // The type byte can be logged only when there is one to read.
    if (nSize == 0 || pData == nullptr)
        WLIB_Log(WLIB_LOG_FILE_WARNING, "Network message dropped: player %u, type none: %s\n",
                 static_cast<unsigned>(nPeer), strCheck.c_str());
    else
        WLIB_Log(WLIB_LOG_FILE_WARNING, "Network message dropped: player %u, type %u (%s): %s\n",
                 static_cast<unsigned>(nPeer), static_cast<unsigned>(pData[0]), NETMSG_GetKind(pData[0]).pszName,
                 strCheck.c_str());
    return false;
}
