/*
 * Implements the text render object and its two containers. A block's pointer setters turn null
 * into an empty string, and CopyFrom rebuilds a block field by field on top of a Reset. The id map
 * hands displaced and removed blocks back to the caller, whereas the list deletes its blocks when
 * it is destroyed.
 */
#include "engine/TextBlock.h"

#include "base/TextConv.h"

CTextBlock::CTextBlock()
{
    m_dwFlags = DDRO_TEXT;
}

void CTextBlock::Reset()
{
    CDDRenderObject::Reset();
    m_dwFlags = DDRO_TEXT;
    m_nFont = -1;
    m_nAlignment = TEXTBLOCK_ALIGN_LEFT;
    m_Text.clear();
    m_Tag.clear();
}

void CTextBlock::SetText(const char16_t* text)
{
    if (text)
        m_Text.assign(text);
    else
        m_Text.clear();
}

void CTextBlock::SetText(const std::u16string& text)
{
    m_Text = text;
}

void CTextBlock::SetTextAnsi(const char* text)
{
    if (text)
        m_Text = WLIB_AnsiToWideString(text);
    else
        m_Text.clear();
}

void CTextBlock::SetTag(const char16_t* tag)
{
    if (tag)
        m_Tag.assign(tag);
    else
        m_Tag.clear();
}

void CTextBlock::CopyFrom(const CTextBlock& other)
{
    // Copying a block onto itself must stop here, because the Reset below would wipe the source
    // before it is read.
    if (&other == this)
        return;
    Reset();
    m_nAlignment = other.m_nAlignment;
    m_nFont = other.m_nFont;
    m_Tag = other.m_Tag;
    m_Text = other.m_Text;
    m_dwFlags = other.m_dwFlags;
    m_nHeight = other.m_nHeight;
    m_nWidth = other.m_nWidth;
    m_nID = other.m_nID;
    m_nX = other.m_nX;
    m_nY = other.m_nY;
    m_nZ = other.m_nZ;
}

// ---------------------------------------------------------------------------------------------------

CTextBlock* CTextBlockMap::Add(CTextBlock* block)
{
    if (!block)
        return nullptr;
    // emplace leaves an existing entry alone, so for a taken id `it` points at the present holder.
    auto [it, inserted] = m_Blocks.emplace(block->m_nID, block);
    if (inserted || it->second == block)
        return nullptr;
    CTextBlock* displaced = it->second;
    it->second = block;
    return displaced;
}

CTextBlock* CTextBlockMap::Find(int id) const
{
    auto it = m_Blocks.find(id);
    return it == m_Blocks.end() ? nullptr : it->second;
}

CTextBlock* CTextBlockMap::Remove(int id)
{
    auto it = m_Blocks.find(id);
    if (it == m_Blocks.end())
        return nullptr;
    CTextBlock* block = it->second;
    m_Blocks.erase(it);
    return block;
}

void CTextBlockMap::DeleteAll(bool deleteBlocks)
{
    std::map<int, CTextBlock*> blocks;
    // The member map is already empty when the blocks' destructors run, so none of them can be
    // found through it.
    blocks.swap(m_Blocks);
    if (deleteBlocks)
        for (auto& entry : blocks)
            delete entry.second;
}

CTextBlockList::~CTextBlockList()
{
    for (CTextBlock* block : m_Blocks)
        delete block;
}

void CTextBlockList::Add(CTextBlock* block)
{
    if (block)
        m_Blocks.push_back(block);
}
