// The palace's map panel over sample campaign 0: the mapping of world points, the overlays, the
// information boxes, the remembered dead ruler, the drops of persons on cities and the card of a
// portrait; and over the court campaign: its city between two nations and its dead ruler.
#include "PalaceFixture.h"

#include "base/MyImage.h"
#include "base/StrToIntMap.h"
#include "campaign/WorldArmy.h"
#include "campaign/WrldInfluenceMap.h"
#include "campaign/WorldArmyList.h"
#include "campaign/WorldMapData.h"
#include "engine/DDImageSet.h"
#include "engine/LocalTextManager.h"
#include "palace/PalaceLookups.h"
#include "palace/MessageWithOptionsForTransferring.h"
#include "people/Person.h"
#include "people/PersonList.h"
#include "shell/DDDlgConfirm.h"
#include "shell/DDDlgNotice.h"
#include "shell/ModeFactory.h"
#include "shell/gamedefs.h"
#include "ui/Texts.h"

#include "support/DialogPicture.h"
#include "support/Golden.h"

#include <set>
#include <string>

using namespace PalaceIds;

using PalaceMapPanelTest = PalaceTest;

TEST_F(PalaceMapPanelTest, WorldPointsMapOntoTheMapRectangle)
{
    std::unique_ptr<CPalace> palace = Palace();
    // The test world lends no picture size: the grids' 8640 x 2505 units.
    struct SCase
    {
        CPt2i world, panel;
    };
    for (const SCase& c : {SCase{{0, 0}, {44, 26}}, SCase{{8640, 2505}, {977, 297}}, SCase{{4320, 1252}, {510, 161}},
                           SCase{{9, 9}, {44, 26}}, SCase{{10, 10}, {45, 27}}, SCase{{-1, -1}, {43, 25}}})
    {
        const CPt2i got = palace->GetMapPanel().WorldToMapPanel(c.world);
        EXPECT_EQ(got.x, c.panel.x) << c.world.x;
        EXPECT_EQ(got.y, c.panel.y) << c.world.y;
    }
}

TEST_F(PalaceMapPanelTest, TheTreatyViewSwitchesTheNationViewOffAndBack)
{
    std::unique_ptr<CPalace> palace = Palace();
    Press(*palace, On(palace->GetSprite(TAB_PERSONNEL)));
    const CPt2i nation = On(palace->GetSprite(OVERLAY_NATION));
    const CPt2i treaty = On(palace->GetSprite(OVERLAY_TREATY));
    const CPt2i trade = On(palace->GetSprite(OVERLAY_TRADE));
    const auto shown = [&](int layer) { const CDDSprite* s = palace->GetSprite(layer); return s && !s->IsHidden(); };
    Press(*palace, nation);
    EXPECT_TRUE(shown(LAYER_NATION));
    Press(*palace, trade);
    EXPECT_TRUE(shown(LAYER_TRADE));
    Press(*palace, treaty);
    EXPECT_EQ(palace->GetSprite(OVERLAY_NATION)->GetCol(), 0);
    EXPECT_EQ(palace->GetSprite(OVERLAY_TREATY)->GetCol(), 1);
    EXPECT_FALSE(shown(LAYER_NATION));
    EXPECT_TRUE(shown(LAYER_TREATY));
    EXPECT_TRUE(shown(LAYER_TRADE)) << "the trade routes are another layer";
    Press(*palace, nation);
    EXPECT_TRUE(shown(LAYER_NATION));
    EXPECT_FALSE(shown(LAYER_TREATY));
    Press(*palace, nation);
    EXPECT_FALSE(shown(LAYER_NATION));
    // The layers sit over the map rectangle, translucent but for the routes.
    const CDDSprite* layer = palace->GetSprite(LAYER_NATION);
    EXPECT_EQ(layer->GetX(), CPalaceMapPanel::MAP_LEFT);
    EXPECT_EQ(layer->GetY(), CPalaceMapPanel::MAP_TOP);
    EXPECT_FLOAT_EQ(layer->GetOpacity(), 0.4f);
    // Hidden with the panel.
    Press(*palace, On(palace->GetSprite(TAB_NATION_INFO)));
    EXPECT_FALSE(shown(LAYER_TREATY));
    EXPECT_FALSE(shown(LAYER_TRADE));
}

TEST_F(PalaceMapPanelTest, EachViewShowsItsBoxAndTwoSelectedArmiesHideTheArmyBox)
{
    std::unique_ptr<CPalace> palace = Palace();
    Press(*palace, On(palace->GetSprite(TAB_PERSONNEL)));
    CCastle* city = ProvincialCity();
    ASSERT_NE(city, nullptr);
    const auto shown = [&](int id) { const CDDSprite* s = palace->GetSprite(id); return s && !s->IsHidden(); };
    Press(*palace, On(palace->GetSprite(CITY_MARKERS.Encode(city->GetId()))));
    EXPECT_TRUE(shown(INFO_BOX)) << "the nation's box";
    EXPECT_TRUE(shown(360661));
    EXPECT_EQ(palace->GetTextBlock(56613)->GetText(), UI_NationName(m_Nations[0]));
    EXPECT_TRUE(shown(361165 + m_Nations[0]->GetId())) << "its flag";
    {
        // The flag stands left of the title and the rows, over the ruler's portrait.
        const CDDSprite* flag = palace->GetSprite(361165 + m_Nations[0]->GetId());
        EXPECT_GE(palace->GetTextBlock(56613)->GetPos().x, flag->GetX() + flag->GetWidth());
        EXPECT_GE(palace->GetSprite(360661)->GetX(), flag->GetX() + flag->GetWidth());
        const CDDSprite* ruler = palace->GetSprite(53548);
        ASSERT_NE(ruler, nullptr);
        EXPECT_EQ(ruler->GetY(), 180 + flag->GetHeight());
    }
    Press(*palace, On(palace->GetSprite(VIEW_CITY)));
    EXPECT_TRUE(shown(362167)) << "the city's box";
    EXPECT_FALSE(shown(360661));
    EXPECT_FALSE(shown(361165 + m_Nations[0]->GetId()));
    EXPECT_TRUE(shown(362171 + city->GetId())) << "the owner's flag";
    EXPECT_EQ(palace->GetTextBlock(56617)->GetText(), UI_CityName(city));

    Press(*palace, On(palace->GetSprite(VIEW_ARMIES)));
    CWorldArmyList& armies = m_pCampaign->GetWorldArmies();
    ASSERT_GE(armies.GetCount(), 2);
    palace->m_nArmyViewCityId = -1;
    palace->m_SelectedArmies = {armies.GetAt(1)->m_nId};
    palace->GetMapPanel().ShowMapPanel(true);
    EXPECT_TRUE(shown(INFO_BOX));
    EXPECT_TRUE(shown(364178)) << "one army: its box";
    palace->m_SelectedArmies.push_back(armies.GetAt(2)->m_nId);
    palace->GetMapPanel().ShowMapPanel(true);
    EXPECT_FALSE(shown(INFO_BOX));
    EXPECT_FALSE(shown(364178)) << "two armies: no box";
    // Both markers pressed.
    EXPECT_EQ(palace->GetSprite(ARMY_MARKERS.Encode(0))->GetCol(), 1);
    EXPECT_EQ(palace->GetSprite(ARMY_MARKERS.Encode(1))->GetCol(), 1);
}

TEST_F(PalaceMapPanelTest, TheLastNationWhoseRulerDiedIsRemembered)
{
    {
        std::unique_ptr<CPalace> palace = Palace();
        EXPECT_EQ(palace->m_nMapPanelValue, 0);
    }
    CPerson* first = m_Nations[1]->GetRuler();
    CPerson* last = m_Nations[2]->GetRuler();
    first->SetAliveFlag(0);
    last->SetAliveFlag(0);
    std::unique_ptr<CPalace> palace = Palace();
    EXPECT_EQ(palace->m_nMapPanelValue, last->GetId());
}

namespace
{
// A person of the nation who can be given another post, based elsewhere than `notIn`; with `besides`,
// another one based where that one is.
CPerson* Movable(CCampaignData& campaign, int32_t nation, const CCastle* notIn, const CPerson* besides = nullptr)
{
    for (CPerson* person : campaign.GetPersons())
        if (person && person != besides && person->m_nNationId == nation && PALACE_IsTransferable(*person) &&
            person->GetBaseCity() != notIn && (!besides || person->GetBaseCity() == besides->GetBaseCity()))
            return person;
    return nullptr;
}
} // namespace

TEST_F(PalaceMapPanelTest, DroppedPersonsGetTheNoticeOrTheQuestionOfTheirCity)
{
    std::unique_ptr<CPalace> palace = Palace();
    const int32_t player = m_Nations[0]->GetId();
    CCastle* capital = m_Nations[0]->GetCapital();
    CCastle* provincial = ProvincialCity();
    CCastle* foreign = ForeignCity();
    ASSERT_TRUE(capital && provincial && foreign);
    CPerson* mover = Movable(*m_pCampaign, player, provincial);
    ASSERT_NE(mover, nullptr);
    CPerson* other = Movable(*m_pCampaign, player, provincial, mover);
    ASSERT_NE(other, nullptr);
    CPerson* ruler = m_Nations[0]->GetRuler();
    CCastle* elsewhere = nullptr; // a city of the player where neither is based
    for (CCastle* city : m_pCampaign->GetCastles())
        if (city && city->GetOwnerNation() == m_Nations[0] && city != mover->GetBaseCity() && city != other->GetBaseCity())
            elsewhere = city;
    ASSERT_NE(elsewhere, nullptr);

    using R = EPalaceDropResult;
    struct SCase
    {
        const char* what;
        CCastle* city;
        std::vector<CPerson*> selected;
        CPerson* dragged;
        R result;
        int text;
    };
    const SCase cases[] = {
        {"no city", nullptr, {mover}, mover, R::Nothing, 0},
        {"a foreign city", foreign, {mover}, mover, R::Notice, 20635},
        {"his own base city", mover->GetBaseCity(), {mover}, mover, R::Notice, 21165},
        {"the ruler", provincial, {ruler}, ruler, R::Notice, 20753},
        {"one person", provincial, {mover}, mover, R::PostQuestion, 21646},
        {"several", elsewhere, {mover, other}, mover, R::ConfirmMoveAll, 21166},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const SPalaceDropOffer offer = PALACE_DecideDrop(c.city, player, c.selected, c.dragged);
        EXPECT_EQ(offer.eResult, c.result);
        EXPECT_EQ(offer.nTextId, c.text);
    }

    // A provincial city offers governor and officer only; the capital every post, the held ones disabled.
    const SPalaceDropOffer one = PALACE_DecideDrop(provincial, player, {mover}, mover);
    ASSERT_EQ(one.vOptions.size(), 2u);
    EXPECT_EQ(one.vOptions[0].nTextId, 21130);
    EXPECT_EQ(one.vOptions[0].bDisabled, provincial->GetGovernor() != nullptr);
    EXPECT_EQ(one.vOptions[1].nTextId, 21134);
    EXPECT_FALSE(one.vOptions[1].bDisabled);
    EXPECT_EQ(one.pPerson, mover);
    const std::vector<SPalacePostOption> posts = PALACE_PostOptions(*capital, m_Nations[0]);
    ASSERT_EQ(posts.size(), 7u);
    const int texts[] = {21130, 21134, 21139, 21138, 21137, 21136, 21135};
    for (size_t i = 0; i < posts.size(); ++i)
    {
        EXPECT_EQ(posts[i].nOption, static_cast<int>(i) + 1);
        EXPECT_EQ(posts[i].nTextId, texts[i]);
    }
    EXPECT_EQ(posts[2].bDisabled, m_Nations[0]->GetPrimeMinister() != nullptr);
    EXPECT_EQ(posts[6].bDisabled, m_Nations[0]->GetBodyguard() != nullptr);
}

TEST_F(PalaceMapPanelTest, TheDropOpensItsDialogThroughThePalace)
{
    std::unique_ptr<CPalace> palace = Palace();
    Press(*palace, On(palace->GetSprite(TAB_PERSONNEL)));
    const int32_t player = m_Nations[0]->GetId();
    CCastle* provincial = ProvincialCity();
    CPerson* mover = Movable(*m_pCampaign, player, provincial);
    ASSERT_TRUE(provincial && mover);
    palace->m_ListedPersons = {mover};
    palace->m_SelectedRows = {0};
    // His row's portrait is being dragged.
    CDDSprite* dragged = palace->NewSprite2(palace->GetImageSet(0x25003), 55550 + mover->GetId(), 10, 400, 3000);
    ASSERT_NE(dragged, nullptr);
    palace->m_pDraggedPersonSprite = dragged;

    // The palace asks with the transfer question, its tag the question's.
    palace->GetMapPanel().DropPersonsOnCity(provincial);
    EXPECT_EQ(palace->m_LastDropOffer.eResult, EPalaceDropResult::PostQuestion);
    EXPECT_EQ(palace->m_nSelectedCityId, provincial->GetId());
    Frame(*palace);
    const auto* question = dynamic_cast<CDDDlgMessageWithOptionsForTransferring*>(palace->GetChild());
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->GetTag(), PalaceTransferTexts::QUESTION_TAG);
    delete palace->SetChild(nullptr);

    int asked = 0;
    palace->m_MakeTransferQuestion = [&](const SPalaceDropOffer& offer, CCastle& city)
    {
        ++asked;
        EXPECT_EQ(&city, provincial);
        EXPECT_EQ(offer.pPerson, mover);
        auto dialog = std::make_unique<CDDDialog>(DDDLG_TYPE_MESSAGE_WITH_OPTIONS);
        dialog->SetTag(PalaceTransferTexts::QUESTION_TAG);
        return dialog;
    };
    palace->m_pDraggedPersonSprite = dragged;
    palace->GetMapPanel().DropPersonsOnCity(provincial);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(palace->m_pDraggedPersonSprite, dragged) << "the drag stays while the question is open";
    Frame(*palace);
    ASSERT_NE(palace->GetChild(), nullptr);
    EXPECT_EQ(palace->GetChild()->GetTag(), 21129);
    delete palace->SetChild(nullptr);

    // A foreign city: the notice, and the drag ends.
    palace->GetMapPanel().DropPersonsOnCity(ForeignCity());
    Frame(*palace);
    EXPECT_NE(dynamic_cast<CDDDlgNotice*>(palace->GetChild()), nullptr);
    EXPECT_EQ(palace->m_pDraggedPersonSprite, nullptr);
    EXPECT_TRUE(dragged->IsHidden());
    delete palace->SetChild(nullptr);

    // Two rows: the confirmation, tagged with its text, and the persons kept for the answer.
    CPerson* other = Movable(*m_pCampaign, player, provincial, mover);
    ASSERT_NE(other, nullptr);
    CCastle* elsewhere = nullptr;
    for (CCastle* city : m_pCampaign->GetCastles())
        if (city && city->GetOwnerNation() == m_Nations[0] && city != mover->GetBaseCity() && city != other->GetBaseCity())
            elsewhere = city;
    ASSERT_NE(elsewhere, nullptr);
    palace->m_ListedPersons = {mover, other};
    palace->m_SelectedRows = {0, 1};
    palace->GetMapPanel().DropPersonsOnCity(elsewhere);
    Frame(*palace);
    ASSERT_NE(dynamic_cast<CDDDlgConfirm*>(palace->GetChild()), nullptr);
    EXPECT_EQ(palace->GetChild()->GetTag(), 21166);
    EXPECT_EQ(palace->m_PersonsToTransfer.size(), 2u);
}

TEST_F(PalaceMapPanelTest, ATranslucentArmyPagePortraitOpensTheCardWithoutRecruitment)
{
    std::vector<bool> recruit;
    CScreenRegistry& registry = GAME_GetScreenRegistry();
    registry.SetPersonCardMaker(
        [&](CWorldModeServices*, const SPersonCardRequest& request)
        {
            recruit.push_back(request.recruitAllowed);
            return std::make_unique<CDDDialog>(DDDLG_TYPE_PERSONNEL_INFO);
        });
    std::unique_ptr<CPalace> palace = Palace();
    Press(*palace, On(palace->GetSprite(TAB_ARMY)));
    ASSERT_EQ(palace->GetActiveTab(), TAB_ARMY);
    CCastle* capital = m_Nations[0]->GetCapital();
    CPerson* general = nullptr;
    for (CPerson* person : m_pCampaign->GetPersons())
        if (person && person->m_nNationId == m_Nations[0]->GetId() && person->GetBaseCity() == capital &&
            person->IsAlive() && person->GetAge() > 15)
            general = person;
    ASSERT_NE(general, nullptr);
    // A big portrait of the army page (its image set is the person's big portrait).
    CDDImageSet* set = palace->NewImageSet("images\\missing_portrait.bmp", 100043 + general->GetId(), 1, 1, false);
    CDDSprite* portrait = palace->NewSprite2(set, ARMY_PORTRAITS.Encode(5), 300, 400, 3000);
    ASSERT_NE(portrait, nullptr);
    Post(*palace, WM_RBUTTONDOWN, 0, On(portrait));
    portrait->SetOpacity(0.5f);
    portrait->SetTranslucent(true);
    delete palace->SetChild(nullptr);
    Post(*palace, WM_RBUTTONDOWN, 0, On(portrait));
    delete palace->SetChild(nullptr);
    GAME_RegisterMakers();
    EXPECT_EQ(recruit, (std::vector<bool>{true, false}));
}

namespace
{
bool SamePicture(const CMyImage& a, const CMyImage& b)
{
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight())
        return false;
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x)
            if (a.GetPixel(x, y) != b.GetPixel(x, y))
                return false;
    return true;
}

const CMyImage* PictureOf(const CDDSprite* sprite)
{
    return sprite && sprite->GetImageSet() ? sprite->GetImageSet()->GetImage() : nullptr;
}
} // namespace

// The generic (purple) markers are drawn in their owner's colour: each city's marker, each governor's
// flag marker and each army's marker differs from its generic picture, and two nations of different
// colours have different markers.
TEST_F(PalaceMapPanelTest, MarkersAreDrawnInTheirOwnersColours)
{
    std::unique_ptr<CPalace> palace = Palace();
    ASSERT_NE(m_Nations[0]->m_nColour, m_Nations[1]->m_nColour);
    const auto generic = [](const std::string& path)
    {
        CMyImage image;
        EXPECT_EQ(image.LoadBmp(path.c_str()), S_OK) << path;
        return image;
    };
    const CMyImage cityFlag = generic("images\\wrld\\dlgPalace_icon_CityNationFlagGeneric.bmp");
    const CMyImage armyMarker = generic("images\\wrld\\dlgPalace_btn_ArmySmallGeneric.bmp");
    const CMyImage* flags[2] = {nullptr, nullptr};
    int checkedCities = 0;
    for (CCastle* city : m_pCampaign->GetCastles())
    {
        if (!city || !city->GetOwnerNation())
            continue;
        SCOPED_TRACE(city->GetId());
        const std::string file =
            city->IsCapital() ? std::string("images\\wrld\\dlgPalace_btn_CityViewCapitalCityGeneric.bmp")
                              : "images\\wrld\\dlgPalace_btn_CityView" +
                                    PALACE_GetCivilizationName(city->GetCivilization()) + "Generic.bmp";
        const CMyImage* marker = PictureOf(palace->GetSprite(CITY_MARKERS.Encode(city->GetId())));
        ASSERT_NE(marker, nullptr);
        EXPECT_FALSE(SamePicture(*marker, generic(file)));
        const CMyImage* flag = PictureOf(palace->GetSprite(GOVERNOR_MARKERS.Encode(city->GetId())));
        ASSERT_NE(flag, nullptr);
        EXPECT_FALSE(SamePicture(*flag, cityFlag));
        for (int n = 0; n < 2; ++n)
            if (city->GetOwnerNation() == m_Nations[static_cast<size_t>(n)])
                flags[n] = flag;
        ++checkedCities;
    }
    EXPECT_GT(checkedCities, 0);
    ASSERT_TRUE(flags[0] && flags[1]);
    EXPECT_FALSE(SamePicture(*flags[0], *flags[1]));
    const CMyImage* armies[2] = {nullptr, nullptr};
    for (int i = 0; i < m_pCampaign->GetWorldArmies().GetCount(); ++i)
    {
        const CDDSprite* sprite = palace->GetSprite(ARMY_MARKERS.Encode(i));
        const CWorldArmy* army = m_pCampaign->GetWorldArmies().GetAt(i + 1);
        if (!sprite || !army)
            continue;
        EXPECT_FALSE(SamePicture(*PictureOf(sprite), armyMarker)) << i;
        for (int n = 0; n < 2; ++n)
            if (army->GetNation() == m_Nations[static_cast<size_t>(n)])
                armies[n] = PictureOf(sprite);
    }
    ASSERT_TRUE(armies[0] && armies[1]);
    EXPECT_FALSE(SamePicture(*armies[0], *armies[1]));
}

// The court campaign as the sample data gives it, with the influence map the world map reads from the game
// folder. The Hesperians' Karsa lies between the player's land and the Nisapuri's: its cells meet cells of
// both, and the nation view draws the Hesperians' colour against both other colours (their capital meets
// the player's land alone). The Nisapuri's ruler died before the campaign opens: the palace remembers him,
// and the Nisapuri's box shows his portrait, not dimmed.
TEST_F(PalaceMapPanelTest, TheCourtShowsACityBetweenTwoNationsAndRemembersItsDeadRuler)
{
    constexpr int32_t COURT = 15, HESPERON = 8, KARSA = 11, NISAPUR = 14;
    m_pWorld.reset();
    m_pCampaign.reset(CDDModeWrld::ReadCampaignFromFile(FILEID_CAMPAIGN_MASTER_LIST, COURT));
    ASSERT_NE(m_pCampaign, nullptr);
    m_pWorld = std::make_unique<CPalaceTestWorld>(m_pCampaign.get());
    {
        CWorldMapData data(*m_pCampaign, "");
        ASSERT_TRUE(data.InitInfMap()) << data.GetError();
        EXPECT_EQ(data.GetCounts().nCachesRead, 1) << "the game folder's cost tables";
    }
    const CWrldInfluenceMap& map = m_pCampaign->GetInfluenceMap();
    CCastleList& cities = m_pCampaign->GetCastles();
    const CNation* player = m_pCampaign->GetNations().FindById(m_pCampaign->GetPlayerNationId());
    const CNation* hesperians = cities.FindById(HESPERON)->GetOwnerNation();
    CNation* nisapuri = cities.FindById(NISAPUR)->GetOwnerNation();
    ASSERT_TRUE(player && hesperians && nisapuri);
    ASSERT_EQ(cities.FindById(KARSA)->GetOwnerNation(), hesperians);

    // The other nations whose cells meet the city's own (the four neighbours of each of its cells).
    const auto met = [&](int32_t nCityId)
    {
        std::set<int32_t> nations;
        for (int y = 0; y < map.GetRows(); ++y)
            for (int x = 0; x < map.GetColumns(); ++x)
            {
                const CCastle* owner = map.GetCityAt(CPt2i(x, y));
                if (!owner || owner->GetId() != nCityId)
                    continue;
                for (const CPt2i& n : {CPt2i(x + 1, y), CPt2i(x - 1, y), CPt2i(x, y + 1), CPt2i(x, y - 1)})
                    if (n.x >= 0 && n.y >= 0 && n.x < map.GetColumns() && n.y < map.GetRows())
                        if (const CCastle* other = map.GetCityAt(n);
                            other && other->GetOwnerNation() != owner->GetOwnerNation())
                            nations.insert(other->GetOwnerNationId());
            }
        return nations;
    };
    EXPECT_EQ(met(KARSA), (std::set<int32_t>{player->GetId(), nisapuri->GetId()}));
    EXPECT_EQ(met(HESPERON), (std::set<int32_t>{player->GetId()}));

    CPerson* dead = nisapuri->GetRuler();
    ASSERT_NE(dead, nullptr);
    EXPECT_FALSE(dead->IsAlive());
    std::unique_ptr<CPalace> palace = Palace();
    EXPECT_EQ(palace->m_nMapPanelValue, dead->GetId());
    Press(*palace, On(palace->GetSprite(TAB_PERSONNEL)));
    Press(*palace, On(palace->GetSprite(CITY_MARKERS.Encode(NISAPUR))));
    EXPECT_EQ(palace->m_nMapNationId, nisapuri->GetId());
    const CDDSprite* portrait = palace->GetSprite(53548);
    ASSERT_NE(portrait, nullptr);
    EXPECT_FALSE(portrait->IsHidden());
    EXPECT_EQ(portrait->GetUserValue(), dead->GetId());
    EXPECT_EQ(portrait->GetFlags() & DDRO_TRANSLUCENT, 0u);

    // The nation view: a border pixel (black) with the colours of two nations within two pixels of it.
    Press(*palace, On(palace->GetSprite(OVERLAY_NATION)));
    const CMyImage* layer = PictureOf(palace->GetSprite(LAYER_NATION));
    ASSERT_NE(layer, nullptr);
    const auto colour = [&](const CNation* n) { return m_pWorld->GetNationBaseColor(n->GetId()); };
    const auto touch = [&](const CNation* a, const CNation* b)
    {
        for (int y = 0; y < layer->GetHeight(); ++y)
            for (int x = 0; x < layer->GetWidth(); ++x)
            {
                if (layer->GetPixelRGB(x, y) != 0)
                    continue;
                bool seenA = false, seenB = false;
                for (int dy = -2; dy <= 2; ++dy)
                    for (int dx = -2; dx <= 2; ++dx)
                    {
                        const int px = x + dx, py = y + dy;
                        if (px < 0 || py < 0 || px >= layer->GetWidth() || py >= layer->GetHeight())
                            continue;
                        seenA = seenA || layer->GetPixelRGB(px, py) == colour(a);
                        seenB = seenB || layer->GetPixelRGB(px, py) == colour(b);
                    }
                if (seenA && seenB)
                    return true;
            }
        return false;
    };
    EXPECT_TRUE(touch(hesperians, player));
    EXPECT_TRUE(touch(hesperians, nisapuri)) << "only Karsa brings them together";
}

// The texts the palace asks for by number are its own: no keyed text of the catalogue stands on one of
// them (a keyed text there would be shown in its place).
TEST_F(PalaceMapPanelTest, NoKeyedTextStandsOnATextThePalaceAsksForByNumber)
{
    ASSERT_NE(g_pLocalTextManager, nullptr);
    const CStrToIntMap* keys = g_pLocalTextManager->GetTagMap() ? g_pLocalTextManager->GetTagMap() : g_pTextKeyMap;
    ASSERT_NE(keys, nullptr);
    std::set<int32_t> keyed;
    for (const auto& entry : *keys)
        keyed.insert(entry.second);
    // The view and layer buttons' and the four boxes' tooltips, the drops' notices and questions, the
    // posts offered, and the other pages'.
    const int numbered[] = {21117, 21118, 21119, 21120, 21121, 20429, 20430, 20456, 20457, 20458, 20459,
                            20460, 21272, 21273, 20462, 21274, 20464, 20465, 20243, 20635, 21165, 20753,
                            21166, 21646, 21129, 21130, 21134, 21135, 21136, 21137, 21138, 21139,
                            // the list pages' captions, headers, hint and notices; the services' notices
                            21298, 21423, 21631, 21632, 21634, 21671, 21672, 21673, 21688, 21714, 21715,
                            21716, 21717, 21733,
                            // the guests' services: tooltips, questions, choices and notices
                            20473, 20474, 20476, 20482, 20483, 20484, 20491, 20494, 20541, 20544, 20545,
                            20546, 20548, 20549, 20553, 20563, 20600, 20601, 21422, 21674, 21684,
                            // the diplomacy page's captions
                            20441, 20442, 20443, 20444, 20445, 20446, 20447, 20448, 20449, 20450, 20451,
                            // the army page's caption and notice
                            20089, 19985};
    for (int id : numbered)
    {
        EXPECT_EQ(keyed.count(id), 0u) << id;
        const std::u16string text = UI_GetTextOfIndex(id);
        EXPECT_FALSE(UI_IsUnknownText(text)) << id;
    }
    EXPECT_NE(UI_GetTextOfIndex(21646), UI_GetLocalText("LOCALTEXT_HELP_HOTKEY"));
    for (const char* moved : {"LOCALTEXT_CMN_TALK_C_REVENGE_FOR_FRIEND", "LOCALTEXT_CMN_TALK_Q_CASTLE_PEOPLE_NEED_FOOD",
                              "LOCALTEXT_ECLARATIONOFWARDLG_MAINMESSAGE", "LOCALTEXT_HELP_CITY_PG1_TEXT20",
                              "LOCALTEXT_OPTIONS_GAMEPLAY_TITLE", "LOCALTEXT_HELP_WRLD_PG1_TEXT22",
                              "LOCALTEXT_HELP_WRLD_PG2_TEXT03"})
        EXPECT_FALSE(UI_IsUnknownText(UI_GetLocalText(moved))) << moved;
}

// The palace with its map panel as drawn, the world prepared as the map prepares it: of a Roman capital,
// of a Mongolian one, with the trade routes of the player's nation (every market of the player and his
// trade partner finished) and with the nation view.
TEST_F(PalaceMapPanelTest, GoldenPicturesOfTheMapPanel)
{
    struct SCase
    {
        const char* golden;
        int civilisation; // of the capital; 0: as the campaign has it
        int overlay;      // pressed after the nation is chosen; 0: none
        bool hover;       // the pointer rests on a foreign city's marker past the delay
    };
    const SCase cases[] = {
        {"palace_map_rome.png", 0, 0, false},
        {"palace_map_mongolia.png", 7, 0, false},
        {"palace_map_trade_routes.png", 0, OVERLAY_TRADE, false},
        {"palace_map_nation_view.png", 0, OVERLAY_NATION, false},
        {"palace_map_hover_box.png", 0, 0, true},
    };
    ASSERT_TRUE(m_Nations[0]->HasTradeTreatyWith(m_Nations[1]));
    // The influence map's owners and paths as the game shows them: the world map sets up the map data
    // of the game folder when it opens the campaign (its move-cost tables read, nothing flooded or
    // written).
    {
        std::string why;
        SWorldMapDataCounts counts;
        ASSERT_TRUE(SetUpWorldMapData(*m_pCampaign, "", {}, &why, &counts)) << why;
        EXPECT_EQ(counts.nFloodCostsCalls, 0);
        EXPECT_EQ(counts.nFilesWritten, 0);
    }
    CCastle* capital = m_Nations[0]->GetCapital();
    CCastle* city = ProvincialCity();
    ASSERT_TRUE(capital && city);
    const int civilisation = capital->GetCivilization();
    for (CCastle* c : m_pCampaign->GetCastles())
        if (c && (c->GetOwnerNation() == m_Nations[0] || c->GetOwnerNation() == m_Nations[1]))
        {
            c->m_aBuildings[CCastle::SLOT_MARKET].m_nLevel = 100;
            c->m_aBuildings[CCastle::SLOT_MARKET].m_bUnderConstruction = 0;
        }
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.golden);
        capital->SetStoredCivilization(c.civilisation ? c.civilisation : civilisation);
        std::unique_ptr<CPalace> palace = Palace();
        ASSERT_NE(palace, nullptr);
        EXPECT_EQ(palace->GetCivilization(), c.civilisation ? c.civilisation : 1);
        Press(*palace, On(palace->GetSprite(TAB_PERSONNEL)));
        Press(*palace, On(palace->GetSprite(CITY_MARKERS.Encode(city->GetId()))));
        if (c.overlay)
            Press(*palace, On(palace->GetSprite(c.overlay)));
        if (c.hover)
        {
            const CDDSprite* marker = palace->GetSprite(CITY_MARKERS.Encode(ForeignCity()->GetId()));
            ASSERT_NE(marker, nullptr);
            MoveTo(*palace, CPt2i(marker->GetX() + CPalaceMapPanel::MARKER_HALF, marker->GetY() + CPalaceMapPanel::MARKER_HALF));
            Frame(*palace);
            Frame(*palace, 601);
            const CDDSprite* box = palace->GetSprite(HOVER_BOXES.Encode(ForeignCity()->GetId()));
            ASSERT_TRUE(box && !box->IsHidden());
        }
        else
        {
            MoveTo(*palace, CPt2i(1000, 20));
            Frame(*palace);
        }
        rt::ExpectMatchesGolden(rt::DrawDialogPicture(*palace), c.golden);
    }
}
