// CMaterial: the OpenGL material and texture settings of a face group or a billboard.
#pragma once

#include <cstdint>

class CMaterial
{
public:
    virtual ~CMaterial() = default;
    CMaterial() = default;
    CMaterial(const CMaterial&) = default;
    CMaterial& operator=(const CMaterial&) = default;

    // Filter codes: 0 nearest, 1 linear; minification 0-5 (nearest, linear, then the four mipmapped
    // combinations). Wrap codes: 0 repeat, 1 clamp to edge, any other clamp.
    bool m_bTint = false; // multiply ambient, diffuse, specular and emission by the colour
    float m_Ambient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    float m_Diffuse[4] = {0.8f, 0.8f, 0.8f, 1.0f};
    float m_Specular[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float m_fShininess = 0.0f;
    float m_Emission[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float m_Color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    int32_t m_nMagFilter = 1;
    int32_t m_nMinFilter = 5;
    int32_t m_nWrap = 1;
    int32_t m_nTextureId = -1; // -1: untextured
};
