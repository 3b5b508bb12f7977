// Small pieces the menu modes share: the mouse point of a message and the look-up of a text block by
// its catalogue key.
#pragma once

#include "base/Pt2i.h"
#include "base/StrToIntMap.h"
#include "engine/LocalTextManager.h"
#include "engine/TextBlock.h"
#include "platform/win32.h"
#include "shell/gamedefs.h"

#include <cstdint>

namespace menutext
{

// The client point packed in a mouse message's lParam.
inline CPt2i PointOf(LPARAM lParam)
{
    const auto bits = static_cast<uintptr_t>(lParam);
    return CPt2i(LOWORD(bits), HIWORD(bits));
}

// The block of a key the catalogue holds; null for a key it lacks, where the text manager would answer
// block 0 (a text that has nothing to do with the key).
inline const CTextBlock* CatalogueBlock(const char* key)
{
    if (!g_pLocalTextManager || !key || !key[0])
        return nullptr;
    const CStrToIntMap* map = g_pLocalTextManager->GetTagMap();
    int32_t index = 0;
    if (!map || !map->Get(key, index) || index < 0 || index >= g_pLocalTextManager->GetCapacity())
        return nullptr;
    return g_pLocalTextManager->GetTextBlock(index);
}

} // namespace menutext
