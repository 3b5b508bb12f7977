/*
 * Builds the choice of an heir on top of a message with options: the base class handles the
 * options, and this code sets one row per child beside them, with portrait, icons and three lines
 * of text. The constructor hands the layout to the base and then runs AddChildRows, which fills
 * m_Children in step with the portrait sprite ids. ChildAt relies on that match to turn a right
 * click into a person, whose card OpenCard attaches as a child dialog. Other messages go to the
 * base.
 */
#include "shell/DDDlgSuccessorSel.h"

#include "base/MyWideString.h"
#include "base/PathResolver.h"
#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "engine/DDSprite.h"
#include "engine/LocalTextManager.h"
#include "engine/TextBlock.h"
#include "people/Person.h"
#include "people/PersonList.h"
#include "shell/GameHelpers.h"
#include "shell/ScreenRegistry.h"
#include "shell/gamedefs.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace
{
// The text of a key the catalogue holds; empty for a key it lacks.
std::u16string KeyText(const char* key)
{
    if (!g_pLocalTextManager)
        return {};
    const CStrToIntMap* map = g_pLocalTextManager->GetTagMap();
    int32_t index = 0;
    // The index from the tag map is checked against the catalogue's capacity before it is used, so
    // an unknown key or a stray index gives an empty text.
    if (!map || !map->Get(key, index) || index < 0 || index >= g_pLocalTextManager->GetCapacity())
        return {};
    const CTextBlock* block = g_pLocalTextManager->GetTextBlock(index);
    return block ? block->GetText() : std::u16string();
}

std::u16string Widen(const char* text)
{
    CTextBlock block;
    block.SetTextAnsi(text);
    return block.GetText();
}

// The small portrait of a person: his portrait file with "Mini" before the extension, or the portrait
// itself when the folder has no small one.
std::string MiniPortrait(const char* portrait)
{
    std::string path(portrait ? portrait : "");
    // A shorter path cannot hold a four-character extension, and size() - 4 would wrap around
    // below.
    if (path.size() < 4)
        return path;
    // The last four characters are cut and replaced, so "king.bmp" becomes "kingMini.bmp".
    const std::string mini = path.substr(0, path.size() - 4) + "Mini.bmp";
    std::error_code error;
    const std::string resolved = CPathResolver::Get().Resolve(mini.c_str());
    // The resolved path serves only for the existence test; the caller gets the unresolved name.
    // The error_code overload keeps a file system error from throwing.
    return !resolved.empty() && std::filesystem::exists(resolved, error) ? mini : path;
}
} // namespace

CDDDlgSuccessorSel::CDDDlgSuccessorSel(const CPersonList& children, CCampaignData* campaign,
                                       CWideStringList& options, const char16_t* message,
                                       const char* backgroundImage, const CUIntMap& childrenToCreate,
                                       const CUIntMap& married)
    : CDDDlgMessageWithOptions(POSITION, message, options, backgroundImage, FIRST_OPTION, ROW_SPACING, 0,
                               OPTIONS_PER_COLUMN, DEFAULT_POS, DEFAULT_POS, false),
      m_pCampaign(campaign)
{
    AddChildRows(children, childrenToCreate, married);
}

std::u16string CDDDlgSuccessorSel::MarriedText(const CUIntMap& married, int32_t personId)
{
    // Starts at 0, so a lookup that finds nothing and writes nothing reads as single.
    int32_t flag = 0;
    married.Find(static_cast<uint32_t>(personId), flag);
    return KeyText(flag != 0 ? "LOCALTEXT_CMPGNEND_RULERS_CHILD_MARRY"
                             : "LOCALTEXT_CMPGNEND_RULERS_CHILD_SINGLE");
}

int32_t CDDDlgSuccessorSel::ChildrenCount(const CUIntMap& childrenToCreate, int32_t personId)
{
    int32_t count = 0;
    childrenToCreate.Find(static_cast<uint32_t>(personId), count);
    return count;
}

void CDDDlgSuccessorSel::AddPortraitIcons(CDDSprite* portrait, CPerson* child, int index)
{
    // The icon image sets are looked up by id first, so the first portrait creates them and the
    // later rows share them.
    CDDImageSet* childSet = GetImageSet(CHILD_ICON_SET);
    if (!childSet)
        childSet = NewImageSet(CHILD_ICON, CHILD_ICON_SET, 1, 1, true);
    CDDImageSet* moodSet = GetImageSet(MOOD_ICON_SET);
    if (!moodSet)
        moodSet = NewImageSet(MOOD_ICON, MOOD_ICON_SET, 10, 5, true);
    if (childSet)
        NewChildSprite2(portrait, childSet, CHILD_ICON_SPRITE_BASE + index, CHILD_ICON_AT.x, CHILD_ICON_AT.y, 1);
    if (moodSet)
        if (CDDSprite* mood = NewChildSprite2(portrait, moodSet, MOOD_SPRITE_BASE + index, MOOD_AT.x, MOOD_AT.y, 1))
            GAME_SetPortraitStatusSprite(child, mood);
}

CPerson* CDDDlgSuccessorSel::ChildAt(const CPt2i& point) const
{
    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        // The sprite can be missing when its picture failed to load; such a row is passed over and
        // the others keep their index.
        const CDDSprite* portrait = GetSprite(PORTRAIT_SPRITE_BASE + static_cast<int>(i));
        if (portrait && !portrait->IsHidden() && portrait->HitTest(point, true))
            return m_Children[i];
    }
    return nullptr;
}

bool CDDDlgSuccessorSel::OpenCard(CPerson* child)
{
    // A right click beside the portraits arrives here as null; the false sends the message on to
    // the base class.
    if (!child)
        return false;
    SPersonCardRequest request;
    request.person = child;
    request.campaign = m_pCampaign;
    request.withWorld = false;
    std::unique_ptr<CDDDialog> card = GAME_GetScreenRegistry().MakePersonCard(nullptr, request);
    if (!card)
    {
        WLIB_Log(25, "CDDDlgSuccessorSel: no person card to open for person %d\n", child->GetId());
        return false;
    }
    // release() gives the card to the dialog. SetChild hands back the child dialog it replaces,
    // which is deleted here.
    delete SetChild(card.release());
    return true;
}

LRESULT CDDDlgSuccessorSel::HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* passOn)
{
    if (message == WM_RBUTTONDOWN)
    {
        const CPt2i point(static_cast<int>(LOWORD(static_cast<uintptr_t>(lParam))),
                          static_cast<int>(HIWORD(static_cast<uintptr_t>(lParam))));
        if (OpenCard(ChildAt(point)))
            return 0;
    }
    return CDDDlgMessageWithOptions::HandleMessage(hwnd, message, wParam, lParam, passOn);
}

void CDDDlgSuccessorSel::AddChildRows(const CPersonList& children, const CUIntMap& childrenToCreate,
                                      const CUIntMap& married)
{
    const int year = m_pCampaign ? m_pCampaign->GetDate().GetYear() : INT32_MAX;
    int i = 0;
    for (CPerson* child : children)
    {
        // A null entry ends the list instead of being skipped, and rows beyond MAX_OPTIONS are not
        // built, so row i stays the child at list position i.
        if (!child || i >= MAX_OPTIONS)
            break;
        // The third child (i = 2) has his portrait at 270 + 47 * 2 = 364.
        const int portraitY = PORTRAIT_Y + PORTRAIT_STEP * i;
        int portraitWidth = 0;
        // Stored before the picture is loaded: if that fails, the index in m_Children still equals
        // the row number that ChildAt derives from the sprite id.
        m_Children.push_back(child);
        // A small portrait holds two cells side by side (as everywhere they are shown); the whole
        // portrait a folder without small ones gives is one.
        const std::string picture = MiniPortrait(child->GetPortraitFile(true));
        // MiniPortrait returns its input unchanged when there is no small picture, so a differing
        // name means a small one, to be cut into two cells. A null file name is compared as an
        // empty string.
        const bool mini = picture != (child->GetPortraitFile(true) ? child->GetPortraitFile(true) : "");
        if (CDDImageSet* set = NewImageSet(picture.c_str(), PORTRAIT_SET_BASE + i, 1, mini ? 2 : 1, false))
        {
            if (CDDSprite* sprite = NewSprite2(set, PORTRAIT_SPRITE_BASE + i, PORTRAIT_X, portraitY, 1))
            {
                portraitWidth = sprite->GetWidth();
                AddPortraitIcons(sprite, child, i);
            }
        }
        char number[32];
        std::snprintf(number, sizeof(number), " %d", child->GetAge(year));
        // Converted at once, because the same char buffer is used again for the number of
        // children.
        const std::u16string age = Widen(number);
        std::snprintf(number, sizeof(number), " %u",
                      static_cast<unsigned>(ChildrenCount(childrenToCreate, child->GetId())));
        const std::u16string count = Widen(number);
        const struct
        {
            const char* key;
            std::u16string value;
        } lines[3] = {
            {"LOCALTEXT_CMPGNEND_RULERS_CHILD_AGE", age},
            {"LOCALTEXT_CMPGNEND_RULERS_CHILD_MARRIED_STATUS", MarriedText(married, child->GetId())},
            {"LOCALTEXT_CMPGNEND_RULERS_CHILD_NUM_CHILDREN", count}};
        // Without a picture portraitWidth is still 0, and the lines start LABEL_GAP right of the
        // portrait's place.
        const int x = PORTRAIT_X + portraitWidth + LABEL_GAP;
        int y = portraitY;
        for (int line = 0; line < 3; ++line, y += LINE_STEP)
        {
            // Each child owns six ids, a label and a value for each of three lines: for the second
            // child (i = 1) the last line has label 100 + 6 + 4 = 110 and value 111.
            const int id = LABEL_BLOCK_BASE + 6 * i + 2 * line;
            const std::u16string label = KeyText(lines[line].key);
            NewTextBlock(id, 0, label.c_str(), CPt2i(x, y));
            NewTextBlock(id + 1, 0, lines[line].value.c_str(), CPt2i(x + VALUE_OFFSET, y));
        }
        ++i;
    }
}
