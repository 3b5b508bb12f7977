// What a person says when the player talks to him: complaints, questions, advice and strategy hints,
// chosen as localised text keys and answered as text block indexes.
#include "people/Person.h"

int32_t CPerson::GetTalkComplaintText(int32_t nComplaintFlags)
{
    (void)nComplaintFlags;
    return 0;
}

int32_t CPerson::GetTalkQuestionText(int32_t nFlags, int32_t nKind)
{
    (void)nFlags;
    (void)nKind;
    return 0;
}

int32_t CPerson::GetTalkAdviceText(int32_t nFlags, int32_t nKind)
{
    (void)nFlags;
    (void)nKind;
    return 0;
}

int32_t CPerson::GetTalkStrategyText(int32_t nHint)
{
    (void)nHint;
    return 0;
}

int32_t CPerson::GetMainComplaint(int32_t nFlags)
{
    (void)nFlags;
    return 0;
}

int32_t CPerson::PickWarningBit(int32_t nFlags, int32_t nKind) const
{
    (void)nFlags;
    (void)nKind;
    return 0;
}

const char* CPerson::GetTalkComplaintKey(int32_t nComplaintFlags)
{
    (void)nComplaintFlags;
    return "";
}

std::string CPerson::GetTalkQuestionKey(int32_t nFlags, int32_t nKind)
{
    (void)nFlags;
    (void)nKind;
    return std::string();
}

const char* CPerson::GetTalkAdviceKey(int32_t nFlags, int32_t nKind)
{
    (void)nFlags;
    (void)nKind;
    return "";
}

const char* CPerson::GetTalkStrategyKey(int32_t nHint)
{
    (void)nHint;
    return "";
}
