// Saved-game slot descriptions (CSavedGameSlotInfo): a refused record leaves the slot reset; a slot
// that read writes back to bytes that read to the same slot.
#include "FuzzSupport.h"

#include "shell/SavedGameSlotInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto prepare = [](CSavedGameSlotInfo& slot) {
        slot.m_SlotName = CMyString("before");
        slot.m_SaveDate = CMyString("01/02/03");
    };
    fuzz::CheckRecord<CSavedGameSlotInfo>(data, size, fuzz::EOnFailure::Cleared, prepare);
    return 0;
}
