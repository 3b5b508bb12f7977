// Path maps (CPathMapInformation): a refused record leaves the map cleared; a map that read writes
// back to bytes that read to the same map, and the path finder searches it as a battle does.
#include "FuzzSupport.h"

#include "base/NearbyVertexTable.h"
#include "base/PathFinder.h"
#include "base/PathMapInformation.h"
#include "base/Pt2iList.h"
#include "base/Rect.h"

namespace
{
// Turns a map into its saved bytes, so two maps can be compared by what Write stores rather than
// field by field.
fuzz::Bytes Bytes(const CPathMapInformation& map)
{
    CMyFile file;
    FUZZ_CHECK(file.OpenMemoryWrite());
    FUZZ_CHECK(map.Write(file));
    return file.TakeBytes();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CPathMapInformation map;
    // Gives the map an 8 by 6 grid before the read, so the empty-cells check after a refusal shows
    // that Read cleared it.
    map.Init(64, 48, 8, 8, 2, true, 16, "");
    CMyFile file;
    fuzz::OpenInput(file, data, size);
    if (!map.Read(file))
    {
        FUZZ_CHECK(map.GetCells().empty());
        return 0;
    }
    fuzz::Bytes written = Bytes(map);
    {
        CPathMapInformation again;
        CMyFile in;
        FUZZ_CHECK(in.OpenMemoryRead(written.data(), static_cast<uint32_t>(written.size())));
        FUZZ_CHECK(again.Read(in));
        FUZZ_CHECK(Bytes(again) == written);
    }
    // Widened before multiplying, as both counts come from the input and their product could
    // overflow an int.
    FUZZ_CHECK(static_cast<int64_t>(map.GetCells().size()) ==
               static_cast<int64_t>(map.GetNumColumns()) * map.GetNumRows());
    // Larger maps get only the round-trip check, which bounds the time spent searching.
    if (map.GetNumCells() > (1 << 16))
        return 0;

    const CSize2i cell = map.GetCellSize();
    const CRect& b = map.GetBounds();
    const int64_t worldW = static_cast<int64_t>(map.GetNumColumns()) * cell.cx;
    const int64_t worldH = static_cast<int64_t>(map.GetNumRows()) * cell.cy;
    if (worldW > (1 << 28) || worldH > (1 << 28))
        return 0;
    // The limit above keeps these casts in int range. An 80 by 48 world gives start (20, 12) and
    // goal (64, 32).
    const CPt2i start(static_cast<int>(worldW / 4), static_cast<int>(worldH / 4));
    const CPt2i goal(static_cast<int>(worldW - worldW / 5), static_cast<int>(worldH - worldH / 3));
    CPathFinder finder(500);
    CPt2iList path;
    int iterations = 0;
    finder.FindPath(start, goal, true, path, map, 2000, &iterations);
    (void)map.GetPathCost(path);
    (void)map.FindPassableCell(b, CPt2i(b.left, b.top), false);
    return 0;
}
