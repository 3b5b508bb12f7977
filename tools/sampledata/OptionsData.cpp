/*
 * Writes the shell's default files and one ready-made saved game under the file names the game
 * itself uses. The options, the profile list and the saved game are first offered to
 * KeepPlayerFile, and a kept file counts as success. Each writer stops at its first failure and
 * describes it in `error`, leaving the files written before it in place. The saved game is a pair,
 * a campaign and its slot description, and both come from the same campaign list, so the ids and
 * names in the description match the saved campaign.
 */
#include "OptionsData.h"

#include "PlayerFiles.h"

#include "CampaignSampleData.h"

#include "base/MyFile.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignDataList.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "shell/SavedGameSlotInfo.h"
#include "shell/GameProfileList.h"
#include "shell/OptionsInfo.h"
#include "shell/filedefs.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace
{

const char INPUT_PARAMS_TEXT[] = "% Input parameters: ten integers, one per line.\r\n"
                                 "% Lines beginning with '%' or a blank are skipped.\r\n"
                                 "0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n";
// A plain ASCII text as the slot description's wide texts hold it.
std::u16string Wide(const std::string& text)
{
    // Each char is widened by itself without decoding, which is right for ASCII only: where char
    // is signed, the byte 0xE9 would become 0xFFE9.
    return std::u16string(text.begin(), text.end());
}
} // namespace

bool WriteOptionsSampleData(std::string& error)
{
    // The player's options and profiles stay as the player left them.
    COptionsInfo options;
    // KeepPlayerFile has to come first, since && then skips the save for a file that is kept.
    if (!KeepPlayerFile(COptionsInfo::FILE_NAME) && !options.Save(COptionsInfo::FILE_NAME))
    {
        error = std::string("cannot write ") + COptionsInfo::FILE_NAME;
        return false;
    }

    CGameProfileList profiles;
    profiles.MakeDefault();
    if (!KeepPlayerFile(FILE_GetFileName(CGameProfileList::FILE_ID)) && !profiles.Save())
    {
        error = std::string("cannot write ") + FILE_GetFileName(CGameProfileList::FILE_ID);
        return false;
    }

    CMyFile file;
    // The first step that fails skips the rest, and a failed Close counts as a failed write. This
    // file is not offered to KeepPlayerFile, so each run writes it anew.
    if (!FILE_OpenById(file, FILEID_INPUT_PARAMS, "swb") ||
        !file.Write(INPUT_PARAMS_TEXT, static_cast<uint32_t>(std::strlen(INPUT_PARAMS_TEXT))) ||
        !file.Close())
    {
        file.Discard();
        error = std::string("cannot write ") + FILE_GetFileName(FILEID_INPUT_PARAMS);
        return false;
    }
    return true;
}

bool WriteCourtSavedGame(std::string& error)
{
    const int campaignFile = CSavedGameSlotInfo::GetSavedCampaignFileId(COURT_SAVED_GAME_PROFILE, COURT_SAVED_GAME_SLOT);
    const int infoFile = CSavedGameSlotInfo::GetSlotInfoFileId(COURT_SAVED_GAME_PROFILE, COURT_SAVED_GAME_SLOT);
    // One kept file is enough to leave the slot alone, because a new description beside an older
    // campaign would describe the wrong game.
    if (KeepPlayerFile(FILE_GetFileName(campaignFile)) || KeepPlayerFile(FILE_GetFileName(infoFile)))
        return true;

    // The campaign as it reads back from its own bytes, as the master list holds it.
    CCampaignDataList list;
    if (!BuildSampleCampaignAsRead(SAMPLE_COURT_CAMPAIGN, list, error))
        return false;
    CCampaignData* pCampaign = list.GetCampaign(SAMPLE_COURT_CAMPAIGN);
    if (!pCampaign)
    {
        error = "the court campaign is not in its list";
        return false;
    }
    CMyFile out;
    if (!FILE_OpenById(out, campaignFile, "swb") || !list.Write(out) || !out.Close())
    {
        out.Discard();
        error = std::string("cannot write ") + FILE_GetFileName(campaignFile);
        return false;
    }

    // The slot's description as the save dialog writes it, with a fixed save time.
    CSavedGameSlotInfo description;
    description.m_SlotName.Assign("The Court (sample)");
    description.m_SaveDate.Assign("01/01/26");
    description.m_SaveTime.Assign("12:00:00");
    const CNation* pNation = pCampaign->GetNations().FindById(pCampaign->GetPlayerNationId());
    CPerson* pRuler = pNation ? pNation->GetRuler() : nullptr;
    if (!pNation || !pRuler)
    {
        error = "the court campaign has no player's nation with a ruler";
        return false;
    }
    char text[600];
    // The number is padded to three digits, so flag 7 gives NationFlag007Mini.bmp.
    std::snprintf(text, sizeof text, "images\\cmn\\nationflags\\cmn_btn_NationFlag%.3dMini.bmp", pNation->m_nFlagNumber);
    description.m_FlagImage.Assign(text);
    std::string portrait = pRuler->GetPortraitFile(true) ? pRuler->GetPortraitFile(true) : "";
    // Cuts the four characters of the extension so that "Mini.bmp" can take their place:
    // "king.bmp" becomes "kingMini.bmp". The size test keeps a shorter or empty name from wrapping
    // the unsigned subtraction.
    portrait.resize(portrait.size() >= 4 ? portrait.size() - 4 : 0);
    description.m_PortraitImage.Assign((portrait + "Mini.bmp").c_str());
    // The short name the game shows for him (CPerson::GetShortName through the game's name look-up, which
    // gives the known-as name): the generator has no look-up, where the short name would read "Unknown".
    const char* knownAs = pRuler->GetKnownAsName() ? pRuler->GetKnownAsName() : "";
    description.m_RulerName.Assign(Wide(CPerson::CutShortName(std::string(knownAs))).c_str());
    description.m_nRulerId = pRuler->GetId();
    const int32_t year = pCampaign->GetDate().GetYear();
    // Years before zero are negative, so -50 reads "BC 50, January" and 117 reads "AD 117,
    // January". The month is fixed text and does not come from the campaign's date.
    std::snprintf(text, sizeof text, "%s %d, January", year < 0 ? "BC" : "AD", year < 0 ? -year : year);
    description.m_CampaignDate.Assign(Wide(text).c_str());
    description.m_NationName.Assign(Wide(pNation->GetName() ? pNation->GetName() : "").c_str());
    description.m_nColorIndex = pNation->m_nColour;
    description.m_nNationId = pNation->GetId();
    if (!description.SaveById(infoFile))
    {
        error = std::string("cannot write ") + FILE_GetFileName(infoFile);
        return false;
    }
    return true;
}
