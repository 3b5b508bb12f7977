// Text fields of the world event records: NUL-terminated texts (newer record versions) and fixed-size
// fields read up to their first 0 byte (older versions). Both are bounded, so a damaged file fails the
// read instead of running past a buffer.
#pragma once

#include "base/MyFile.h"
#include "base/wlib_string.h"

#include <cstdint>
#include <string>
#include <vector>

// Reads a text and its 0 byte, at most nMaxLength characters. False when the file ends first or the
// text is longer; the text is then left as it was.
inline bool EVENTTEXT_Read(CMyFile& file, CMyString& text, uint32_t nMaxLength)
{
    return text.Read(file, nMaxLength);
}

// Reads a fixed field of nSize bytes and keeps the bytes before its first 0 (all of them when it has
// none). False when the file ends first; the text is then left as it was.
inline bool EVENTTEXT_ReadFixed(CMyFile& file, CMyString& text, uint32_t nSize)
{
    std::vector<char> buffer(nSize + 1, 0);
    if (!file.Read(buffer.data(), nSize))
        return false;
    buffer[nSize] = 0;
    text.Assign(buffer.data());
    return true;
}

// Writes the text and its 0 byte.
inline bool EVENTTEXT_Write(CMyFile& file, const CMyString& text)
{
    return file.WriteString(text.GetStdString());
}
