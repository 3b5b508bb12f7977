/*
 * Stores sprite pointers under their ids and hands back those it lets go of, so that the caller
 * can delete them.
 */
#include "engine/DDSpriteMap.h"

#include "engine/DDSprite.h"

CDDSprite* CDDSpriteMap::Add(CDDSprite* sprite)
{
    if (!sprite)
        return nullptr;
    // emplace never overwrites: on a taken id it returns the existing entry, which is compared and
    // then replaced by hand.
    auto [it, inserted] = m_Sprites.emplace(sprite->m_nID, sprite);
    if (inserted || it->second == sprite)
        return nullptr;
    CDDSprite* displaced = it->second;
    it->second = sprite;
    return displaced;
}

CDDSprite* CDDSpriteMap::Find(int id) const
{
    auto it = m_Sprites.find(id);
    return it == m_Sprites.end() ? nullptr : it->second;
}

CDDSprite* CDDSpriteMap::Remove(int id)
{
    auto it = m_Sprites.find(id);
    if (it == m_Sprites.end())
        return nullptr;
    CDDSprite* sprite = it->second;
    m_Sprites.erase(it);
    return sprite;
}

CDDSprite* CDDSpriteMap::RemoveSprite(const CDDSprite* sprite)
{
    if (!sprite)
        return nullptr;
    // Looks up by the current m_nID, so the id must not change while the sprite is in the map.
    auto it = m_Sprites.find(sprite->m_nID);
    if (it == m_Sprites.end() || it->second != sprite)
        return nullptr;
    CDDSprite* found = it->second;
    m_Sprites.erase(it);
    return found;
}

void CDDSpriteMap::DeleteAll(bool deleteSprites)
{
    std::map<int, CDDSprite*> sprites;
    // The map is already empty when the destructors run.
    sprites.swap(m_Sprites);
    if (deleteSprites)
        for (auto& entry : sprites)
            delete entry.second;
}
