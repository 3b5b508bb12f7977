// Record readers and writers shared by the keyed maps with text keys or text values.
//
// Text-to-integer entry: the key text with its 0 byte, then the int32 value.
// Integer-to-text entry: the int32 key, then the value text with its 0 byte.
// Each record is int32 version 1, int32 count and the entries in ascending key order. Texts are read into
// a buffer of MAPRECORD_TEXT_BUFFER_SIZE bytes; a longer or unterminated text fails the read.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

class CMyFile;

constexpr uint32_t MAPRECORD_TEXT_BUFFER_SIZE = 1025; // 1,024 characters and the 0 byte

// Text keys compare as unsigned bytes, a proper prefix first: std::string's own ordering.
using TextToIntMap = std::map<std::string, int32_t, std::less<>>;
using IntToTextMap = std::map<int32_t, std::string>;

bool MAPRECORD_WriteTextToInt(CMyFile& file, const TextToIntMap& map);
bool MAPRECORD_WriteIntToText(CMyFile& file, const IntToTextMap& map);

// Read the whole record into `entries` (file order). False, with a log line naming `who`, on a version
// other than 1, a count the file cannot hold, a short record or a bad text.
bool MAPRECORD_ReadTextToInt(CMyFile& file, std::vector<std::pair<std::string, int32_t>>& entries,
                             const char* who);
bool MAPRECORD_ReadIntToText(CMyFile& file, std::vector<std::pair<int32_t, std::string>>& entries,
                             const char* who);

// Copies the key's text into a destination of nSize bytes: at most nSize - 1 bytes, the rest filled with
// 0 bytes, so the copy is always terminated. False (destination untouched) when the key is absent, the
// destination is null or nSize is not positive.
bool MAPRECORD_CopyText(const IntToTextMap& map, int32_t key, char* pszDest, int nSize);
