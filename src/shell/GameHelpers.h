// The shell's shared game helpers (the GAME_ functions of gamedefs that are not start-up or main loop):
// names of nations, cities, persons and world events through the look-up text file, nation tags in
// texts, colour names, icon cells and text ids, the person card, the battle minimap file name and the
// two formulas of automatic battle resolution.
//
// The look-up text file "data\cmn\cmn_data_bgl_lookup.txt" (FILEID_BGL_LOOKUP) maps English names and
// event ids to indexes of the localised text blocks. It is plain text: the version ("1") on the first
// line, then the name sections (pairs of lines: an English key, the decimal text index) and the event
// message section with its eight sub-sections (pairs of lines: an event id, the text index). Lines end
// with LF or CRLF alike; a line keeps at most BGL_LOOKUP_MAX_LINE characters (the rest of a longer line
// is dropped); keys compare without regard to ASCII letter case. Every lookup reads the file anew.
//
// Failures give the documented failure results: "Unknown" for nations, persons and events, -1 for
// cities, also when the file is missing, cannot be read, is larger than BGL_LOOKUP_MAX_FILE_SIZE or has
// another version (logged).
#pragma once

#include "base/Pt2i.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CColorConversionDB;
class CMyImage;
class CCampaignShellServices;
class CCastleList;
class CDDDialog;
class CDDSprite;
class CMyFile;
class CNation;
class CPerson;

constexpr int BGL_LOOKUP_VERSION = 1;
constexpr size_t BGL_LOOKUP_MAX_LINE = 1025;
constexpr uint32_t BGL_LOOKUP_MAX_FILE_SIZE = 16u * 1024u * 1024u;
// The most characters one name part adds to a composed person name.
constexpr size_t GAME_PERSON_PART_MAX = 771;
// The text id of the word between a person's name and the base city ("of").
constexpr int GAME_TEXT_ID_OF_CITY = 20412;

enum EBglNameSection
{
    BGL_SECTION_NATION = 0,
    BGL_SECTION_CITY = 1,
    BGL_SECTION_PERSON = 2,
};

// The section lines, without their line ends.
extern const char* const BGL_NAME_SECTION_BEGIN[3];
extern const char* const BGL_NAME_SECTION_END[3];
extern const char* const BGL_EVENT_SECTION_BEGIN;
extern const char* const BGL_EVENT_KIND_BEGIN[8];
extern const char* const BGL_EVENT_KIND_END[8];

// The lines of one look-up file, read once and searched by the lookups.
class CBglLookupFile
{
public:
    // Splits the file's bytes into lines. False (logged) when the file is larger than
    // BGL_LOOKUP_MAX_FILE_SIZE or a read fails; the lines are then empty.
    bool Read(CMyFile& file);
    // Opens the look-up file of the game folder, reads it and closes it. False (logged) when it does
    // not open or cannot be read.
    bool ReadGameFile();
    void SetText(std::string_view text);

    // The version on the first line (0 when it is not a number or the file is empty).
    int GetVersion() const;
    bool HasKnownVersion() const { return GetVersion() == BGL_LOOKUP_VERSION; }
    // The text index of the first key of the section equal to the name (letter case ignored), or -1.
    // -1 also for an unknown version.
    int FindName(EBglNameSection section, const char* name) const;
    // The text index of the event's text of the kind 0..7, or -1.
    int FindEventText(int kind, int eventId) const;

    const std::vector<std::string>& GetLines() const { return m_Lines; }

private:
    std::vector<std::string> m_Lines;
};

// Decimal value of a line as atoi reads it (leading blanks, a sign, digits); out-of-range values are
// held to the int range, anything unreadable gives 0.
int GAME_ParseLookupNumber(std::string_view line);
// ASCII letter case ignored.
bool GAME_EqualNoCase(std::string_view a, std::string_view b);

// The text of a text block index: the block's text (empty when it has none); "Unknown" (logged) when
// there is no text manager or the index lies outside it.
std::u16string GAME_GetTextOfIndex(int index);

// --- names and texts through the look-up file
std::u16string GAME_GetNationText(const char* englishName);
int GAME_GetCityText(const char* englishName);
// Appends the display name to `out` (which the callers pass empty); see the person-name rules in
// docs/shell-lookup.md. `cities` may be null.
void GAME_GetPersonText(const char* name, const CPerson* person, const CCastleList* cities, std::u16string& out);
std::u16string GAME_GetEventTexts(int kind, int eventId);

// The same over a look-up file already read (the four functions above read the game's file first).
std::u16string GAME_GetNationText(const CBglLookupFile& file, const char* englishName);
int GAME_GetCityText(const CBglLookupFile& file, const char* englishName);
void GAME_GetPersonText(const CBglLookupFile& file, const char* name, const CPerson* person,
                        const CCastleList* cities, std::u16string& out);
std::u16string GAME_GetEventTexts(const CBglLookupFile& file, int kind, int eventId);

// Replaces the tokens "[NationNounSingular]", "[NationAdjectivePlural]" and "[NationAdjectiveSingular]"
// of the source by the nation's texts (each at most 512 characters). A token ends with, and includes,
// a blank, LF, CR, tab or ']'. The destination is cleared first and holds at most `capacity`
// characters. Without a nation the source is copied.
void GAME_ReplaceNationTags(std::u16string_view source, std::u16string& destination, size_t capacity,
                            const CNation* nation);

// --- colours, icons and text ids
const char* GAME_GetColorName(int colourIndex);
// Recolours a purple ("Generic") picture to a nation colour by the conversion "Purple to <colour name>"
// of the database (names compared without case). False, the picture unchanged, without that conversion.
bool GAME_RecolourFromPurple(CMyImage& image, const CColorConversionDB& conversions, int colourIndex);
int GAME_GetJobIconIndex(int32_t job);
int GAME_GetDivTypeIconIndex(int32_t divisionType, int grade);
int GAME_GetJobTextId(const CPerson* person, const CCastleList* cities);
int GAME_GetCivilizationTextId(int civilization);
int GAME_GetGameSettingTextId(int value);
int GAME_GetGameToggleTextId(int value);
int GAME_GetPlayerFlagTextId(int value);
int GAME_GetPlayerTypeTextId(int value);
inline int GAME_GetNoneId() { return -1; }

// --- the person card
// The font of the short name under the portrait.
constexpr int GAME_PERSON_CARD_FONT = 20;

// Image-set and sprite ids of the card's icons inside a dialog (family: ruler, spouse, child, other).
struct SPersonCardIds
{
    int starsSet = 0, starsSprite = 0;
    int jobSet = 0, jobSprite = 0;
    int divisionSet = 0, divisionSprite = 0;
    int statusSet = 0, statusSprite = 0;
    int familySet[4] = {};
    int familySprite[4] = {};
    // Where the icons sit relative to the portrait (the big card's places by default; the screens' mini
    // portraits give their own) and which the site wants.
    CPt2i starsAt{5, 53};
    CPt2i jobAt{46, 3};
    CPt2i familyAt{2, 2};
    CPt2i statusAt{0, 6};
    int statusZ = -2;
    CPt2i divisionAt{-8, 75};
    bool withStars = true;
    bool withJob = true;
    bool withFamily = true;
    bool withStatus = true;
    bool withDivision = true;
    bool divisionKeepHidden = false; // shown only when the site shows it (on hover)
};

// The ids of a card whose sheets are the sets c .. c + 7 and whose icons are the sprites d .. d + 7 (stars,
// job, division, status, ruler, spouse, child, other member), at the big card's places.
SPersonCardIds GAME_PersonCardIds(int iconSetBase, int iconSpriteBase);
// The sheet of a card element 0..7 (stars, job, division, status, ruler, spouse, child, other family
// member), and loading it under an image-set id.
struct SPersonCardSheet
{
    const char* path;
    int rows;
    int columns;
    bool colourKey;
};
const SPersonCardSheet* GAME_GetPersonCardSheet(int element); // null outside 0..7
const char* GAME_GetPersonCardSheetPath(int element);
void GAME_LoadPersonCardSheet(CDDDialog* dialog, int element, int imageSetId);
// The icons around a portrait sprite: reward stars, job, royal family, status, commander.
void GAME_AddPersonCardIcons(CDDDialog* dialog, CDDSprite* portrait, CPerson* person, const SPersonCardIds& ids);
// Column by loyalty, row by popularity for sheets of 20 or 10 rows (other sheets keep their row).
void GAME_SetPortraitStatusSprite(const CPerson* person, CDDSprite* sprite);
// The image sets of the card, loaded under the base id c (c .. c + 7).
void GAME_LoadPersonCardImageSets(CDDDialog* dialog, int imageSetBase);
// Builds the portrait with its reward stars, job, family, status and commander icons; returns the
// portrait sprite (null when the person is null).
CDDSprite* GAME_BuildPersonCard(CDDDialog* dialog, int portraitSetId, int portraitSpriteId, int iconSetBase,
                                int iconSpriteBase, CPerson* person, const CPt2i& position);
// The royal-family icon of a person: 0 ruler, 1 spouse, 2 child, 3 other member of the ruler's family,
// -1 none.
int GAME_GetFamilyIconIndex(CPerson* person);

// --- buttons that can be greyed out
// A greyed-out button is drawn translucent at half opacity and takes no press.
bool GAME_IsSpriteTranslucent(const CDDSprite* sprite);
// Opaque at full opacity, or translucent at half opacity; nothing for no sprite.
void GAME_SetSpriteOpaque(CDDSprite* sprite, bool opaque);
// The one dimming rule of the screens: the sprite (and its children) translucent at the site's opacity
// (GAME_GREYED_OPACITY for a greyed-out button or a ghost portrait, 0.6 for a button set's button that
// is present but not allowed); an opacity of 1 or more makes it opaque again. Nothing for no sprite.
constexpr float GAME_GREYED_OPACITY = 0.5f;
void GAME_DimSprite(CDDSprite* sprite, float opacity);

// --- text layout
// The width in pixels of the text in the font; 0 when the font is not set up (no font files named
// for it, as in a program without the game folder's fonts) or cannot be loaded.
int GAME_GetTextWidth(int fontId, const std::u16string& text);

// --- battle helpers
void GAME_GetMinimapFileName(const char* terrainDataName, std::string& out);
// Loss ratio of side B against side A from the strengths before (a, b) and after (c, d); the squares
// are taken in 64 bits.
void GAME_ComputeLossRatio(int32_t a, int32_t b, int32_t c, int32_t d, double& ratio, double& inverse);
// Automatic resolution of a battle between a soldiers of side A and b of side B (both positive) of
// qualities qa and qb. Two counted draws of stream 0 (two Gaussian draws).
void GAME_AutoResolveLosses(int32_t a, int32_t b, double qa, double qb, bool totalDefeat, int32_t& survivorsA,
                            int32_t& survivorsB, double& ratio, double& inverse, bool& aWon);

// The shell's answers to the campaign model (campaign/CampaignShell.h): whether the current mode id is
// MODE_WORLD, person names through GAME_GetPersonText and event texts through the look-up file (empty
// when the file has no such text). GAME_Init installs them with CAMPAIGN_SetShell; GAME_Release puts
// the defaults back.
CCampaignShellServices& GAME_GetCampaignShellServices();
