// The small records of the base library, one per input: the first byte chooses the record, the rest
// is the record's bytes. A refused record keeps the reader's promise (unchanged, or nothing
// appended); a record that read writes back to bytes that read to the same record.
#include "FuzzSupport.h"

#include "base/Date.h"
#include "base/FloatRect.h"
#include "base/GraphEdge.h"
#include "base/GraphEdgeList.h"
#include "base/IntList.h"
#include "base/IntToStrMap.h"
#include "base/MyWideString.h"
#include "base/Orientation.h"
#include "base/Pt2i.h"
#include "base/Pt2iList.h"
#include "base/Rect.h"
#include "base/Size2i.h"
#include "base/StrToLongMap.h"
#include "base/UIntMap.h"
#include "base/wlib_string.h"

// The edge-list reader puts each edge before the one read before it.
template <> struct fuzz::RoundTripPasses<CGraphEdgeList>
{
    static constexpr int value = 2;
};

namespace
{
using fuzz::CheckRecord;
using fuzz::EOnFailure;

// The record kinds, in the order of the selector byte (its value modulo the count).
enum ERecord : uint8_t
{
    Date,
    Rect,
    FloatRect,
    Size2i,
    Pt2i,
    Pt2iList,
    IntList,
    IntToStrMap,
    StrToLongMap,
    UIntMap,
    Orientation,
    GraphEdge,
    GraphEdgeList,
    String,
    StringList,
    WideString,
    Count
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t kind = data[0] % ERecord::Count;
    ++data;
    --size;
    const EOnFailure same = EOnFailure::Unchanged;
    switch (kind)
    {
    case Date:
        CheckRecord<CDate>(data, size, same, [](CDate& d) { d = CDate(217, 5); });
        break;
    case Rect:
        CheckRecord<CRect>(data, size, same, [](CRect& r) { r = CRect(1, 2, 3, 4); });
        break;
    case FloatRect:
        CheckRecord<CFloatRect>(data, size, same, [](CFloatRect& r) { r.Set(1.5f, 2.5f, -3.0f, 4.0f); });
        break;
    case Size2i:
        CheckRecord<CSize2i>(data, size, same, [](CSize2i& s) { s = CSize2i(7, 9); });
        break;
    case Pt2i:
        CheckRecord<CPt2i>(data, size, same, [](CPt2i& p) { p = CPt2i(-3, 8); });
        break;
    case Pt2iList:
        CheckRecord<CPt2iList>(data, size, same, [](CPt2iList& l) {
            l.SetRefPoint(CPt2i(4, 4));
            l.PushBack(CPt2i(1, 2));
        });
        break;
    case IntList:
        CheckRecord<CIntList>(data, size, same, [](CIntList& l) { l.PushBack(42); });
        break;
    case IntToStrMap:
        CheckRecord<CIntToStrMap>(data, size, same, [](CIntToStrMap& m) { m.Set(3, "three"); });
        break;
    case StrToLongMap:
        CheckRecord<CStrToLongMap>(data, size, same, [](CStrToLongMap& m) { m.Set("four", 4); });
        break;
    case UIntMap:
        CheckRecord<CUIntMap>(data, size, same, [](CUIntMap& m) { m.Set(5u, -5); });
        break;
    case Orientation:
        CheckRecord<COrientation>(data, size, same, [](COrientation& o) { o = COrientation(8, 3); });
        break;
    case GraphEdge:
        CheckRecord<CGraphEdge>(data, size, same, [](CGraphEdge& e) { e = CGraphEdge(1, 2, 3.0, 4.0); });
        break;
    case GraphEdgeList:
        CheckRecord<CGraphEdgeList>(data, size, same, [](CGraphEdgeList& l) { l.Append(CGraphEdge(0, 1, 1.0, 0.5)); });
        break;
    case String:
        CheckRecord<CMyString>(data, size, same, [](CMyString& s) { s.Assign("before"); });
        break;
    case StringList:
        CheckRecord<CStringList>(data, size, same, [](CStringList& l) { l.Add("first"); });
        break;
    case WideString:
        CheckRecord<CMyWideString>(data, size, same, [](CMyWideString& s) { s = CMyWideString(u"before"); });
        break;
    default:
        break;
    }
    return 0;
}
