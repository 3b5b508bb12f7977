// Text blocks: the render objects that show a wide text in a font.
//
// A text block's x, y are the top-left corner of the text (relative to the sprite when the block
// belongs to a sprite); its width is the wrap and centring width (0 = no wrapping) and its height the
// block's height (used to size tooltips). Scenes and dialogs keep their blocks in an id map
// (CTextBlockMap); some screens keep owning lists (CTextBlockList). Reading the localised text file
// and drawing the glyphs are the text manager's and the font engine's work.
#pragma once

#include "engine/DDRenderObject.h"

#include <cstddef>
#include <map>
#include <string>
#include <vector>

// Alignments of CTextBlock::m_nAlignment.
constexpr int32_t TEXTBLOCK_ALIGN_LEFT = 0;
constexpr int32_t TEXTBLOCK_ALIGN_CENTRE = 1;
constexpr int32_t TEXTBLOCK_ALIGN_RIGHT = 2;

class CTextBlock : public CDDRenderObject
{
public:
    // Render-object defaults plus flag DDRO_TEXT, font -1, left alignment, no text, no tag.
    CTextBlock();
    ~CTextBlock() override = default;

    CTextBlock(const CTextBlock&) = default;
    CTextBlock& operator=(const CTextBlock&) = default;

    // Back to the state after construction.
    void Reset();

    // Replaces the text with a copy (null: no text).
    void SetText(const char16_t* text);
    void SetText(const std::u16string& text);
    // Replaces the text with the Windows-1252 text converted to UTF-16 (null: no text).
    void SetTextAnsi(const char* text);
    const std::u16string& GetText() const { return m_Text; }
    // Characters in the text; 0 without text.
    int GetTextLength() const { return static_cast<int>(m_Text.size()); }

    // The entry name of the localised text file, without its prefix.
    void SetTag(const char16_t* tag);
    const std::u16string& GetTag() const { return m_Tag; }

    // Reset, then copies alignment, font, tag, text, flags, height, width, id, x, y and z from the other
    // block; the opacity stays 1.0.
    void CopyFrom(const CTextBlock& other);

    int32_t m_nFont = -1;
    int32_t m_nAlignment = TEXTBLOCK_ALIGN_LEFT;

private:
    std::u16string m_Text;
    std::u16string m_Tag;
};

// Text blocks by id, iterated in ascending id order. The map does not own its blocks: the owner decides
// with DeleteAll whether they are deleted, and the destructor deletes nothing.
class CTextBlockMap
{
public:
    CTextBlockMap() = default;
    ~CTextBlockMap() = default;

    CTextBlockMap(const CTextBlockMap&) = delete;
    CTextBlockMap& operator=(const CTextBlockMap&) = delete;

    // Keys the block by its id. When another block already holds that id it is taken out of the map
    // and returned, so that its owner can delete it; otherwise null. Adding a block that is already in
    // the map under its id returns null and changes nothing.
    [[nodiscard]] CTextBlock* Add(CTextBlock* block);
    CTextBlock* Find(int id) const;
    // Takes the block out of the map without deleting it; null when absent.
    CTextBlock* Remove(int id);
    // Empties the map, deleting the blocks when the flag is set.
    void DeleteAll(bool deleteBlocks);

    int GetCount() const { return static_cast<int>(m_Blocks.size()); }
    std::map<int, CTextBlock*>::const_iterator begin() const { return m_Blocks.begin(); }
    std::map<int, CTextBlock*>::const_iterator end() const { return m_Blocks.end(); }

private:
    std::map<int, CTextBlock*> m_Blocks;
};

// An ordered list of text blocks that owns them.
class CTextBlockList
{
public:
    CTextBlockList() = default;
    virtual ~CTextBlockList();

    CTextBlockList(const CTextBlockList&) = delete;
    CTextBlockList& operator=(const CTextBlockList&) = delete;

    void Add(CTextBlock* block);
    int GetCount() const { return static_cast<int>(m_Blocks.size()); }
    CTextBlock* GetAt(int index) const { return m_Blocks[static_cast<size_t>(index)]; }
    std::vector<CTextBlock*>::const_iterator begin() const { return m_Blocks.begin(); }
    std::vector<CTextBlock*>::const_iterator end() const { return m_Blocks.end(); }

private:
    std::vector<CTextBlock*> m_Blocks;
};
