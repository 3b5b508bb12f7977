// CBattleView: everything of the battle model that shows goes through this interface, so that the
// battle model includes no renderer, scene or sprite header and a battle runs alike with or without a
// screen. The battle modes implement it over their scene and renderer; CNullBattleView serves the
// headless runner and the tests.
//
// The model keeps its own state (a division's markers' "shown" flags are members of the division) and
// the view only mirrors that state into sprites: nothing the model decides may read a sprite back, and
// nothing a view answers may change what the simulation does.
//
// The figure and division markers are the mode's sprites: the model holds them as opaque pointers
// (CDDSprite is only declared here) and hands them to the view. A null sprite pointer is ignored.
#pragma once

#include "base/Pt2i.h"

class CDDSprite;

class CBattleView
{
public:
    virtual ~CBattleView() = default;

    // Whether the battle is drawn in 3-D (the renderer's answer).
    virtual bool Supports3D() const = 0;
    // A battlefield point in mini-map coordinates (relative to the mini-map's corner).
    virtual CPt2i FieldToMiniMap(const CPt2i& ptField) const = 0;

    // A marker's position (centred on the point, or with its corner there).
    virtual void PlaceMarker(CDDSprite* pSprite, int x, int y, bool bCentred) = 0;
    // Shows or hides a marker.
    virtual void ShowMarker(CDDSprite* pSprite, bool bShow) = 0;
    // A marker's depth (nearer the camera is drawn later).
    virtual void SetMarkerDepth(CDDSprite* pSprite, int nZ) = 0;
    // The frame of a marker's sprite sheet.
    virtual void SetMarkerFrame(CDDSprite* pSprite, int nFrame) = 0;
};

// The view of a battle that nobody watches: it answers as the 3-D battle does (3-D supported; a
// battle scene without a mini-map puts every field point at the mini-map's corner) and draws nothing.
class CNullBattleView final : public CBattleView
{
public:
    bool Supports3D() const override { return true; }
    CPt2i FieldToMiniMap(const CPt2i&) const override { return CPt2i(0, 0); }
    void PlaceMarker(CDDSprite*, int, int, bool) override {}
    void ShowMarker(CDDSprite*, bool) override {}
    void SetMarkerDepth(CDDSprite*, int) override {}
    void SetMarkerFrame(CDDSprite*, int) override {}
};
