// CDDSpriteMap: the sprites of a scene or dialog keyed by their ids, iterated in ascending id order.
// The map does not decide about deletion: its owner does (DeleteAll's flag, and what it does with a
// sprite that Add displaces).
#pragma once

#include <map>

class CDDSprite;

class CDDSpriteMap
{
public:
    CDDSpriteMap() = default;
    virtual ~CDDSpriteMap() = default;

    CDDSpriteMap(const CDDSpriteMap&) = delete;
    CDDSpriteMap& operator=(const CDDSpriteMap&) = delete;

    // Keys the sprite by its id. When another sprite already holds that id it is taken out of the map
    // and returned, so that the owner can delete it; otherwise null. Adding a sprite that is already in
    // the map under its id returns null and changes nothing.
    [[nodiscard]] CDDSprite* Add(CDDSprite* sprite);
    CDDSprite* Find(int id) const;
    // Takes the sprite out of the map without deleting it; null when absent.
    CDDSprite* Remove(int id);
    // Remove of the sprite's id, but only when that entry is this sprite.
    CDDSprite* RemoveSprite(const CDDSprite* sprite);
    // Empties the map, deleting the sprites when the flag is set.
    void DeleteAll(bool deleteSprites);

    int GetCount() const { return static_cast<int>(m_Sprites.size()); }
    bool IsEmpty() const { return m_Sprites.empty(); }
    std::map<int, CDDSprite*>::const_iterator begin() const { return m_Sprites.begin(); }
    std::map<int, CDDSprite*>::const_iterator end() const { return m_Sprites.end(); }

private:
    std::map<int, CDDSprite*> m_Sprites;
};
