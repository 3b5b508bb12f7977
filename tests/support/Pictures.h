// Pictures for tests: JPEG files made with libjpeg's own compressor (the game only reads them).
#pragma once

#include "support/Bytes.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace rt
{

// Encodes top-down RGB rows (or single-channel rows) with libjpeg's compressor.
inline Bytes EncodeJpeg(int width, int height, int components, const Bytes& rows, int quality = 95)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    jpeg_mem_dest(&cinfo, &out, &outSize);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = components;
    cinfo.in_color_space = components == 3 ? JCS_RGB : JCS_GRAYSCALE;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height)
    {
        JSAMPROW row = const_cast<uint8_t*>(rows.data()) +
                       static_cast<size_t>(cinfo.next_scanline) * static_cast<size_t>(width * components);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    Bytes result(out, out + outSize);
    jpeg_destroy_compress(&cinfo);
    std::free(out);
    return result;
}

// A picture of one colour (r, g, b), width x height.
inline Bytes PlainJpeg(int width, int height, uint8_t r = 0, uint8_t g = 0, uint8_t b = 0)
{
    Bytes rows;
    for (int i = 0; i < width * height; ++i)
        rows.insert(rows.end(), {r, g, b});
    return EncodeJpeg(width, height, 3, rows);
}

} // namespace rt
