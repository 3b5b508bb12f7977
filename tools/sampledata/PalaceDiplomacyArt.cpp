/*
 * Draws the treaty offer's background, a darker band above two framed boxes, and saves it as one
 * bitmap, giving up before any drawing if the panel comes back empty.
 */
#include "PalaceDiplomacyArt.h"

#include "ImageArt.h"

#include "base/MyImage.h"
#include "base/Rect.h"

bool WritePalaceDiplomacyArt(std::string& error)
{
    ArtPanelStyle style;
    style.fill = ArtRgb(70, 78, 92);
    CMyImage image = ArtMakePanel(OFFER_ART_WIDTH, OFFER_ART_HEIGHT, style);
    if (image.IsEmpty())
    {
        error = "cannot make the treaty offer's background";
        return false;
    }
    // The envoy's band, then one frame per nation (offering at x 36, receiving at x 235, captions at y 145).
    const uint32_t band = ArtShade(style.fill, 0.85);
    const uint32_t edge = ArtRgb(190, 170, 120);
    ArtFillRect(image, CRect(6, 28, OFFER_ART_WIDTH - 6, 126), band);
    for (const CRect& frame : {CRect(26, 136, 226, 382), CRect(229, 136, OFFER_ART_WIDTH - 8, 382)})
    {
        // The fill comes before the frame because it covers the whole rectangle and could paint
        // over the edge.
        ArtFillRect(image, frame, ArtShade(style.fill, 0.75));
        ArtFrameRect(image, frame, edge, 2);
    }
    return ArtSave(image, "images\\wrld\\wrld_dlg_bkgnd_treatyOfferWithoutBubble.bmp", &error);
}
