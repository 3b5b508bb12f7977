// The OpenGL texture store of CGLRenderer: how pictures become textures.
//
// The store itself is part of CGLRenderer (its maps and operations are declared in GLRenderer.h and
// live in GLTextureStore.cpp): textures under texture ids the callers choose, and the textures made
// for the image sets and dialog backgrounds of the 2-D overlay. This header holds the size rule that
// callers and tests share.
//
// A texture is made from a copy of the picture stretched to power-of-two sides: the smallest powers of
// two that are at least the picture's sides and at least the given minimum (2 for pictures, so that a
// 1-pixel side gives 2). Texture coordinates address the picture as fractions of its own size.
//
// Uploads ask for S3TC compression first (DXT1 for opaque, DXT3 for pictures with alpha) unless the
// renderer's "no texture compression" setting is on or the driver has no S3TC, and fall back to plain
// RGB / RGBA when level 0 did not come out compressed. Textures are mipmapped.
#pragma once

#include <cstdint>

// Largest side a texture copy is made with; larger pictures are refused (logged).
constexpr int32_t GLTEX_MAX_SIDE = 16384;

// The smallest power of two that is >= side and >= minimum (minimum at least 1). Sides beyond
// GLTEX_MAX_SIDE give 0.
int32_t GLTEX_PowerOfTwo(int32_t side, int32_t minimum);
