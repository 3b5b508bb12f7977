/*
 * Maps a region id to a name list file, a culture number and a Roman flag through one switch. Two
 * groups of regions choose between two lists by a random draw; the others have a fixed answer.
 * Both out parameters are written on every path, so callers need not preset them.
 */
#include "people/Region.h"

#include "base/wlib_math.h"

const char* CRegion::GetNameListFile(int32_t nRegionId, bool& bRomanStyle, int32_t& nCulture)
{
    bRomanStyle = false;
    switch (nRegionId)
    {
    case 0: case 1: case 2: case 4:
        nCulture = -1;
        return "name list celtic.txt";
    case 3:
        nCulture = -1;
        return "name list germanic.txt";
    case 5:
        bRomanStyle = true;
        nCulture = 1;
        return "name list roman.txt";
    case 6: case 7: case 8: case 9: case 10: case 11: case 12:
    case 17: case 18: case 19: case 20: case 22: case 27:
        nCulture = -1;
        return "name list greek.txt";
    case 13: case 14: case 15:
        nCulture = 2;
        return "name list carthage.txt";
    case 16: case 21:
    {
        const int nDraw = WLIB_RandomInt(1, 100, 0, __FILE__, __LINE__);
        // A draw of 34 gives 0.34 and picks the Egyptian list; 35 is not below 0.35 and falls
        // through to the Greek one.
        if (nDraw * 0.01 < 0.35)
        {
            nCulture = 4;
            return "name list egyptian.txt";
        }
        nCulture = -1;
        return "name list greek.txt";
    }
    case 23:
        nCulture = -1;
        return "name list hebrew.txt";
    case 24: case 25: case 26: case 28: case 29: case 30: case 31: case 32: case 33: case 34:
    {
        const int nDraw = WLIB_RandomInt(1, 100, 0, __FILE__, __LINE__);
        // A draw of 49 picks the Persian list, 50 the Greek one.
        if (nDraw * 0.01 < 0.5)
        {
            nCulture = 3;
            return "name list persian.txt";
        }
        nCulture = -1;
        return "name list greek.txt";
    }
    case 35: case 36: case 40: case 41: case 42:
        nCulture = 5;
        return "name list indian.txt";
    case 37: case 38: case 39:
        nCulture = 7;
        return "name list huns.txt";
    case 43: case 44: case 45: case 46: case 47: case 48: case 49: case 50: case 51: case 52:
        nCulture = 6;
        return "name list chinese.txt";
    // Reached by ids below 0 or above 52. HasNameList relies on the same bounds, so a case added
    // for 53 needs LAST_NAMED_REGION raised too.
    default:
        nCulture = 0;
        return "";
    }
}
