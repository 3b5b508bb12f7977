// The UTF-16 localised text file (CLocalTextManager): the file is read into a manager of a few
// blocks; every block read keeps the documented limits and is looked up by its index and tag.
#include "FuzzSupport.h"

#include "base/StrToIntMap.h"
#include "engine/LocalTextManager.h"
#include "engine/TextBlock.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const char* const fonts[] = {"Arial12", "Times14", "Big"};
    std::string path = fuzz::WriteTempFile("texts.txt", data, size);
    const int capacity = 64;
    CLocalTextManager manager(capacity);
    for (int i = 0; i < 3; ++i)
        manager.RegisterFontName(fonts[i], i);
    CStrToIntMap tags;
    tags.Set("LUID_TITLE", 1);
    manager.SetTagMap(&tags);
    manager.GetTextBlock(capacity - 1)->SetText(u"kept");

    FUZZ_CHECK(manager.Read(path.c_str(), 2)); // a file that opens always reads
    FUZZ_CHECK(manager.GetTextBlock(0)->GetTextLength() == 0);
    FUZZ_CHECK(manager.GetTextBlock(1)->GetTextLength() == 0);
    for (int i = 0; i < capacity; ++i)
    {
        CTextBlock* block = manager.GetTextBlock(i);
        FUZZ_CHECK(block != nullptr);
        FUZZ_CHECK(block->GetTextLength() <= TEXTFILE_MAX_TEXT_CHARS);
        FUZZ_CHECK(block->m_nFont >= -1 && block->m_nFont < 3);
        FUZZ_CHECK(block->m_nAlignment >= 0 && block->m_nAlignment <= 2);
        FUZZ_CHECK(block->GetText().find(u"LUID_") == std::u16string::npos);
        CTextBlock copy;
        copy.CopyFrom(*block);
        FUZZ_CHECK(copy.GetText() == block->GetText());
    }
    FUZZ_CHECK(manager.GetTextBlockByTag("LUID_TITLE") == manager.GetTextBlock(1));

    // The same units through the in-memory reader give the same blocks.
    // Little-endian units; an odd last byte is a unit of its own.
    std::u16string units((size + 1) / 2, u'\0');
    for (size_t i = 0; i < size; ++i)
        units[i / 2] = static_cast<char16_t>(units[i / 2] | (data[i] << (8 * (i % 2))));
    CLocalTextManager again(capacity);
    for (int i = 0; i < 3; ++i)
        again.RegisterFontName(fonts[i], i);
    again.ReadUnits(units, 2);
    for (int i = 0; i < capacity - 1; ++i)
        FUZZ_CHECK(again.GetTextBlock(i)->GetText() == manager.GetTextBlock(i)->GetText());
    return 0;
}
