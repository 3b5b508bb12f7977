// vellgard-fuzzseeds DIR: writes the seed inputs of the fuzz targets into DIR/<target>/ with the game's
// own writers (and the sample-data writers for JPEG pictures and the text-key map). The seeds in
// fuzz/corpus/ were made by it; run it again after a record's layout changes:
//   build/bin/vellgard-fuzzseeds fuzz/corpus
#include "base/ColorConversionDB.h"
#include "base/Date.h"
#include "base/FloatRect.h"
#include "base/Graph.h"
#include "base/GraphEdge.h"
#include "base/GraphEdgeList.h"
#include "base/IntList.h"
#include "base/IntToStrMap.h"
#include "base/MmioWave.h"
#include "base/MyFile.h"
#include "base/MyImage.h"
#include "base/MyWideString.h"
#include "base/Orientation.h"
#include "base/PathMapInformation.h"
#include "base/Pt2i.h"
#include "base/Pt2iList.h"
#include "base/Rect.h"
#include "base/Size2i.h"
#include "base/StrToLongMap.h"
#include "base/UIntMap.h"
#include "base/wlib_string.h"
#include "engine/ImageShrinkData.h"
#include "platform/audio.h"
#include "platform/video.h"
#include "shell/GameProfileList.h"
#include "shell/OptionsInfo.h"
#include "shell/SavedGameSlotInfo.h"

#include "sampledata/ImageArt.h"
#include "sampledata/TextCatalogue.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;
// Set once by main before a writer runs; PathOf builds every seed's path from it.
fs::path g_Top;
int g_nFailures = 0;

// Creates the target's folder as a side effect, so callers can open the returned path at once. An
// existing folder is left alone; one that cannot be made throws instead of being counted by Check.
std::string PathOf(const char* target, const char* name)
{
    fs::path dir = g_Top / target;
    fs::create_directories(dir);
    return (dir / name).string();
}

// Reports a failure and carries on, so one unwritten seed does not stop the rest. The count
// decides main's exit code.
void Check(bool ok, const std::string& what)
{
    if (!ok)
    {
        std::fprintf(stderr, "vellgard-fuzzseeds: cannot write %s\n", what.c_str());
        ++g_nFailures;
    }
}

// Writes what `write` puts into a file opened with "wb".
void WriteFile(const char* target, const char* name, const std::function<bool(CMyFile&)>& write)
{
    std::string path = PathOf(target, name);
    CMyFile file;
    // A failed open skips the writer, which therefore gets only an open file.
    bool ok = file.Open(path.c_str(), "wb") && write(file);
    // Close stands first so that it runs even after a failed write, and its own failure counts
    // too.
    ok = file.Close() && ok;
    Check(ok, path);
}

// Writes bare 16-bit units with no length and no terminator; a byte order mark has to be part of
// the text passed in.
bool WriteU16(CMyFile& file, const std::u16string& units)
{
    for (char16_t u : units)
        if (!file.Write(static_cast<uint16_t>(u)))
            return false;
    return true;
}

// Builds a small picture whose pixels depend on their position. In the formats without a palette,
// x * 40 goes into the lowest byte and y * 60 into the next, so pixel (4, 2) is set to 0x800078A0.
CMyImage Picture(int w, int h, int32_t format)
{
    CMyImage image;
    int32_t bpp = CMyImage::GetBPPForImageFormat(format) / 8;
    // Create takes the height before the width. The row size is rounded up to a multiple of 4: 5
    // pixels of 3 bytes make 15, which becomes 16.
    image.Create(h, w, (w * bpp + 3) & ~3, format);
    if (format == MYIMAGE_FORMAT_PAL8 || format == MYIMAGE_FORMAT_PAL8A)
    {
        image.CreatePalette();
        // The mask keeps the top byte zero. Only entry 255 needs it: its product 0x010100FD is cut
        // to 0x0100FD.
        for (int i = 0; i < 256; ++i)
            image.GetPalette()[i] = static_cast<uint32_t>(i * 0x010203) & 0x00FFFFFF;
        // The indices are all different while both sides are at most 16 pixels; pixel (4, 2) gets
        // 66.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.SetPixel8(x, y, static_cast<uint8_t>(x * 16 + y));
    }
    else
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.SetPixel(x, y, static_cast<uint32_t>(x * 40) | (static_cast<uint32_t>(y * 60) << 8) | 0x80000000u);
    return image;
}

void Images()
{
    const struct
    {
        const char* name;
        int32_t format;
    } bitmaps[] = {{"pal8.bmp", MYIMAGE_FORMAT_PAL8},
                   {"rgb565.bmp", MYIMAGE_FORMAT_565},
                   {"bgr.bmp", MYIMAGE_FORMAT_BGR},
                   {"bgra.bmp", MYIMAGE_FORMAT_BGRA}};
    // A width of 5 makes rows of one, two or three bytes per pixel end in padding: 5 becomes 8, 10
    // becomes 12 and 15 becomes 16.
    for (const auto& b : bitmaps)
    {
        std::string path = PathOf("bmp", b.name);
        Check(Picture(5, 3, b.format).Save(path.c_str()) == S_OK, path);
    }
    for (const auto& b : {std::pair{"bgr.bvi", MYIMAGE_FORMAT_BGR}, std::pair{"pal8a.bvi", MYIMAGE_FORMAT_PAL8A}})
    {
        CMyImage image = Picture(4, 3, b.second);
        image.SetColorKey(0);
        WriteFile("bvi", b.first, [&](CMyFile& f) { return image.WriteBvi(f) == S_OK; });
    }
    std::string error;
    // Check takes its text by reference, so it prints what ArtSave has put into error by then.
    Check(ArtSave(Picture(16, 8, MYIMAGE_FORMAT_BGR), PathOf("jpeg", "colour.jpg"), &error, 80), error);
    // Neither 9 nor 17 is a multiple of 8, so this picture has partly filled JPEG blocks at its
    // edges, unlike the 16 by 8 one.
    Check(ArtSave(Picture(9, 17, MYIMAGE_FORMAT_BGR), PathOf("jpeg", "odd.jpg"), &error, 30), error);
}

void Waves()
{
    auto write = [](const char* name, WAVEFORMATEX wfx, const BYTE* extra, int frames) {
        std::string path = PathOf("wave", name);
        CMmioWave wave;
        bool ok = SUCCEEDED(wave.Open(path.c_str(), &wfx, WAVEFILE_WRITE, extra));
        // For PCM a frame is one sample per channel, so 30 stereo frames of 4 bytes take 120
        // bytes. For the ADPCM seed it is a whole block: 2 of 512 bytes make 1024.
        std::vector<BYTE> samples(static_cast<size_t>(frames) * wfx.nBlockAlign);
        // The values stay between 28 and 228, so the cast to BYTE loses only the fraction.
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<BYTE>(128 + 100 * std::sin(static_cast<double>(i) * 0.3));
        DWORD wrote = 0;
        ok = ok && SUCCEEDED(wave.Write(samples.data(), static_cast<DWORD>(samples.size()), &wrote));
        // Has to precede Close, which ends the work on the file.
        wave.SetFactSampleCount(static_cast<DWORD>(frames));
        ok = SUCCEEDED(wave.Close()) && ok;
        Check(ok, path);
    };
    write("mono8.wav", {WAVE_FORMAT_PCM, 1, 11025, 11025, 1, 8, 0}, nullptr, 40);
    // The header fields must agree: 2 channels of 16 bits make blocks of 4 bytes, and 22050 of
    // them a second make 88200.
    write("stereo16.wav", {WAVE_FORMAT_PCM, 2, 22050, 88200, 4, 16, 0}, nullptr, 30);
    // The length of this array must match the last field of the format below, which announces 2
    // extra bytes.
    const BYTE extra[2] = {0x20, 0x00};
    write("adpcm.wav", {2, 1, 22050, 11100, 512, 4, 2}, extra, 2);
}

void Texts()
{
    // The key lines differ on purpose in how much they carry: four fields, three fields, or the
    // key alone with no text after it.
    WriteFile("textfile", "three.txt", [](CMyFile& f) {
        return WriteU16(f, u"\xFEFF"
                           u"LUID_TITLE;200;20;Times14;CENTRE\r\nVellgard\r\n"
                           u"LUID_BODY;300;0;Arial12\r\nFirst line\r\nsecond line\r\n"
                           u"LUID_EMPTY\r\n"
                           u"LUID_SPECIAL_BITMAP_FONT_DEF\r\nArial12;Times14\r\n");
    });
    // The indices 0, 5 and 2 are out of order and leave gaps, and one key appears twice, so the
    // map covers more than the plain case.
    std::vector<CatalogueText> texts(3);
    texts[0].index = 0, texts[0].key = "LOCALTEXT_TITLE";
    texts[1].index = 5, texts[1].key = "LOCALTEXT_MENU_START";
    texts[2].index = 2, texts[2].key = "LOCALTEXT_TITLE";
    std::string path = PathOf("textkeymap", "three.map");
    Check(WriteTextKeyMap(texts, path.c_str()), path);

    WriteFile("fontlookup", "small.luf", [](CMyFile& f) {
        // The second number of each line is the running sum of the fourth: 0, then 4, 4 + 7 = 11,
        // 11 + 6 = 17 and 17 + 6 = 23. Keep it so when adding a line. The blank line is part of
        // the seed.
        const char text[] = "font 12\r\n32 0 0 4 12 0 0\r\n84 4 0 7 12 0 0\r\n104 11 0 6 12 0 0\r\n"
                            "101 17 0 6 12 0 0\r\n\r\n63 23 0 5 12 0 0\r\n";
        // Leaves out the terminating zero of the literal.
        return f.Write(text, sizeof(text) - 1);
    });
}

void Shell()
{
    COptionsInfo options;
    options.m_nEffectsVolume = 7000;
    WriteFile("options", "default.opt", [&](CMyFile& f) { return options.Write(f); });

    CGameProfileList profiles;
    profiles.Add(CMyString("Marcus"));
    profiles.Add(CMyString("Livia"));
    WriteFile("profiles", "two.gpl", [&](CMyFile& f) { return profiles.Write(f); });
    // A list without profiles is a seed of its own, next to the one with two.
    CGameProfileList none;
    WriteFile("profiles", "none.gpl", [&](CMyFile& f) { return none.Write(f); });

    CSavedGameSlotInfo slot;
    slot.m_SlotName = CMyString("Winter campaign");
    // Fixed text instead of the clock keeps the seed the same from run to run.
    slot.m_SaveDate = CMyString("03/15/44");
    slot.m_SaveTime = CMyString("12:30:00");
    WriteFile("slots", "slot.slt", [&](CMyFile& f) { return slot.Write(f); });
}

void Maps()
{
    CGraph graph;
    graph.Allocate(4);
    // Places the vertices in a zigzag: (0, 0), (30, 40), (60, 0) and (90, 40). Allocate comes
    // first, as it makes the four vertices.
    for (int v = 0; v < 4; ++v)
        graph.SetVertexPos(v, CPt2i(v * 30, (v % 2) * 40));
    graph.AddEdge(0, 1, 10, 1, true);
    graph.AddEdge(1, 2, 12, 0, true);
    graph.AddEdge(2, 3, 7, 2, false);
    graph.AddEdge(0, 3, 50, 0, false);
    WriteFile("graph", "four.gph", [&](CMyFile& f) { return graph.Write(f); });

    CPathMapInformation map;
    map.Init(80, 48, 8, 8, 2, true, 16, "");
    // Blocks column 4 in rows 1 to 4 of the 10 by 6 grid. Only rows 0 and 5 stay open, so the path
    // map target's search from cell (2, 1) to cell (8, 4) has to go round the wall.
    for (int y = 1; y < 5; ++y)
        map.SetCell(CPt2i(4, y), CPathMapInformation::CELL_BLOCKED);
    WriteFile("pathmap", "small.pmi", [&](CMyFile& f) { return map.Write(f); });

    // Path databases: version 2, two routes of cells (the game's own files come from its tools).
    WriteFile("pathdb", "two.pdb", [](CMyFile& f) {
        // Each route is a count followed by that many x, y pairs: four points from (1, 1) to (9,
        // 9), then three from (0, 5) to (20, 5). All lie inside the 199 by 132 grid that the
        // target checks against.
        const uint8_t routes[] = {4, 1, 1, 2, 2, 3, 2, 9, 9, /* */ 3, 0, 5, 10, 5, 20, 5};
        // The int32_t casts fix the width of the two header values, the version and the number of
        // routes.
        return f.Write(int32_t(2)) && f.Write(int32_t(2)) && f.Write(routes, sizeof(routes));
    });

    CImageShrinkData shrink;
    shrink.Create(1, 2);
    shrink.SetCell(0, 0, CRect(0, 0, 32, 32), CRect(4, 2, 20, 30), CRect(1, 1, 17, 29));
    // The second rectangle starts and ends at the same point, so this cell covers the case of an
    // area of zero size.
    shrink.SetCell(0, 1, CRect(32, 0, 64, 32), CRect(32, 0, 32, 0), CRect());
    WriteFile("shrinkdata", "two.isd", [&](CMyFile& f) { return shrink.Write(f); });

    // Colour conversions: the game reads them only; field by field as the reader expects.
    WriteFile("colorconv", "two.cdb", [](CMyFile& f) {
        bool ok = f.Write(int32_t(1)) && f.Write(int32_t(2));
        // The second number tells how many colours follow on each side: 2 here, hence four values
        // after the names, and 0 in the entry for Red, which ends with its names.
        ok = ok && f.Write(int32_t(1)) && f.Write(int32_t(2)) && f.WriteString("Purple") && f.WriteString("Blue");
        ok = ok && f.Write(uint32_t(0x800080)) && f.Write(uint32_t(0xFF0000)) && f.Write(uint32_t(0x400040)) &&
             f.Write(uint32_t(0x800000));
        ok = ok && f.Write(int32_t(1)) && f.Write(int32_t(0)) && f.WriteString("Red") && f.WriteString("Red");
        return ok;
    });
}

void Records()
{
    auto record = [](int kind, const char* name, const std::function<bool(CMyFile&)>& write) {
        // The leading byte is the selector by which the records target picks the reader.
        WriteFile("records", name, [&](CMyFile& f) { return f.Write(static_cast<uint8_t>(kind)) && write(f); });
    };
    // Counts through the kinds in the order of ERecord in the records target, from 0 for the date
    // to 15 for the wide string. A record added or moved on one side only would send the later
    // seeds to the wrong readers.
    int k = 0;
    record(k++, "date", [](CMyFile& f) { CDate d(217, 5); return d.Write(f); });
    record(k++, "rect", [](CMyFile& f) { return CRect(1, 2, 30, 40).Write(f); });
    record(k++, "floatrect", [](CMyFile& f) { return CFloatRect(0.5f, 1.5f, 2.5f, 3.5f).Write(f); });
    record(k++, "size", [](CMyFile& f) { return CSize2i(640, 480).Write(f); });
    record(k++, "point", [](CMyFile& f) { return CPt2i(-7, 12).Write(f); });
    record(k++, "pointlist", [](CMyFile& f) {
        CPt2iList l;
        l.SetRefPoint(CPt2i(3, 3));
        l.PushBack(CPt2i(1, 2));
        l.PushBack(CPt2i(5, 8));
        return l.Write(f);
    });
    record(k++, "intlist", [](CMyFile& f) {
        CIntList l;
        l.PushBack(4);
        l.PushBack(-9);
        return l.Write(f);
    });
    record(k++, "inttostrmap", [](CMyFile& f) {
        CIntToStrMap m;
        m.Set(1, "one");
        m.Set(20, "twenty");
        return m.Write(f);
    });
    record(k++, "strtolongmap", [](CMyFile& f) {
        CStrToLongMap m;
        m.Set("alpha", 1);
        m.Set("beta", -2);
        return m.Write(f);
    });
    record(k++, "uintmap", [](CMyFile& f) {
        CUIntMap m;
        m.Set(0xFF00FFu, 3);
        return m.Write(f);
    });
    record(k++, "orientation", [](CMyFile& f) { return COrientation(8, 5).Write(f); });
    record(k++, "edge", [](CMyFile& f) { return CGraphEdge(2, 3, 1.25, 0.5).Write(f); });
    // Two different edges are needed to show the order: the reader reverses the list, so the
    // target allows two passes until the bytes match again. A single edge would look the same
    // either way.
    record(k++, "edgelist", [](CMyFile& f) {
        CGraphEdgeList l;
        l.Append(CGraphEdge(0, 1, 1.0, 2.0));
        l.Append(CGraphEdge(0, 2, 3.0, 0.0));
        return l.Write(f);
    });
    record(k++, "string", [](CMyFile& f) { return CMyString("Vellgard").Write(f); });
    record(k++, "stringlist", [](CMyFile& f) {
        CStringList l;
        l.Add("north");
        // An empty entry covers the string of length zero inside a list.
        l.Add("");
        return l.Write(f);
    });
    // The escape ends at the n because that is no hex digit; a letter from a to f there would be
    // taken into it.
    record(k++, "widestring", [](CMyFile& f) { return CMyWideString(u"K\x00f6nig").Write(f); });
}

void Video()
{
    plat::VideoEncodeParams p;
    p.width = 32;
    p.height = 16;
    p.framesPerSecond = 5;
    p.frameCount = 3;
    p.quality = 20;
    // The loops use 16 rows of 32 * 3 bytes and must follow the width and height set above. Sums
    // past 255 wrap: the last byte of frame 2 is 120 + 95 + 60 = 275, stored as 19.
    p.drawFrame = [](int frame, uint8_t* rgb, int pitch) {
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 32 * 3; ++x)
                rgb[y * pitch + x] = static_cast<uint8_t>(frame * 60 + x + y * 4);
    };
    std::vector<uint8_t> avi;
    std::string error;
    Check(plat::EncodeVideo(p, avi, error), "the video clip: " + error);
    WriteFile("videoclip", "silent.avi", [&](CMyFile& f) { return f.Write(avi.data(), static_cast<uint32_t>(avi.size())); });
    // The same parameters serve both clips; sound is still empty for the first. These 400 values
    // at a rate of 8000 last at most 0.05 seconds, against 0.6 seconds of pictures.
    p.sound.assign(400, 0);
    for (size_t i = 0; i < p.sound.size(); ++i)
        p.sound[i] = static_cast<int16_t>(8000 * std::sin(static_cast<double>(i) * 0.2));
    p.soundRate = 8000;
    // Drops the silent clip's bytes before the buffer is used again.
    avi.clear();
    Check(plat::EncodeVideo(p, avi, error), "the video clip with sound: " + error);
    WriteFile("videoclip", "sound.avi", [&](CMyFile& f) { return f.Write(avi.data(), static_cast<uint32_t>(avi.size())); });
}
} // namespace

// Returns 0 when all seeds were written, 1 when some failed and 2 for a wrong call.
int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: vellgard-fuzzseeds DIR\n");
        return 2;
    }
    // Must come before the writers below. Their own order is free, since they share only this
    // folder and the failure count.
    g_Top = fs::absolute(argv[1]);
    Images();
    Waves();
    Texts();
    Shell();
    Maps();
    Records();
    Video();
    return g_nFailures == 0 ? 0 : 1;
}
