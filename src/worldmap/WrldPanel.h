// A part of the world map's screen: the date and turn panel, the button bar, the army panel, the city
// marks and flags, the armies on the map, the minimap, the influence overlay, the notices at the castles
// and the first-visit help. The map (CDDModeWrld) is a router over them, as the palace is over its
// pages: it builds them in one order when its sprites are made, offers them the clicks on the screen-fixed
// objects in one order, and forgets their objects with its scene.
//
// A panel owns the scene ids of its ranges (worldmap/WrldIdPlan.h): it makes those objects, finds them
// again by id and answers the input over them. No two panels share a range.
#pragma once

#include "base/Pt2i.h"
#include "ui/IdPlan.h"

#include <span>
#include <string>

class CCampaignData;
class CDDModeWrld;
class CDDScrollScene;
class CDDSprite;

class CWrldPanel
{
public:
    // The z of the screen-fixed objects over the map (the button bar's just below it).
    static constexpr int BUTTON_Z = 32667;

    CWrldPanel(CDDModeWrld& mode, const char* pszName, std::span<const IdRange> spriteIds);
    virtual ~CWrldPanel() = default;
    CWrldPanel(const CWrldPanel&) = delete;
    CWrldPanel& operator=(const CWrldPanel&) = delete;

    // Makes the panel's scene objects (once, in the map's sprite step).
    virtual void Build() {}
    // Forgets the scene's objects before the scene deletes them.
    virtual void Clear() {}
    // The left button went down over a screen-fixed object (`sprite`, the one under the pointer at
    // `point`); true when the click was the panel's and goes no further.
    virtual bool OnBarDown(CDDSprite& sprite, const CPt2i& point)
    {
        (void)sprite;
        (void)point;
        return false;
    }

    const char* GetName() const { return m_pszName; }
    // The sprite id ranges the panel owns.
    std::span<const IdRange> GetSpriteIds() const { return m_SpriteIds; }
    bool OwnsSprite(int nSceneId) const;

protected:
    CDDScrollScene* Scene() const;
    CCampaignData* Campaign() const;
    // A missing sprite does nothing.
    static void ShowSprite(CDDSprite* sprite, bool bShow);
    static void SetCell(CDDSprite* sprite, int nColumn, int nRow);
    // The text of a key; empty when the catalogue has none.
    static std::u16string KeyText(const char* pszKey);
    static std::u16string Widen(const std::string& text) { return std::u16string(text.begin(), text.end()); }

    CDDModeWrld& m_Mode;

private:
    const char* m_pszName;
    std::span<const IdRange> m_SpriteIds;
};
