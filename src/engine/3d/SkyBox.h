// CSkyBoxInfo: the sky box of a battlefield - six face texture names and a colour for faces without a
// texture. The mesh is built by C3DScene::BuildSkyBox.
//
// Record: int32 version (1); six texture names (texts with their 0 byte, at most 255 characters) in
// the order top, bottom, side at the extent's top z, side at its bottom z, side at its right x, side
// at its left x; uint32 colour (0x00BBGGRR).
#pragma once

#include <cstdint>
#include <string>

class CMyFile;

constexpr int32_t SKYBOX_FACES = 6;
constexpr uint32_t SKYBOX_DEFAULT_COLOR = 0xEBD282; // red 0x82, green 0xD2, blue 0xEB
constexpr uint32_t SKYBOX_MAX_NAME = 255;
// Heights of the box's bottom and top.
constexpr float SKYBOX_BOTTOM = -10.0f;
constexpr float SKYBOX_TOP = 9990.0f;

class CSkyBoxInfo
{
public:
    CSkyBoxInfo() { Reset(); }
    virtual ~CSkyBoxInfo() = default;

    // Every name empty, the default colour.
    void Reset();
    // False (logged) for another version or a short or damaged record; the record is then unchanged.
    bool Read(CMyFile& file);
    bool Write(CMyFile& file) const;

    std::string m_Names[SKYBOX_FACES];
    uint32_t m_dwColor = SKYBOX_DEFAULT_COLOR;
};
