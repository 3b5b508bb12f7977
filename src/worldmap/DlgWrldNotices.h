// The world map's notices of the end of turn in their least form: a small notice on the background of
// file id 3719 at (213, 171), its text at (50, 50), closing on a click or a key.
//   CDlgStrongestNation  the yearly ranking of the three strongest nations by the year's criterion;
//   CDlgDeclarationOfWar a computer nation has declared war on the player's nation.
// Their pictures (flags, portraits) come with the nation notices of the world map.
#pragma once

#include "shell/DDDlgNotice.h"

#include <cstdint>
#include <string>
#include <vector>

class CNationList;

// A least-form world notice of the given text.
class CDlgWrldTextNotice : public CDDDlgNotice
{
public:
    explicit CDlgWrldTextNotice(const std::u16string& text);
};

class CDlgStrongestNation : public CDlgWrldTextNotice
{
public:
    // nCriterion: CCampaignTurn::RANKING_*; ranking: nation ids, strongest first (the names are read
    // from the list; a nation no longer there shows its id).
    CDlgStrongestNation(int32_t nCriterion, const std::vector<int32_t>& ranking, const CNationList& nations);
    // "The strongest nations (military):\n1. A\n2. B\n3. C"
    static std::u16string BuildText(int32_t nCriterion, const std::vector<int32_t>& ranking, const CNationList& nations);
    int32_t GetCriterion() const { return m_nCriterion; }
    const std::vector<int32_t>& GetRanking() const { return m_Ranking; }

private:
    int32_t m_nCriterion = 0;
    std::vector<int32_t> m_Ranking;
};

class CDlgDeclarationOfWar : public CDlgWrldTextNotice
{
public:
    CDlgDeclarationOfWar(int32_t nNationId, const CNationList& nations);
    int32_t GetNationId() const { return m_nNationId; }

private:
    int32_t m_nNationId = -1;
};
