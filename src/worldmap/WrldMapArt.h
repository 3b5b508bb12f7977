// The world map's art that its panels share: the image sets of the map (city icons per civilisation,
// flag backgrounds per colour, army symbols, dots, ships, icons, the influence and port art), their
// recolouring from the purple base colour, the nations' colours and base colours, the four flag image
// sets of a nation, and the map's music. The presentation's draws (an animation's start column, the
// music track) come from a random set of the map's own, so that showing the map (first, or again after
// a battle) leaves the campaign's draws as they are.
#pragma once

#include "base/ColorConversionDB.h"
#include "base/Pt2i.h"
#include "base/RandomStreams.h"
#include "base/UIntMap.h"

#include <cstdint>

class CDDModeWrld;
class CMyImage;
class CNation;

class CWrldMapArt
{
public:
    static constexpr int COLOURS = 18;
    static constexpr const char* COLOUR_CONVERSION_PATH = "data\\cmn\\cmn_data_PurpleToAll18.cdb";

    explicit CWrldMapArt(CDDModeWrld& mode) : m_Mode(mode) {}

    // Reads the colour conversions ("Purple To <colour>"); without them the army symbols keep their base
    // colour (logged).
    void LoadColourConversions();
    // The image sets of the map ("Init-ImageSets"): army symbols, dots and ships are recoloured per
    // colour by RecolourImageSet.
    void InitImageSets();
    // Recolours an image set by the conversion "Purple To <colour name>"; left as it is without one.
    void RecolourImageSet(int nImageSetId, int nColourIndex);
    bool RecolourFromPurple(CMyImage& image, int nColourIndex) const;
    const CColorConversionDB& GetColorConversionDB() const { return m_ColorConversionDB; }

    // A nation's colour index; outside 0 .. 17 (or no such nation) it is painted as 10.
    int GetNationColor(int32_t nNationId) const;
    // Rebuilds the nation -> base colour map: purple 0xCC2996 itself, otherwise the target of 0xCC2996 in
    // "Purple to <colour>" (0, logged, when the table is missing).
    void GetBaseColorForClan();
    // The nation's base colour (0xRRGGBB); 0 for a nation without an entry.
    uint32_t GetBaseColor(int32_t nNationId) const;
    // Makes or remakes the nation's four flag image sets (large, mini, button, mini button); the sprites
    // that showed the old sets are pointed at the new ones.
    void CreateNationFlagImageSets(CNation* pNation);
    // The nations as the map shows them follow the campaign's colours again, after a nation was founded
    // or recoloured while a screen was open: the base colours, the bottom panel's flags, every city's
    // flags and minimap dot, and the army figures whose colour changed (made again in the new colour).
    void RefreshNationColoursShown();
    // Draws one of the three map tunes and loops it as sound 13; silent when the files are absent.
    void StartMusic();
    CRandomStreams& GetDisplayStreams() { return m_DisplayStreams; }

private:
    void NewImageSet(int nId, const char* path, int nRows, int nColumns, const CPt2i& hotSpot = CPt2i(0, 0));

    CDDModeWrld& m_Mode;
    CUIntMap m_BaseColorByNation;
    CColorConversionDB m_ColorConversionDB;
    CRandomStreams m_DisplayStreams;
};
