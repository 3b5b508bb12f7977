// CMyImage: formats, pixels, lines, colour replacement, and the bitmap, JPEG and "bvi" files.
#include "base/MyImage.h"

#include "base/MyFile.h"
#include "base/RecordLimits.h"
#include "base/SafeSave.h"
#include "base/UIntMap.h"
#include "base/wlib_math.h"
#include "base/wlib_sys.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// jpeglib.h needs FILE and size_t declared before it.
#include <jerror.h>
#include <jpeglib.h>

namespace
{

// Largest file a loader reads into memory: the biggest accepted pixel block plus headers and palette.
constexpr uint32_t kMaxImageFileBytes = MYIMAGE_MAX_PIXEL_BYTES + 64u * 1024u;

constexpr uint16_t kBitmapType = 0x4D42; // "BM"
constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiBitfields = 3;
// Four bytes an entry both in memory (one uint32_t) and in the file (blue, green, red and a spare
// byte), so this one size serves the memset, the memcpy and the header arithmetic below.
constexpr uint32_t kPaletteBytes = MYIMAGE_PALETTE_ENTRIES * 4;

// Create, ReadBvi and SaveBitmapFile gate on this list. A format added here also needs a case in
// GetBPPForImageFormat: without one its row size comes out as 0, and the pitch checks built on it
// would let any pitch through.
bool IsKnownFormat(int32_t nFormat)
{
    return nFormat == MYIMAGE_FORMAT_PAL8 || nFormat == MYIMAGE_FORMAT_PAL8A ||
           nFormat == MYIMAGE_FORMAT_565 || nFormat == MYIMAGE_FORMAT_555 || nFormat == MYIMAGE_FORMAT_BGR ||
           nFormat == MYIMAGE_FORMAT_BGRA;
}

// The last three characters of a path, in lower case ("" when the path is shorter).
std::string GetExtension3(const char* pszPath)
{
    size_t len = std::strlen(pszPath);
    // Guards the subtraction below, which would wrap for a shorter path. The three characters are
    // taken without looking for a dot, so "TITLE.BMP" gives "bmp", and so would a name that merely
    // ends in those letters.
    if (len < 3)
        return std::string();
    std::string ext(pszPath + len - 3);
    for (char& ch : ext)
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch - 'A' + 'a');
    return ext;
}

// The four helpers work byte by byte in little-endian order. They therefore give the same result
// on any host, and they may be used at odd positions, such as the pixel offset at byte 10 of a
// bitmap file.
uint16_t Get16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t Get32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
void Put16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Why reading a whole file failed.
enum class EReadResult
{
    Ok,
    NotOpened,
    // Above kMaxImageFileBytes. It is found from the file's size alone, before a buffer is
    // allocated.
    TooLarge,
    ShortRead,
};

// A file's bytes as read: the buffer is not cleared first, since the read fills all of it (a short read
// is an error and its bytes are never looked at). Clearing a picture file's buffer before reading it
// was a large part of loading a screen's pictures.
class CFileBytes
{
public:
    const uint8_t* data() const { return m_pBytes.get(); }
    size_t size() const { return m_nSize; }

private:
    // ReadWholeFile is the one writer of the buffer and its size. The loaders see both only
    // through the const accessors.
    friend EReadResult ReadWholeFile(const char* pszPath, CFileBytes& bytes);
    std::unique_ptr<uint8_t[]> m_pBytes;
    size_t m_nSize = 0;
};

// Reads a whole file (game path or host path) through CMyFile.
EReadResult ReadWholeFile(const char* pszPath, CFileBytes& bytes)
{
    CMyFile file;
    if (!file.Open(pszPath, "rb"))
        return EReadResult::NotOpened;
    uint32_t size = file.GetSize();
    if (size > kMaxImageFileBytes)
        return EReadResult::TooLarge;
    bytes.m_pBytes.reset(new uint8_t[size]); // default-initialised: left as the allocator gives it
    bytes.m_nSize = size;
    // An empty file skips the read and counts as Ok with size 0. The bitmap path then refuses it
    // as NotBitmap, because it has fewer than two bytes.
    if (size != 0 && !file.Read(bytes.m_pBytes.get(), size))
        return EReadResult::ShortRead;
    return EReadResult::Ok;
}

// Tries an actual open, so the path goes through the same resolving as a later load. The file is
// closed again by the destructor, and nothing holds it open between this answer and the load.
bool CanOpenForReading(const std::string& strPath)
{
    CMyFile file;
    return file.Open(strPath.c_str(), "rb");
}

// ---------------------------------------------------------------------------------------------------
// Windows bitmaps.

// What the headers of a bitmap file say, checked against the file's size.
struct SBitmap
{
    int32_t nWidth = 0;
    // Signed on purpose: a negative height marks a bitmap stored top to bottom, and
    // CheckBitmapLayout refuses it along with zero. The loaders can thus take it that rows run
    // bottom to top.
    int32_t nHeight = 0;
    int32_t nBitCount = 0;
    uint32_t dwCompression = 0;
    uint32_t dwMasks[3] = {0, 0, 0}; // red, green, blue (bit-field bitmaps of 16 and 32 bits)
    uint32_t nPaletteOffset = 0;     // where an 8-bit bitmap's colour table starts
    // Counted from the start of the file, as nPaletteOffset is. Both are raw until
    // CheckBitmapLayout has compared them with each other and with the file's size.
    uint32_t nPixelOffset = 0;
    // Stays 0 until CheckBitmapLayout has worked it out, so no row may be addressed before that
    // call has succeeded.
    int32_t nPitch = 0; // row length in the file: padded to a multiple of 4 bytes
};

// The callers turn NotBitmap into E_NOTIMPL and Damaged into E_FAIL, and DescribeLoadFailure words
// the two differently for the user.
enum class EHeader
{
    Ok,
    NotBitmap, // no "BM" signature
    Damaged,   // headers cut short or inconsistent
};

// Reads the file and information headers. Only the fields are taken; sizes are checked by
// CheckBitmapLayout once the caller has decided that the bit count is one it handles.
EHeader ReadBitmapHeaders(const CFileBytes& bytes, SBitmap& bmp)
{
    if (bytes.size() < 2 || Get16(bytes.data()) != kBitmapType)
        return EHeader::NotBitmap;
    // With 54 bytes present, all the fixed fields read below lie inside the buffer, so they need
    // no checks of their own. It also keeps the subtraction in the next size test from wrapping.
    if (bytes.size() < kFileHeaderSize + kInfoHeaderSize)
        return EHeader::Damaged;
    const uint8_t* info = bytes.data() + kFileHeaderSize;
    uint32_t headerSize = Get32(info);
    // Older core headers (12 bytes) and sizes that run past the file are not bitmaps this engine reads.
    if (headerSize < kInfoHeaderSize || headerSize > bytes.size() - kFileHeaderSize)
        return EHeader::Damaged;
    bmp.nPixelOffset = Get32(bytes.data() + 10);
    bmp.nWidth = static_cast<int32_t>(Get32(info + 4));
    bmp.nHeight = static_cast<int32_t>(Get32(info + 8));
    bmp.nBitCount = Get16(info + 14);
    bmp.dwCompression = Get32(info + 16);
    // The colour table follows the information header, whatever that header's length: 14 + 40 = 54
    // for the shortest one accepted. The test above keeps this sum within the file.
    bmp.nPaletteOffset = kFileHeaderSize + headerSize;
    if (bmp.dwCompression == kBiBitfields)
    {
        // The three masks follow a 40-byte header, or are its first fields beyond the 40 bytes of a
        // newer one: either way they sit right after the first 40 bytes.
        uint32_t maskOffset = kFileHeaderSize + kInfoHeaderSize;
        if (bytes.size() < maskOffset + 12)
            return EHeader::Damaged;
        for (int i = 0; i < 3; ++i)
            bmp.dwMasks[i] = Get32(bytes.data() + maskOffset + 4 * i);
        // Behind a 40-byte header the masks are extra bytes, so the table moves on from 54 to 66.
        // A longer header already counts the masks in its own size, and adding 12 again would
        // overshoot.
        if (headerSize == kInfoHeaderSize)
            bmp.nPaletteOffset += 12;
    }
    return EHeader::Ok;
}

// Checks the size, the row pitch and the pixel block of a bitmap against the file. Logs what is wrong.
bool CheckBitmapLayout(const CFileBytes& bytes, SBitmap& bmp, const char* pszPath)
{
    // Bounding both sides first keeps the 64-bit products below far from overflow, and lets the
    // int32_t pitch and the size_t row offsets of the loaders go without further checks.
    if (bmp.nWidth <= 0 || bmp.nHeight <= 0 || bmp.nWidth > MYIMAGE_MAX_DIMENSION ||
        bmp.nHeight > MYIMAGE_MAX_DIMENSION)
    {
        WLIB_Log(100, "CMyImage::LoadBmp(%s): Bitmap has an unsupported size (%d x %d).\n", pszPath,
                 bmp.nWidth, bmp.nHeight);
        return false;
    }
    // Bits are rounded up to whole bytes, then bytes to a multiple of four. A 1-bit row of 10
    // pixels needs (10 + 7) / 8 = 2 bytes and is stored in 4; a 24-bit row of 5 pixels needs 15
    // and is stored in 16.
    uint64_t rowBytes = (static_cast<uint64_t>(bmp.nBitCount) * static_cast<uint64_t>(bmp.nWidth) + 7) / 8;
    uint64_t pitch = (rowBytes + 3) & ~static_cast<uint64_t>(3);
    uint64_t blockBytes = pitch * static_cast<uint64_t>(bmp.nHeight);
    if (blockBytes > MYIMAGE_MAX_PIXEL_BYTES)
    {
        WLIB_Log(100, "CMyImage::LoadBmp(%s): Bitmap has an unsupported size (%d x %d).\n", pszPath,
                 bmp.nWidth, bmp.nHeight);
        return false;
    }
    bmp.nPitch = static_cast<int32_t>(pitch);
    // The pixels may not start inside the headers or masks, nor beyond the end of the file. The
    // second half must come before the length test below, whose unsigned subtraction would
    // otherwise wrap to a huge value and pass.
    if (bmp.nPixelOffset < bmp.nPaletteOffset || bmp.nPixelOffset > bytes.size())
    {
        WLIB_Log(100, "CMyImage::LoadBmp(%s): Bitmap pixel offset %u lies outside the file.\n", pszPath,
                 bmp.nPixelOffset);
        return false;
    }
    // Every row must be there with its padding, the last one included. That is what lets
    // LoadBitmapFile copy the block in a single memcpy.
    if (bytes.size() - bmp.nPixelOffset < blockBytes)
    {
        WLIB_Log(
            100,
            "CMyImage::LoadBmp(%s): Bitmap pixel data is too short (%u bytes for %d rows of %d bytes).\n",
            pszPath, static_cast<unsigned>(bytes.size() - bmp.nPixelOffset), bmp.nHeight, bmp.nPitch);
        return false;
    }
    return true;
}

// A bitmap's colour table, blue and red exchanged into the packed order: 256 entries for an 8-bit
// bitmap whatever the header's colour count says, 2 or 16 for 1- and 4-bit bitmaps. Entries the file
// does not hold stay 0.
void ReadBitmapPalette(const CFileBytes& bytes, const SBitmap& bmp, uint32_t* pPalette)
{
    // Clearing comes first because the loaders pass an uninitialised array, and a short table
    // fills only part of it.
    std::memset(pPalette, 0, kPaletteBytes);
    size_t available = bmp.nPaletteOffset < bytes.size() ? bytes.size() - bmp.nPaletteOffset : 0;
    // The shift is meant for bit counts of 1 and 4, giving 2 and 16 entries. Callers use this
    // function only for bitmaps of 8 bits or fewer.
    size_t tableSize = bmp.nBitCount < 8 ? (size_t(1) << bmp.nBitCount) : MYIMAGE_PALETTE_ENTRIES;
    size_t entries = std::min<size_t>(tableSize, available / 4);
    const uint8_t* p = bytes.data() + bmp.nPaletteOffset;
    // File order is blue, green, red, spare; the packed order has red in the low byte. The bytes
    // 10 20 30 00 (hex) become 0x30 | 0x2000 | 0x100000 = 0x102030. The spare byte is dropped, so
    // the top byte of an entry is 0.
    for (size_t i = 0; i < entries; ++i, p += 4)
        pPalette[i] = static_cast<uint32_t>(p[2]) | (static_cast<uint32_t>(p[1]) << 8) |
                      (static_cast<uint32_t>(p[0]) << 16);
}

// The exact masks of the formats a bit-field bitmap may use.
bool MasksMatchFormat(const uint32_t* masks, int32_t nFormat)
{
    // A mask set has to match bit for bit, since the pixels are later copied without any
    // conversion. Formats without a case here count as no match.
    switch (nFormat)
    {
    case MYIMAGE_FORMAT_565:
        return masks[0] == 0xF800 && masks[1] == 0x07E0 && masks[2] == 0x001F;
    case MYIMAGE_FORMAT_555:
        return masks[0] == 0x7C00 && masks[1] == 0x03E0 && masks[2] == 0x001F;
    case MYIMAGE_FORMAT_BGRA:
        return masks[0] == 0x00FF0000 && masks[1] == 0x0000FF00 && masks[2] == 0x000000FF;
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------------------------------
// JPEG decoding. libjpeg reports a fatal error by calling error_exit, which must not return: it jumps
// back to the setjmp in DecodeJpeg. Only libjpeg's C frames lie between the two, and the decoder's state
// lives on the heap, so no C++ object is skipped or left in an unknown state by the jump.

struct SJpegErrorManager
{
    // The callbacks cast cinfo->err back to SJpegErrorManager, which is valid only while this
    // member stays at offset 0.
    jpeg_error_mgr mgr; // first, so that libjpeg's pointer to it is a pointer to the whole struct
    std::jmp_buf jump;
    // This flag and the next are set by JpegEmitMessage and judged together by JpegDataCutOff.
    // DecodeJpeg clears both before it starts.
    bool bDataEnded;   // the file ended before its end marker
    bool bDataMissing; // the decoder needed bits that the scan did not hold
    // Holds the fatal error or, failing that, the first warning. It lies outside libjpeg's own
    // memory, so it can still be logged after the decompressor has been destroyed.
    char szMessage[JMSG_LENGTH_MAX];
};

void JpegErrorExit(j_common_ptr cinfo)
{
    auto* err = reinterpret_cast<SJpegErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->szMessage);
    // The message is formatted before the jump because the landing code in DecodeJpeg destroys the
    // decompressor before it logs. The value 1 is what makes setjmp appear to return a second
    // time, into the failure branch.
    std::longjmp(err->jump, 1);
}

// Warnings (level -1) are counted and the first is kept for the log; trace messages are dropped. Nothing
// goes to standard error.
void JpegEmitMessage(j_common_ptr cinfo, int nLevel)
{
    if (nLevel >= 0)
        return;
    auto* err = reinterpret_cast<SJpegErrorManager*>(cinfo->err);
    // The two codes are noted at each warning, not only at the first, because the pair that marks
    // a cut-off file arrives as separate warnings, possibly after unrelated ones.
    if (cinfo->err->msg_code == JWRN_JPEG_EOF)
        err->bDataEnded = true;
    else if (cinfo->err->msg_code == JWRN_HIT_MARKER)
        err->bDataMissing = true;
    // The count is tested before it is raised, so it is 0 only for the first warning. Later ones
    // leave szMessage alone.
    if (cinfo->err->num_warnings == 0)
        (*cinfo->err->format_message)(cinfo, err->szMessage);
    cinfo->err->num_warnings++;
}

void JpegOutputMessage(j_common_ptr) {}

// LoadJpg creates this with value-initialisation, so the plain members start as zero. On success
// DecodeJpeg leaves the size and the pixels here for LoadJpg to take over.
struct SJpegDecoder
{
    jpeg_decompress_struct cinfo;
    SJpegErrorManager err;
    std::unique_ptr<uint8_t[]> pPixels;
    int32_t nWidth;
    int32_t nHeight;
};

// The file ended before its end marker and the decoder needed bits the scan did not hold: libjpeg
// fills what is missing with grey and goes on, but a cut-off picture is not loaded. (A file that lacks
// no more than its end marker holds the whole picture and loads.)
bool JpegDataCutOff(const SJpegErrorManager& err)
{
    // Both signs are needed. A missing end marker alone still leaves a whole picture, and missing
    // bits alone mean a fault inside the data, which is logged as damage while the picture is
    // kept.
    return err.bDataEnded && err.bDataMissing;
}

void JpegRefuseCutOff(SJpegDecoder& dec, const char* pszPath)
{
    WLIB_Log(100, "CMyImage::LoadJpg(%s): JPEG data ends before the image is complete.\n", pszPath);
    // Ends the decompressor as well as dropping the pixels, so it belongs only to the places where
    // the decompressor is still alive. The check after jpeg_finish_decompress does its own shorter
    // clean-up.
    jpeg_destroy_decompress(&dec.cinfo);
    dec.pPixels.reset();
}

// Whether the file's bytes can plausibly hold the picture its header declares. Huffman coding spends
// at least one bit on every 8 x 8 block of every component (a block's DC value has a code of at least
// one bit, in a sequential scan and in a progressive first DC scan alike), so the file holds at least
// as many bits as the component with the fewest blocks has blocks; arithmetic coding can go below
// that, so it is allowed 64 blocks per bit. A header that declares more (a 330-byte file claiming
// 16,384 x 5,461 pixels) is damage, refused before anything is allocated or decoded.
bool JpegSizeFitsFile(const jpeg_decompress_struct& cinfo, size_t nFileBytes)
{
    // Starts at the largest value so that the first component always replaces it. With no
    // components it would stay there, and the test after the loop refuses that case.
    uint64_t blocks = UINT64_MAX;
    for (int ci = 0; ci < cinfo.num_components; ++ci)
        blocks = std::min(blocks, static_cast<uint64_t>(cinfo.comp_info[ci].width_in_blocks) *
                                      cinfo.comp_info[ci].height_in_blocks);
    if (cinfo.num_components <= 0)
        return false;
    const uint64_t bits = static_cast<uint64_t>(nFileBytes) * 8;
    // A 330-byte file has 2,640 bits. A component of 16,384 x 5,461 pixels without subsampling has
    // 2,048 x 683 = 1,398,784 blocks, so Huffman coding is refused outright, and so is arithmetic
    // coding with its allowance of 2,640 x 64 = 168,960.
    return cinfo.arith_code ? blocks <= bits * 64 : blocks <= bits;
}

// Decodes JPEG bytes into blue-green-red rows of width x 3 bytes. Returns false after logging.
bool DecodeJpeg(const CFileBytes& bytes, const char* pszPath, SJpegDecoder& dec)
{
    // The error handlers go in before any other libjpeg call, since creating the decompressor can
    // itself report an error. jpeg_std_error fills in the defaults, so the three replacements must
    // follow it.
    dec.cinfo.err = jpeg_std_error(&dec.err.mgr);
    dec.err.mgr.error_exit = JpegErrorExit;
    dec.err.mgr.emit_message = JpegEmitMessage;
    dec.err.mgr.output_message = JpegOutputMessage;
    dec.err.bDataEnded = false;
    dec.err.bDataMissing = false;
    dec.err.szMessage[0] = '\0';

    // Every libjpeg call below can land here through JpegErrorExit. What is used after the jump is
    // reached through dec, on the heap, or through pszPath, which is not changed after this point;
    // a local changed later could hold a stale value. Like the other failure paths, this one
    // leaves no decompressor and no pixels behind.
    if (setjmp(dec.err.jump) != 0)
    {
        jpeg_destroy_decompress(&dec.cinfo);
        dec.pPixels.reset();
        WLIB_Log(100, "CMyImage::LoadJpg(%s): JPEG could not be decoded: %s\n", pszPath, dec.err.szMessage);
        return false;
    }

    jpeg_create_decompress(&dec.cinfo);
    // Limits libjpeg's own working memory. A progressive picture needs the most, since its
    // coefficients are held for the whole picture at two bytes each, roughly twice the decoded
    // block.
    dec.cinfo.mem->max_memory_to_use = 2L * MYIMAGE_MAX_PIXEL_BYTES;
    jpeg_mem_src(&dec.cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&dec.cinfo, TRUE);
    // Only the header has been read at this point, so an oversized picture is turned away before
    // memory is taken for it. The third side of the test, width x height x 3, bounds the
    // allocation further down.
    if (dec.cinfo.image_width == 0 || dec.cinfo.image_height == 0 ||
        dec.cinfo.image_width > static_cast<JDIMENSION>(MYIMAGE_MAX_DIMENSION) ||
        dec.cinfo.image_height > static_cast<JDIMENSION>(MYIMAGE_MAX_DIMENSION) ||
        static_cast<uint64_t>(dec.cinfo.image_width) * dec.cinfo.image_height * 3 > MYIMAGE_MAX_PIXEL_BYTES)
    {
        WLIB_Log(100, "CMyImage::LoadJpg(%s): JPEG has an unsupported size (%u x %u).\n", pszPath,
                 static_cast<unsigned>(dec.cinfo.image_width), static_cast<unsigned>(dec.cinfo.image_height));
        jpeg_destroy_decompress(&dec.cinfo);
        return false;
    }
    if (!JpegSizeFitsFile(dec.cinfo, bytes.size()))
    {
        WLIB_Log(100, "CMyImage::LoadJpg(%s): JPEG declares %u x %u pixels, more than its %zu bytes can hold.\n",
                 pszPath, static_cast<unsigned>(dec.cinfo.image_width), static_cast<unsigned>(dec.cinfo.image_height),
                 bytes.size());
        jpeg_destroy_decompress(&dec.cinfo);
        return false;
    }
    // Greyscale pictures are expanded to three channels as well; colour spaces the library cannot turn
    // into RGB (CMYK) end in error_exit.
    dec.cinfo.out_color_space = JCS_RGB;
    // Output size and component count are settled only by this call, which is why they are checked
    // and used after it. The colour space has to be chosen before it.
    jpeg_start_decompress(&dec.cinfo);
    // A multi-scan picture is read whole by jpeg_start_decompress: when it was cut off, stop here.
    if (JpegDataCutOff(dec.err))
    {
        JpegRefuseCutOff(dec, pszPath);
        return false;
    }
    // The row buffer is laid out for three bytes a pixel. Any other count would make
    // jpeg_read_scanlines write rows of a different length than the pitch below.
    if (dec.cinfo.output_components != 3)
    {
        WLIB_Log(100, "CMyImage::LoadJpg(%s): JPEG has %d colour components.\n", pszPath,
                 dec.cinfo.output_components);
        jpeg_destroy_decompress(&dec.cinfo);
        return false;
    }
    dec.nWidth = static_cast<int32_t>(dec.cinfo.output_width);
    dec.nHeight = static_cast<int32_t>(dec.cinfo.output_height);
    size_t pitch = static_cast<size_t>(dec.nWidth) * 3;
    // The nothrow form gives a null that can be handled here. An exception would leave the
    // function without jpeg_destroy_decompress and lose the decompressor's memory.
    dec.pPixels.reset(new (std::nothrow) uint8_t[pitch * static_cast<size_t>(dec.nHeight)]);
    if (!dec.pPixels)
    {
        WLIB_Log(100, "CMyImage::LoadJpg(%s): Error Allocating memory for image\n", pszPath);
        jpeg_destroy_decompress(&dec.cinfo);
        return false;
    }
    // jpeg_read_scanlines moves output_scanline forward itself, so it serves both as the loop
    // counter and as the row index. Rows arrive top to bottom, the order the image keeps, and so a
    // JPEG needs no flip.
    while (dec.cinfo.output_scanline < dec.cinfo.output_height)
    {
        JSAMPROW row = dec.pPixels.get() + pitch * dec.cinfo.output_scanline;
        jpeg_read_scanlines(&dec.cinfo, &row, 1);
        // libjpeg would fill every row after the end of the data with grey: stop at the first sign.
        if (JpegDataCutOff(dec.err))
        {
            JpegRefuseCutOff(dec, pszPath);
            return false;
        }
    }
    jpeg_finish_decompress(&dec.cinfo);
    jpeg_destroy_decompress(&dec.cinfo);

    // Finishing reads on to the end marker and can raise the second of the two signs, so the test
    // is made once more. The decompressor is already gone here, but dec.err is a separate member
    // and still valid.
    if (JpegDataCutOff(dec.err))
    {
        dec.pPixels.reset();
        WLIB_Log(100, "CMyImage::LoadJpg(%s): JPEG data ends before the image is complete.\n", pszPath);
        return false;
    }
    // Other warnings do not stop the load: the picture is kept and the first warning goes to the
    // log.
    if (dec.err.mgr.num_warnings > 0)
        WLIB_Log(100, "CMyImage::LoadJpg(%s): JPEG data is damaged: %s\n", pszPath, dec.err.szMessage);

    // The decoder delivers red, green, blue; the image holds blue, green, red.
    uint8_t* p = dec.pPixels.get();
    // Rows have no padding, so the block is walked as one run of pixels: a 4 x 2 picture is 8
    // swaps over 24 bytes.
    for (size_t i = 0, n = static_cast<size_t>(dec.nWidth) * dec.nHeight; i < n; ++i, p += 3)
        std::swap(p[0], p[2]);
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Lifetime

CMyImage::CMyImage()
    : m_bOwnsPalette(false), m_nWidth(0), m_nHeight(0), m_nFormat(0), m_dwColorKey(0), m_nPitch(0),
      m_pPalette(nullptr), m_pPixels(nullptr), m_bHasColorKey(false)
{
}

CMyImage::~CMyImage()
{
    Free();
}

// Delegating to the default constructor gives the object empty fields first. MoveFrom frees
// nothing itself, so its target must own nothing when it is called.
CMyImage::CMyImage(CMyImage&& other) noexcept : CMyImage()
{
    MoveFrom(other);
}

CMyImage& CMyImage::operator=(CMyImage&& other) noexcept
{
    // Without this test a self-move would free the pixels and then take over its own emptied
    // fields, losing the picture.
    if (this != &other)
    {
        Free();
        MoveFrom(other);
    }
    return *this;
}

// Hands over the pointers without copying pixels. The source ends in the same state as after Free,
// so its destructor releases nothing that now belongs to this image. A borrowed palette stays
// borrowed, since the ownership flag moves along with the pointer.
void CMyImage::MoveFrom(CMyImage& other) noexcept
{
    m_bOwnsPalette = other.m_bOwnsPalette;
    m_nWidth = other.m_nWidth;
    m_nHeight = other.m_nHeight;
    m_nFormat = other.m_nFormat;
    m_dwColorKey = other.m_dwColorKey;
    m_nPitch = other.m_nPitch;
    m_pPalette = other.m_pPalette;
    m_pPixels = other.m_pPixels;
    m_bHasColorKey = other.m_bHasColorKey;
    other.m_bOwnsPalette = false;
    other.m_pPalette = nullptr;
    other.m_pPixels = nullptr;
    other.m_nWidth = other.m_nHeight = other.m_nPitch = other.m_nFormat = 0;
    other.m_dwColorKey = 0;
    other.m_bHasColorKey = false;
}

// Leaves the image as the default constructor does, so it may be called on an empty image or twice
// in a row. A borrowed palette is only forgotten, not deleted.
void CMyImage::Free()
{
    delete[] m_pPixels;
    m_pPixels = nullptr;
    if (m_bOwnsPalette)
        delete[] m_pPalette;
    m_pPalette = nullptr;
    m_bOwnsPalette = false;
    m_nFormat = 0;
    m_dwColorKey = 0;
    m_bHasColorKey = false;
    m_nWidth = 0;
    m_nHeight = 0;
    m_nPitch = 0;
}

// Note the order of the parameters: height before width. The palette and the colour key are left
// as they are, so a PAL8 image needs CreatePalette or SetBorrowedPalette besides this call.
HRESULT CMyImage::Create(int32_t nHeight, int32_t nWidth, int32_t nPitch, int32_t nFormat)
{
    if (!IsKnownFormat(nFormat) || nWidth <= 0 || nHeight <= 0)
        return E_INVALIDARG;
    // Both products are taken in 64 bits, so large arguments cannot wrap past the limit. The pitch
    // may be longer than a row and need not be a multiple of four: 10 BGR pixels need at least 30,
    // and 30 or 32 are both accepted.
    int64_t rowBytes = static_cast<int64_t>(nWidth) * (GetBPPForImageFormat(nFormat) / 8);
    int64_t total = static_cast<int64_t>(nPitch) * nHeight;
    if (nPitch < rowBytes || total > static_cast<int64_t>(MYIMAGE_MAX_PIXEL_BYTES))
        return E_INVALIDARG;
    uint8_t* pPixels = new (std::nothrow) uint8_t[static_cast<size_t>(total)]();
    if (!pPixels)
        return E_OUTOFMEMORY;
    // The old pixels go only once the new block exists, so a refused call leaves the image
    // untouched.
    delete[] m_pPixels;
    m_pPixels = pPixels;
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    m_nPitch = nPitch;
    m_nFormat = nFormat;
    return S_OK;
}

// The new palette starts as all zero, which is black. The old one is released only after the
// allocation has succeeded, and only when it was the image's own.
HRESULT CMyImage::CreatePalette()
{
    uint32_t* pPalette = new (std::nothrow) uint32_t[MYIMAGE_PALETTE_ENTRIES]();
    if (!pPalette)
        return E_OUTOFMEMORY;
    if (m_bOwnsPalette)
        delete[] m_pPalette;
    m_pPalette = pPalette;
    m_bOwnsPalette = true;
    return S_OK;
}

// The image keeps the bare pointer and does not delete it, so the palette has to outlive its use
// here. ReplaceColor writes through this pointer, which changes the colours for every other user
// of the same palette.
void CMyImage::SetBorrowedPalette(uint32_t* pPalette)
{
    if (m_bOwnsPalette)
        delete[] m_pPalette;
    m_pPalette = pPalette;
    m_bOwnsPalette = false;
}

// Zeroes row padding and, where the format has it, alpha too. In a PAL8 image the result is
// palette index 0, whatever colour that holds.
void CMyImage::Clear()
{
    if (m_pPixels)
        std::memset(m_pPixels, 0, static_cast<size_t>(m_nPitch) * static_cast<size_t>(m_nHeight));
}

HRESULT CMyImage::FlipVertical()
{
    if (!m_pPixels || m_nHeight < 2)
        return S_OK;
    std::unique_ptr<uint8_t[]> row(new (std::nothrow) uint8_t[static_cast<size_t>(m_nPitch)]);
    if (!row)
        return E_OUTOFMEMORY;
    // Swaps rows from the outside inwards, padding included. With 5 rows it exchanges 0 with 4 and
    // 1 with 3, and row 2 stays where it is.
    for (int32_t top = 0, bottom = m_nHeight - 1; top < bottom; ++top, --bottom)
    {
        uint8_t* a = m_pPixels + static_cast<size_t>(top) * m_nPitch;
        uint8_t* b = m_pPixels + static_cast<size_t>(bottom) * m_nPitch;
        std::memcpy(row.get(), a, static_cast<size_t>(m_nPitch));
        std::memcpy(a, b, static_cast<size_t>(m_nPitch));
        std::memcpy(b, row.get(), static_cast<size_t>(m_nPitch));
    }
    return S_OK;
}

// ---------------------------------------------------------------------------------------------------
// Formats

int32_t CMyImage::GetBPPForImageFormat(int32_t nFormat, bool bLog)
{
    switch (nFormat)
    {
    case MYIMAGE_FORMAT_PAL8:
        return 8;
    // PAL8A stores an index byte followed by an alpha byte for each pixel, hence 16.
    case MYIMAGE_FORMAT_PAL8A:
    case MYIMAGE_FORMAT_565:
    case MYIMAGE_FORMAT_555:
        return 16;
    case MYIMAGE_FORMAT_BGR:
        return 24;
    case MYIMAGE_FORMAT_BGRA:
        return 32;
    default:
        if (bLog)
            WLIB_Log(100, "CMyImage::GetBPPForImageFormat - Invalid format specified.\n");
        // Callers divide this by 8 to get a row size, so an unknown format gives rows of 0 bytes.
        // They must test the format as well, as Create and ReadBvi do.
        return 0;
    }
}

int32_t CMyImage::GetFormatForPixelMasks(int32_t nBPP, uint32_t dwRedMask, uint32_t dwGreenMask,
                                         uint32_t dwBlueMask)
{
    switch (nBPP)
    {
    case 8:
        return MYIMAGE_FORMAT_PAL8;
    case 16:
    {
        int shift = 0;
        int red = 0;
        int green = 0;
        int blue = 0;
        // Only the third result matters here, compared with 5 as the width of each channel. The
        // shift is overwritten by each call and not used.
        WLIB_GetMaskShift(dwRedMask, &shift, &red);
        WLIB_GetMaskShift(dwGreenMask, &shift, &green);
        WLIB_GetMaskShift(dwBlueMask, &shift, &blue);
        // Everything other than 5-5-5 is answered with 565, even masks that are neither.
        // LoadBitmapFile therefore compares the exact masks afterwards with MasksMatchFormat.
        return (red == 5 && green == 5 && blue == 5) ? MYIMAGE_FORMAT_555 : MYIMAGE_FORMAT_565;
    }
    case 24:
        return MYIMAGE_FORMAT_BGR;
    case 32:
        return MYIMAGE_FORMAT_BGRA;
    default:
        return 0;
    }
}

// ---------------------------------------------------------------------------------------------------
// Pixels

uint32_t CMyImage::GetPixel(int32_t x, int32_t y) const
{
    if (!m_pPixels || x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight)
        return 0;
    int32_t bytes = GetBytesPerPixel();
    const uint8_t* p = m_pPixels + static_cast<size_t>(y) * m_nPitch + static_cast<size_t>(x) * bytes;
    // Returns the stored bytes as they are, first byte lowest, not a colour in the packed order.
    // BGR bytes 10 20 30 (hex) give 0x302010 here but 0x102030 from GetPixelRGB; a PAL8 pixel
    // gives its index.
    uint32_t value = 0;
    for (int32_t i = 0; i < bytes; ++i)
        value |= static_cast<uint32_t>(p[i]) << (8 * i);
    return value;
}

uint32_t CMyImage::GetPixelRGB(int32_t x, int32_t y) const
{
    if (!m_pPixels || x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight)
        return 0;
    const uint8_t* p = m_pPixels + static_cast<size_t>(y) * m_nPitch;
    switch (m_nFormat)
    {
    case MYIMAGE_FORMAT_PAL8:
        // The mask drops the top byte of the entry, so that results from palette and direct-colour
        // images can be compared.
        return m_pPalette ? (m_pPalette[p[x]] & 0x00FFFFFFu) : 0;
    case MYIMAGE_FORMAT_PAL8A:
        return m_pPalette ? (m_pPalette[p[static_cast<size_t>(x) * 2]] & 0x00FFFFFFu) : 0;
    case MYIMAGE_FORMAT_BGR:
    case MYIMAGE_FORMAT_BGRA:
    {
        // Pixels hold blue first, while the packed result has red in the low byte, so the first
        // byte moves up to bits 16 to 23. Alpha is left out.
        const uint8_t* q = p + static_cast<size_t>(x) * (m_nFormat == MYIMAGE_FORMAT_BGR ? 3 : 4);
        return (static_cast<uint32_t>(q[0]) << 16) | (static_cast<uint32_t>(q[1]) << 8) | q[2];
    }
    // The 16-bit formats also end here, so 0 can mean black, a point outside the image or a format
    // this method does not read.
    default:
        return 0;
    }
}

HRESULT CMyImage::SetPixel(int32_t x, int32_t y, uint32_t dwColor)
{
    // A point outside the image is not an error, which lets DrawLine run past the edges without
    // clipping first.
    if (!m_pPixels || x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight)
        return S_OK;
    uint32_t red = dwColor & 0xFF;
    uint32_t green = (dwColor >> 8) & 0xFF;
    uint32_t blue = (dwColor >> 16) & 0xFF;
    uint8_t* row = m_pPixels + static_cast<size_t>(y) * m_nPitch;
    switch (m_nFormat)
    {
    // Low bits are cut off, not rounded. Red 255, green 128, blue 0 gives 31 << 11 | 32 << 5 =
    // 0xFC00 here; in 5-5-5 below, where green has only five bits, it gives 31 << 10 | 16 << 5 =
    // 0x7E00.
    case MYIMAGE_FORMAT_565:
        Put16(row + static_cast<size_t>(x) * 2,
              static_cast<uint16_t>(((red >> 3) << 11) | ((green >> 2) << 5) | (blue >> 3)));
        return S_OK;
    case MYIMAGE_FORMAT_555:
        Put16(row + static_cast<size_t>(x) * 2,
              static_cast<uint16_t>(((red >> 3) << 10) | ((green >> 3) << 5) | (blue >> 3)));
        return S_OK;
    case MYIMAGE_FORMAT_BGR:
    {
        uint8_t* p = row + static_cast<size_t>(x) * 3;
        p[0] = static_cast<uint8_t>(blue);
        p[1] = static_cast<uint8_t>(green);
        p[2] = static_cast<uint8_t>(red);
        return S_OK;
    }
    case MYIMAGE_FORMAT_BGRA:
    {
        uint8_t* p = row + static_cast<size_t>(x) * 4;
        p[0] = static_cast<uint8_t>(blue);
        p[1] = static_cast<uint8_t>(green);
        p[2] = static_cast<uint8_t>(red);
        // The top byte of the colour becomes alpha, so a plain red-green-blue value with nothing
        // above bit 23 writes alpha 0.
        p[3] = static_cast<uint8_t>(dwColor >> 24);
        return S_OK;
    }
    // The palette formats cannot take a colour directly. Single-byte pixels are set by index
    // through SetPixel8.
    default:
        return E_FAIL;
    }
}

HRESULT CMyImage::SetPixel8(int32_t x, int32_t y, uint8_t byValue)
{
    // Images with a different pixel size and points outside are passed over in silence, and the
    // result is S_OK either way.
    if (m_pPixels && GetBytesPerPixel() == 1 && x >= 0 && y >= 0 && x < m_nWidth && y < m_nHeight)
        m_pPixels[static_cast<size_t>(y) * m_nPitch + x] = byValue;
    return S_OK;
}

HRESULT CMyImage::DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t dwColor)
{
    // For a PAL8 image the low byte of dwColor is a palette index, not a red value.
    bool b8Bit = m_nFormat == MYIMAGE_FORMAT_PAL8;
    auto plot = [&](int32_t x, int32_t y)
    {
        if (b8Bit)
            SetPixel8(x, y, static_cast<uint8_t>(dwColor & 0xFF));
        else
            SetPixel(x, y, dwColor);
    };
    // Widened to 64 bits because the difference of two int32_t coordinates can exceed that type.
    // The spans and the error term stay in 64 bits for the same reason.
    int64_t dx = static_cast<int64_t>(x2) - x1;
    int64_t dy = static_cast<int64_t>(y2) - y1;
    int32_t sx = dx < 0 ? -1 : 1;
    int32_t sy = dy < 0 ? -1 : 1;
    int64_t ax = dx < 0 ? -dx : dx;
    int64_t ay = dy < 0 ? -dy : dy;
    int32_t x = x1;
    int32_t y = y1;
    // Bresenham along the longer axis: `major` (x or y itself) moves every step, `minor` when the
    // error term says so.
    auto walk = [&](int32_t& major, int32_t& minor, int32_t majorStep, int32_t minorStep, int64_t majorSpan,
                    int64_t minorSpan)
    {
        // From (0,0) to (3,1) the spans are 3 and 1, so e starts at -1. It is 1 at the second
        // step, where y moves and e drops by 6, and the points come out as (0,0), (1,0), (2,1),
        // (3,1).
        int64_t e = 2 * minorSpan - majorSpan;
        // The bound is inclusive, so both end points are drawn. A line whose ends coincide has a
        // span of 0 and plots its one point.
        for (int64_t i = 0; i <= majorSpan; ++i)
        {
            // Plots x and y in their own order even when y is the major axis. This works because
            // major and minor are references to those same two variables, so walk needs no second
            // version.
            plot(x, y);
            major += majorStep;
            if (e >= 0)
            {
                minor += minorStep;
                e -= 2 * majorSpan;
            }
            e += 2 * minorSpan;
        }
    };
    if (ay < ax)
        walk(x, y, sx, sy, ax, ay);
    else
        walk(y, x, sy, sx, ay, ax);
    return S_OK;
}

void CMyImage::ReplaceColor(uint32_t dwFrom, uint32_t dwTo)
{
    uint8_t fromRed = static_cast<uint8_t>(dwFrom);
    uint8_t fromGreen = static_cast<uint8_t>(dwFrom >> 8);
    uint8_t fromBlue = static_cast<uint8_t>(dwFrom >> 16);
    uint8_t toRed = static_cast<uint8_t>(dwTo);
    uint8_t toGreen = static_cast<uint8_t>(dwTo >> 8);
    uint8_t toBlue = static_cast<uint8_t>(dwTo >> 16);
    if (m_nFormat == MYIMAGE_FORMAT_PAL8)
    {
        // Only the palette changes; the index bytes stay. Every entry holding the colour is
        // replaced, duplicates included, and the entry's top byte is kept.
        if (!m_pPalette)
            return;
        for (int i = 0; i < MYIMAGE_PALETTE_ENTRIES; ++i)
        {
            uint32_t entry = m_pPalette[i];
            if ((entry & 0x00FFFFFFu) == (dwFrom & 0x00FFFFFFu))
                m_pPalette[i] = (entry & 0xFF000000u) | (dwTo & 0x00FFFFFFu);
        }
        return;
    }
    // The 16-bit formats and PAL8A are left unchanged.
    if ((m_nFormat != MYIMAGE_FORMAT_BGR && m_nFormat != MYIMAGE_FORMAT_BGRA) || !m_pPixels)
        return;
    int32_t bytes = m_nFormat == MYIMAGE_FORMAT_BGR ? 3 : 4;
    for (int32_t y = 0; y < m_nHeight; ++y)
    {
        uint8_t* p = m_pPixels + static_cast<size_t>(y) * m_nPitch;
        for (int32_t x = 0; x < m_nWidth; ++x, p += bytes)
        {
            // The match is exact on all three channels and ignores alpha. In a BGRA image the
            // fourth byte stays as it was, so a replaced pixel keeps its transparency.
            if (p[0] == fromBlue && p[1] == fromGreen && p[2] == fromRed)
            {
                p[0] = toBlue;
                p[1] = toGreen;
                p[2] = toRed;
            }
        }
    }
}

void CMyImage::ReplaceColors(const CUIntMap& map)
{
    // The pairs are applied one after the other, each over the whole image, in the order the map
    // yields them. A colour produced by one pair can therefore be picked up by a later one.
    for (const auto& [from, to] : map)
        ReplaceColor(from, static_cast<uint32_t>(to));
}

// Adds the squared differences of the three low bytes, so the top byte has no influence. The
// result runs from 0 to 3 x 255 x 255 = 195,075; leaving out the square root keeps it an integer
// and does not change which of two colours is nearer.
int ColorDistanceSq(uint32_t dwColorA, uint32_t dwColorB)
{
    int sum = 0;
    for (int shift = 0; shift <= 16; shift += 8)
    {
        int d = static_cast<int>((dwColorA >> shift) & 0xFF) - static_cast<int>((dwColorB >> shift) & 0xFF);
        sum += d * d;
    }
    return sum;
}

// Blends all four bytes separately, the top one too: from 0 to 200 at t = 0.25 a byte becomes 50.
// A t outside 0 to 1 extrapolates, and the clamp keeps such a byte from spilling into its
// neighbour.
uint32_t LerpColor(uint32_t dwColorA, uint32_t dwColorB, double t)
{
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8)
    {
        double a = static_cast<double>((dwColorA >> shift) & 0xFF);
        double b = static_cast<double>((dwColorB >> shift) & 0xFF);
        int v = WLIB_Round((1.0 - t) * a + t * b);
        v = std::clamp(v, 0, 255);
        result |= static_cast<uint32_t>(v) << shift;
    }
    return result;
}

// ---------------------------------------------------------------------------------------------------
// Loading

namespace
{
// The pictures kept while KeepLoadedPictures is on, by path: the file's size when it was read, and the
// picture as it was loaded.
struct SKeptPicture
{
    // Compared with the file's present size at the next load; when they differ, the file is read
    // afresh and the entry replaced.
    uint32_t nFileSize = 0;
    CMyImage image;
};
// Guards the pointer below as well as the map and its pictures. It is not recursive, so it must
// not be held while a loader runs, since LoadByExtension can come back into LoadBmp.
std::mutex g_KeptPicturesLock;
// Null means that keeping is switched off.
std::unique_ptr<std::unordered_map<std::string, SKeptPicture>> g_pKeptPictures;
} // namespace

void CMyImage::KeepLoadedPictures(bool bKeep)
{
    std::lock_guard<std::mutex> lock(g_KeptPicturesLock);
    // Switching off drops all the pictures at once. Images already handed out are not affected,
    // because LoadBmp gives out copies. Switching on twice keeps what is already there.
    if (!bKeep)
        g_pKeptPictures.reset();
    else if (!g_pKeptPictures)
        g_pKeptPictures = std::make_unique<std::unordered_map<std::string, SKeptPicture>>();
}

// Pixels, palette and key of `other` copied (a palette it borrows is borrowed too); the image as it was
// on failure.
HRESULT CMyImage::CopyFrom(const CMyImage& other)
{
    const size_t pixelBytes = static_cast<size_t>(other.m_nPitch) * static_cast<size_t>(other.m_nHeight);
    std::unique_ptr<uint8_t[]> pixels(other.m_pPixels ? new (std::nothrow) uint8_t[pixelBytes] : nullptr);
    std::unique_ptr<uint32_t[]> palette(other.m_bOwnsPalette && other.m_pPalette
                                            ? new (std::nothrow) uint32_t[MYIMAGE_PALETTE_ENTRIES]
                                            : nullptr);
    // Null is fine where there was nothing to copy, so a failure is only a null where `other` has
    // data. Testing this before Free is what preserves the present image.
    if ((other.m_pPixels && !pixels) || (other.m_bOwnsPalette && other.m_pPalette && !palette))
        return E_OUTOFMEMORY;
    if (pixels)
        std::memcpy(pixels.get(), other.m_pPixels, pixelBytes);
    if (palette)
        std::memcpy(palette.get(), other.m_pPalette, kPaletteBytes);
    Free();
    m_nWidth = other.m_nWidth;
    m_nHeight = other.m_nHeight;
    m_nFormat = other.m_nFormat;
    m_nPitch = other.m_nPitch;
    m_dwColorKey = other.m_dwColorKey;
    m_bHasColorKey = other.m_bHasColorKey;
    m_pPixels = pixels.release();
    // Must come before the next line: release() empties the local pointer, and this test would
    // then call an owned palette borrowed and leak it.
    m_bOwnsPalette = palette != nullptr;
    m_pPalette = palette ? palette.release() : other.m_pPalette;
    return S_OK;
}

HRESULT CMyImage::LoadBmp(const char* pszPath)
{
    if (!pszPath)
        return E_POINTER;
    WLIB_Log(25, "Entering CMyImage::LoadBmp(%s)\n", pszPath);
    {
        // Here the lock covers only the question whether keeping is on. It is let go before the
        // file is opened or decoded, so that threads do not wait for each other's disk reads.
        std::unique_lock<std::mutex> lock(g_KeptPicturesLock);
        if (g_pKeptPictures)
        {
            lock.unlock();
            CMyFile file;
            if (!file.Open(pszPath, "rb"))
                return LoadByExtension(pszPath); // another form of the picture, or none: not kept
            const uint32_t nFileSize = file.GetSize();
            file.Close();
            lock.lock();
            // Keeping may have been switched off while the lock was released, so the pointer is
            // tested again, as it is once more before the new picture is stored.
            if (g_pKeptPictures)
            {
                auto found = g_pKeptPictures->find(pszPath);
                // The copy is made with the lock held, since another thread could otherwise
                // replace or drop the entry halfway. The key is the path as given, so two
                // spellings of one file have two entries.
                if (found != g_pKeptPictures->end() && found->second.nFileSize == nFileSize)
                    return CopyFrom(found->second.image);
            }
            lock.unlock();
            const HRESULT hr = LoadByExtension(pszPath);
            if (SUCCEEDED(hr))
            {
                SKeptPicture kept;
                kept.nFileSize = nFileSize;
                // The stored copy is built before the lock is taken again. If it cannot be
                // allocated, the picture is simply not kept, and the load still succeeds.
                if (SUCCEEDED(kept.image.CopyFrom(*this)))
                {
                    lock.lock();
                    if (g_pKeptPictures)
                        (*g_pKeptPictures)[pszPath] = std::move(kept);
                }
            }
            return hr;
        }
    }
    return LoadByExtension(pszPath);
}

HRESULT CMyImage::LoadByExtension(const char* pszPath)
{
    std::string ext = GetExtension3(pszPath);
    if (ext == "bmp")
    {
        if (!CanOpenForReading(pszPath))
        {
            // A picture may ship converted: the same name as "bvi", then as "jpg", is loaded instead.
            std::string base(pszPath, std::strlen(pszPath) - 3);
            for (const char* pszAlt : {"bvi", "jpg"})
            {
                std::string alt = base + pszAlt;
                // Goes back through LoadBmp rather than straight to a loader, so a converted
                // picture is kept as well, under its own path. The recursion ends there, because
                // neither alternative ends in "bmp".
                if (CanOpenForReading(alt))
                    return LoadBmp(alt.c_str());
            }
            return E_FAIL;
        }
    }
    else if (ext == "jpg")
        return LoadJpg(pszPath);
    else if (ext == "bvi")
        return LoadBviFile(pszPath);
    // Reached by a "bmp" that opens and by any extension not named above, so the contents decide
    // in those cases. A missing file of unknown extension is reported by the loader itself.
    return LoadBitmapFile(pszPath);
}

// Returns the end of a sentence whose start, the picture's name, comes from the caller.
std::string CMyImage::DescribeLoadFailure(const char* pszPath, HRESULT hr)
{
    if (!pszPath)
        return "is missing (no path)";
    // Looks at the files again, now, and tries the same alternatives as LoadByExtension. Missing
    // files are recognised this way and not by hr, since the loaders report them with differing
    // codes. A change to the alternatives there has to be repeated here.
    bool bAnyOpens = CanOpenForReading(pszPath);
    if (!bAnyOpens && GetExtension3(pszPath) == "bmp")
    {
        std::string base(pszPath, std::strlen(pszPath) - 3);
        bAnyOpens = CanOpenForReading(base + "bvi") || CanOpenForReading(base + "jpg");
    }
    if (!bAnyOpens)
        return "is missing";
    if (hr == E_NOTIMPL)
        return "is not a picture the game reads (compressed, or of an unsupported depth or layout)";
    if (hr == E_OUTOFMEMORY)
        return "is damaged (it declares a picture too large to load)";
    return "is damaged (its headers, sizes or pixel data do not match what the file holds)";
}

HRESULT CMyImage::LoadBviFile(const char* pszPath)
{
    CMyFile file;
    if (!file.Open(pszPath, "rb"))
        return E_FAIL;
    // ReadBvi changes the image only on success, so a failed load leaves the earlier picture in
    // place.
    HRESULT hr = ReadBvi(file);
    file.Close();
    return hr;
}

HRESULT CMyImage::LoadBitmapFile(const char* pszPath)
{
    CFileBytes bytes;
    EReadResult read = ReadWholeFile(pszPath, bytes);
    if (read == EReadResult::NotOpened)
    {
        WLIB_Log(100, "CMyImage::Load(%s) failed: Could not open file.\n", pszPath);
        return E_INVALIDARG;
    }
    if (read != EReadResult::Ok)
    {
        WLIB_Log(100, "CMyImage::LoadBmp(%s): File could not be read whole.\n", pszPath);
        return E_FAIL;
    }

    // From here to the Free() further down, everything is checked and built in locals. Any refusal
    // on the way leaves the image with its earlier picture.
    SBitmap bmp;
    switch (ReadBitmapHeaders(bytes, bmp))
    {
    case EHeader::NotBitmap:
        WLIB_Log(100, "CMyImage::Load(%s) failed: File was not a bitmap.\n", pszPath);
        return E_NOTIMPL;
    case EHeader::Damaged:
        WLIB_Log(100, "CMyImage::LoadBmp(%s): Bitmap headers are damaged.\n", pszPath);
        return E_FAIL;
    case EHeader::Ok:
        break;
    }
    if (bmp.dwCompression != kBiRgb && bmp.dwCompression != kBiBitfields)
    {
        WLIB_Log(100,
                 "CMyImage::Load(%s) failed: bitmap compression is unsupported, but bitmap was compressed.\n",
                 pszPath);
        return E_NOTIMPL;
    }

    int32_t nFormat = 0;
    switch (bmp.nBitCount)
    {
    case 1:
    case 4:
    case 8:
        // 1- and 4-bit pictures are widened to one index byte per pixel.
        nFormat = MYIMAGE_FORMAT_PAL8;
        break;
    case 16:
        // Plain 16-bit bitmaps are the engine's own 5-6-5 pictures; bit-field bitmaps say which layout
        // they use.
        nFormat = MYIMAGE_FORMAT_565;
        // Without masks a 16-bit file is taken as 5-6-5. This is why SaveBitmapFile writes masks
        // for both 16-bit formats.
        if (bmp.dwCompression == kBiBitfields)
            nFormat = GetFormatForPixelMasks(16, bmp.dwMasks[0], bmp.dwMasks[1], bmp.dwMasks[2]);
        break;
    case 24:
        nFormat = MYIMAGE_FORMAT_BGR;
        break;
    case 32:
        nFormat = MYIMAGE_FORMAT_BGRA;
        break;
    default:
        WLIB_Log(100, "CMyImage::LoadBmp(%s): Bitmap of unsupported color depth (%d bpp)\n", pszPath,
                 bmp.nBitCount);
        return E_NOTIMPL;
    }
    // Catches masks that GetFormatForPixelMasks answered with 565 for want of anything better: a
    // 4-4-4 layout (0F00, 00F0, 000F) arrives as 565 and is refused here instead of showing wrong
    // colours.
    if (bmp.dwCompression == kBiBitfields && (bmp.nBitCount == 16 || bmp.nBitCount == 32) &&
        !MasksMatchFormat(bmp.dwMasks, nFormat))
    {
        WLIB_Log(100, "CMyImage::LoadBmp(%s): Bitmap of unsupported color masks (%08X, %08X, %08X)\n",
                 pszPath, bmp.dwMasks[0], bmp.dwMasks[1], bmp.dwMasks[2]);
        return E_NOTIMPL;
    }
    // Sets bmp.nPitch and proves that the pixel block lies within the file. It has to stand before
    // the first use of either, which is the next statement.
    if (!CheckBitmapLayout(bytes, bmp, pszPath))
        return E_FAIL;

    // Pitch in memory: the file's, or one byte per pixel padded to 4 for widened 1- and 4-bit rows.
    bool bWiden = bmp.nBitCount < 8;
    // A 1-bit picture 10 pixels wide has rows of 4 bytes in the file and 12 in memory: ten index
    // bytes and two of padding.
    int32_t nPitch = bWiden ? ((bmp.nWidth + 3) & ~3) : bmp.nPitch;
    size_t blockBytes = static_cast<size_t>(nPitch) * static_cast<size_t>(bmp.nHeight);
    // Copied rows fill the whole block; widened rows leave their padding, which is cleared.
    std::unique_ptr<uint8_t[]> pixels(bWiden ? new (std::nothrow) uint8_t[blockBytes]()
                                             : new (std::nothrow) uint8_t[blockBytes]);
    std::unique_ptr<uint32_t[]> palette;
    if (nFormat == MYIMAGE_FORMAT_PAL8)
        palette.reset(new (std::nothrow) uint32_t[MYIMAGE_PALETTE_ENTRIES]);
    if (!pixels || (nFormat == MYIMAGE_FORMAT_PAL8 && !palette))
    {
        WLIB_Log(100, "CMyImage::LoadBmp(%s): Error Allocating memory for image\n", pszPath);
        return E_OUTOFMEMORY;
    }
    const uint8_t* src = bytes.data() + bmp.nPixelOffset;
    if (!bWiden)
        std::memcpy(pixels.get(), src, blockBytes);
    else
    {
        int bits = bmp.nBitCount;
        // For 4 bits this gives 2 pixels a byte and a mask of 0x0F. For the byte A7 (hex), pixel 0
        // is shifted by 8 - 4 x 1 = 4 and gives A; pixel 1 is shifted by 8 - 4 x 2 = 0 and gives
        // 7.
        int perByte = 8 / bits;
        uint8_t mask = static_cast<uint8_t>((1u << bits) - 1);
        for (int32_t y = 0; y < bmp.nHeight; ++y)
        {
            const uint8_t* in = src + static_cast<size_t>(y) * bmp.nPitch;
            uint8_t* out = pixels.get() + static_cast<size_t>(y) * nPitch;
            for (int32_t x = 0; x < bmp.nWidth; ++x)
            {
                // The leftmost pixel sits in the highest bits of its byte.
                int shift = 8 - bits * (x % perByte + 1);
                out[x] = static_cast<uint8_t>((in[x / perByte] >> shift) & mask);
            }
        }
    }
    if (palette)
        ReadBitmapPalette(bytes, bmp, palette.get());

    // Nothing below can be refused for its contents any more. Free also clears the colour key, so
    // a key set for the earlier picture does not carry over to this one.
    Free();
    m_nWidth = bmp.nWidth;
    m_nHeight = bmp.nHeight;
    m_nPitch = nPitch;
    m_nFormat = nFormat;
    m_pPixels = pixels.release();
    m_pPalette = palette.release();
    // Asks the member and not the local, which release() has just emptied.
    m_bOwnsPalette = m_pPalette != nullptr;
    // Bitmap rows run bottom to top.
    return FlipVertical();
}

// Joins two bitmaps into one picture with alpha: an 8-bit colour file becomes PAL8A, a 24-bit one
// BGRA. Both files are read and checked in full before the image changes. This form neither tries
// converted files nor uses the kept pictures.
HRESULT CMyImage::LoadBmp(const char* pszColorPath, const char* pszAlphaPath)
{
    if (!pszColorPath || !pszAlphaPath)
        return E_POINTER;
    CFileBytes colorBytes;
    CFileBytes alphaBytes;
    EReadResult colorRead = ReadWholeFile(pszColorPath, colorBytes);
    EReadResult alphaRead = ReadWholeFile(pszAlphaPath, alphaBytes);
    if (colorRead == EReadResult::NotOpened || alphaRead == EReadResult::NotOpened)
    {
        WLIB_Log(100, "CMyImage::Load(%s, %s) failed: Could not open file(s).\n", pszColorPath, pszAlphaPath);
        return E_INVALIDARG;
    }
    if (colorRead != EReadResult::Ok || alphaRead != EReadResult::Ok)
    {
        WLIB_Log(100, "CMyImage::LoadBmp(%s, %s): File could not be read whole.\n", pszColorPath,
                 pszAlphaPath);
        return E_FAIL;
    }

    SBitmap color;
    SBitmap alpha;
    EHeader colorHeader = ReadBitmapHeaders(colorBytes, color);
    EHeader alphaHeader = ReadBitmapHeaders(alphaBytes, alpha);
    if (colorHeader == EHeader::NotBitmap || alphaHeader == EHeader::NotBitmap)
    {
        WLIB_Log(100, "CMyImage::Load(%s) failed: At least one of the specified files was not a bitmap.\n",
                 pszColorPath);
        return E_NOTIMPL;
    }
    if (colorHeader == EHeader::Damaged || alphaHeader == EHeader::Damaged)
    {
        WLIB_Log(100, "CMyImage::LoadBmp(%s, %s): Bitmap headers are damaged.\n", pszColorPath, pszAlphaPath);
        return E_FAIL;
    }
    // The pixel bytes of this file are used directly as alpha values, and its colour table is not
    // consulted.
    if (alpha.nBitCount != 8)
    {
        WLIB_Log(100, "CMyImage::Load(%s) failed: Alpha image must be 8 bit greyscale.\n", pszAlphaPath);
        return E_NOTIMPL;
    }
    int32_t nFormat = 0;
    if (color.nBitCount == 8)
        nFormat = MYIMAGE_FORMAT_PAL8A;
    else if (color.nBitCount == 24)
        nFormat = MYIMAGE_FORMAT_BGRA;
    else
    {
        WLIB_Log(100, "CMyImage::LoadBmp(%s, %s): Bitmap of unsupported color depth combo (%d and %d bpp)\n",
                 pszColorPath, pszAlphaPath, color.nBitCount, alpha.nBitCount);
        return E_NOTIMPL;
    }
    if (color.dwCompression != kBiRgb || alpha.dwCompression != kBiRgb)
    {
        WLIB_Log(100,
                 "CMyImage::Load(%s) failed: bitmap compression is unsupported, but bitmap was compressed.\n",
                 color.dwCompression != kBiRgb ? pszColorPath : pszAlphaPath);
        return E_NOTIMPL;
    }
    if (!CheckBitmapLayout(colorBytes, color, pszColorPath) ||
        !CheckBitmapLayout(alphaBytes, alpha, pszAlphaPath))
        return E_FAIL;
    // The loop below steps through both files with the colour bitmap's width and height, so a
    // smaller alpha bitmap would be read past its rows.
    if (color.nWidth != alpha.nWidth || color.nHeight != alpha.nHeight)
    {
        WLIB_Log(100, "CMyImage::LoadBmp(%s, %s): Alpha bitmap is %d x %d, color bitmap %d x %d.\n",
                 pszColorPath, pszAlphaPath, alpha.nWidth, alpha.nHeight, color.nWidth, color.nHeight);
        return E_FAIL;
    }

    int32_t outBytes = nFormat == MYIMAGE_FORMAT_PAL8A ? 2 : 4;
    // Rows are packed without padding, and the loop writes each byte of them, so the block needs
    // no clearing. At 5 pixels a BGRA row is 20 bytes.
    int32_t nPitch = color.nWidth * outBytes;
    size_t total = static_cast<size_t>(nPitch) * static_cast<size_t>(color.nHeight);
    std::unique_ptr<uint8_t[]> pixels(new (std::nothrow) uint8_t[total]);
    std::unique_ptr<uint32_t[]> palette;
    if (nFormat == MYIMAGE_FORMAT_PAL8A)
        palette.reset(new (std::nothrow) uint32_t[MYIMAGE_PALETTE_ENTRIES]);
    if (!pixels || (nFormat == MYIMAGE_FORMAT_PAL8A && !palette))
    {
        WLIB_Log(100, "CMyImage::LoadBmp(%s, %s): Error Allocating memory for image\n", pszColorPath,
                 pszAlphaPath);
        return E_OUTOFMEMORY;
    }
    if (palette)
        ReadBitmapPalette(colorBytes, color, palette.get());

    int32_t inBytes = color.nBitCount / 8;
    for (int32_t y = 0; y < color.nHeight; ++y)
    {
        // Each file has its own row length: at 5 pixels the 24-bit rows are 16 bytes apart and the
        // alpha rows 8. Both files hold their rows bottom to top, so they match row for row, and
        // the single flip at the end turns colour and alpha together.
        const uint8_t* src = colorBytes.data() + color.nPixelOffset + static_cast<size_t>(y) * color.nPitch;
        const uint8_t* a = alphaBytes.data() + alpha.nPixelOffset + static_cast<size_t>(y) * alpha.nPitch;
        uint8_t* dst = pixels.get() + static_cast<size_t>(y) * nPitch;
        for (int32_t x = 0; x < color.nWidth; ++x, src += inBytes, dst += outBytes)
        {
            if (nFormat == MYIMAGE_FORMAT_PAL8A)
            {
                dst[0] = src[0];
                dst[1] = a[x];
            }
            else
            {
                dst[0] = src[0];
                dst[1] = src[1];
                dst[2] = src[2];
                dst[3] = a[x];
            }
        }
    }

    Free();
    m_nWidth = color.nWidth;
    m_nHeight = color.nHeight;
    m_nPitch = nPitch;
    m_nFormat = nFormat;
    m_pPixels = pixels.release();
    m_pPalette = palette.release();
    m_bOwnsPalette = m_pPalette != nullptr;
    return FlipVertical();
}

HRESULT CMyImage::LoadJpg(const char* pszPath)
{
    // Unlike the bitmap and bvi loaders, this one empties the image first, so it is left empty
    // after any failure, a null path included.
    Free();
    if (!pszPath)
        return E_POINTER;
    CFileBytes bytes;
    EReadResult read = ReadWholeFile(pszPath, bytes);
    if (read == EReadResult::NotOpened)
    {
        WLIB_Log(100, "CMyImage::LoadJpg(%s) failed: Could not open file.\n", pszPath);
        return E_FAIL;
    }
    if (read != EReadResult::Ok)
    {
        WLIB_Log(100, "CMyImage::LoadJpg(%s): File could not be read whole.\n", pszPath);
        return E_FAIL;
    }
    // The decoder's state lives on the heap so that the error jump leaves nothing of it in registers.
    std::unique_ptr<SJpegDecoder> dec(new (std::nothrow) SJpegDecoder());
    if (!dec)
        return E_OUTOFMEMORY;
    if (!DecodeJpeg(bytes, pszPath, *dec))
        return E_FAIL;
    // The fields can be set directly because Free has already run. The pitch has to be the one
    // DecodeJpeg used for its rows: width x 3 without padding.
    m_nWidth = dec->nWidth;
    m_nHeight = dec->nHeight;
    m_nPitch = dec->nWidth * 3;
    m_nFormat = MYIMAGE_FORMAT_BGR;
    m_pPixels = dec->pPixels.release();
    return S_OK;
}

// ---------------------------------------------------------------------------------------------------
// "bvi" files

HRESULT CMyImage::ReadBvi(CMyFile& file)
{
    // The record is read from the file's present position and its fields follow each other in the
    // order WriteBvi writes them. The two methods can only be changed together.
    int32_t version = 0;
    if (!file.Read(version))
    {
        WLIB_Log(100, "CMyImage::ReadBvi: File ends before the image record.\n");
        return E_FAIL;
    }
    if (version != 1)
        return E_FAIL; // another version: the image stays as it was

    uint8_t ownsPalette = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t format = 0;
    uint32_t colorKey = 0;
    int32_t pitch = 0;
    uint8_t hasColorKey = 0;
    int32_t paletteCount = 0;
    // The chain stops at the first field that fails, and the order of the operands is the order of
    // the fields in the file.
    bool ok = file.Read(ownsPalette) && file.Read(width) && file.Read(height) && file.Read(format) &&
              file.Read(colorKey) && file.Read(pitch) && file.Read(hasColorKey) && file.Read(paletteCount);
    if (!ok)
    {
        WLIB_Log(100, "CMyImage::ReadBvi: Image record is cut short.\n");
        return E_FAIL;
    }
    // A palette is stored whole or not at all. The count is judged before anything is allocated or
    // read on the strength of it.
    if ((paletteCount != 0 && paletteCount != MYIMAGE_PALETTE_ENTRIES) ||
        !WLIB_CountFits(file, paletteCount, 4))
    {
        WLIB_Log(100, "CMyImage::ReadBvi: Invalid palette entry count %d.\n", paletteCount);
        return E_FAIL;
    }
    std::unique_ptr<uint32_t[]> palette;
    if (paletteCount > 0)
    {
        palette.reset(new (std::nothrow) uint32_t[MYIMAGE_PALETTE_ENTRIES]);
        if (!palette)
            return E_OUTOFMEMORY;
        for (int32_t i = 0; i < paletteCount; ++i)
            if (!file.Read(palette[i]))
            {
                WLIB_Log(100, "CMyImage::ReadBvi: Image record is cut short.\n");
                return E_FAIL;
            }
    }
    int32_t byteCount = 0;
    if (!file.Read(byteCount))
    {
        WLIB_Log(100, "CMyImage::ReadBvi: Image record is cut short.\n");
        return E_FAIL;
    }
    std::unique_ptr<uint8_t[]> pixels;
    // A count of 0 stands for an image without pixels. The record is still accepted, with its
    // palette and colour key, while the stored size, pitch and format are not taken over.
    if (byteCount != 0)
    {
        int64_t rowBytes = static_cast<int64_t>(width) * (GetBPPForImageFormat(format, false) / 8);
        // The sizes must agree exactly: 10 x 4 BGR pixels with a pitch of 32 need a count of 128.
        // As height and pitch are known to be positive by then, the equality also rules out a
        // negative count, which makes the unsigned casts below valid.
        bool valid = IsKnownFormat(format) && width > 0 && height > 0 && width <= MYIMAGE_MAX_DIMENSION &&
                     height <= MYIMAGE_MAX_DIMENSION && pitch >= rowBytes &&
                     static_cast<int64_t>(pitch) * height == byteCount &&
                     static_cast<uint32_t>(byteCount) <= MYIMAGE_MAX_PIXEL_BYTES;
        if (!valid)
        {
            WLIB_Log(100, "CMyImage::ReadBvi: Invalid image (%d x %d, format %d, pitch %d, %d bytes).\n",
                     width, height, format, pitch, byteCount);
            return E_FAIL;
        }
        // Compares the declared count with the file before allocating, so a short record cannot
        // ask for a large buffer.
        if (!WLIB_CountFits(file, byteCount, 1))
        {
            WLIB_Log(100, "CMyImage::ReadBvi: Image record is cut short.\n");
            return E_FAIL;
        }
        pixels.reset(new (std::nothrow) uint8_t[static_cast<size_t>(byteCount)]);
        if (!pixels)
            return E_OUTOFMEMORY;
        if (!file.Read(pixels.get(), static_cast<uint32_t>(byteCount)))
        {
            WLIB_Log(100, "CMyImage::ReadBvi: Image record is cut short.\n");
            return E_FAIL;
        }
    }

    // The first change to the image. All reading is done by now, so the picture is replaced as a
    // whole or not at all.
    Free();
    // A palette read from the file is always the image's own, whatever the stored flag says.
    (void)ownsPalette;
    m_pPalette = palette.release();
    m_bOwnsPalette = m_pPalette != nullptr;
    m_dwColorKey = colorKey;
    m_bHasColorKey = hasColorKey != 0;
    if (pixels)
    {
        m_nWidth = width;
        m_nHeight = height;
        m_nFormat = format;
        m_nPitch = pitch;
        m_pPixels = pixels.release();
    }
    return S_OK;
}

HRESULT CMyImage::WriteBvi(CMyFile& file) const
{
    // In each line the write stands before `&& ok`, so it is carried out even after an earlier
    // failure. One failure is enough to make the result E_FAIL.
    bool ok = file.Write(static_cast<int32_t>(1));
    ok = file.Write(static_cast<uint8_t>(m_bOwnsPalette ? 1 : 0)) && ok;
    ok = file.Write(m_nWidth) && ok;
    ok = file.Write(m_nHeight) && ok;
    ok = file.Write(m_nFormat) && ok;
    ok = file.Write(m_dwColorKey) && ok;
    ok = file.Write(m_nPitch) && ok;
    ok = file.Write(static_cast<uint8_t>(m_bHasColorKey ? 1 : 0)) && ok;
    // A borrowed palette is written out too. Read back, it belongs to the new image.
    ok = file.Write(static_cast<int32_t>(m_pPalette ? MYIMAGE_PALETTE_ENTRIES : 0)) && ok;
    if (m_pPalette)
    {
        uint8_t bytes[kPaletteBytes];
        // Put32 fixes the byte order, so the palette can go out in one write and still be read
        // entry by entry as uint32_t fields.
        for (int i = 0; i < MYIMAGE_PALETTE_ENTRIES; ++i)
            Put32(bytes + 4 * i, m_pPalette[i]);
        ok = file.Write(bytes, kPaletteBytes) && ok;
    }
    uint32_t byteCount = m_pPixels ? static_cast<uint32_t>(m_nPitch) * static_cast<uint32_t>(m_nHeight) : 0;
    ok = file.Write(static_cast<int32_t>(byteCount)) && ok;
    // The pixels go out as one block with their row padding, which is why the pitch is part of the
    // record and is checked against the count on reading.
    if (byteCount != 0)
        ok = file.Write(m_pPixels, byteCount) && ok;
    return ok ? S_OK : E_FAIL;
}

// ---------------------------------------------------------------------------------------------------
// Saving

HRESULT CMyImage::Save(const char* pszPath) const
{
    if (!pszPath)
        return E_POINTER;
    // Only "bvi" selects the record form. Any other extension, "jpg" included, gets the contents
    // of a bitmap file.
    if (GetExtension3(pszPath) == "bvi")
    {
        CMyFile file;
        if (!file.Open(pszPath, "swb"))
            return E_FAIL;
        // The outcome is passed on to SAFESAVE_Finish rather than returned at once, so the
        // safe-save is brought to an end after a failed write too.
        const bool written = SUCCEEDED(WriteBvi(file));
        return SAFESAVE_Finish(file, written) == ESafeSave::Saved ? S_OK : E_FAIL;
    }
    return SaveBitmapFile(pszPath);
}

HRESULT CMyImage::SaveBitmapFile(const char* pszPath) const
{
    if (!m_pPixels || !IsKnownFormat(m_nFormat))
    {
        WLIB_Log(100, "CMyImage::Save(%s) failed: The image is empty.\n", pszPath);
        return E_FAIL;
    }
    // Refused before the file is opened, so an existing file at that path is not touched.
    if (m_nFormat == MYIMAGE_FORMAT_PAL8A)
    {
        WLIB_Log(100, "CMyImage::Save(%s) failed: Images of format %d have no bitmap form.\n", pszPath,
                 m_nFormat);
        return E_NOTIMPL;
    }
    CMyFile file;
    if (!file.Open(pszPath, "swb"))
    {
        WLIB_Log(100, "CMyImage::Load(%s) failed: Could not open file.\n", pszPath);
        return E_INVALIDARG;
    }

    int32_t bpp = GetBPPForImageFormat(m_nFormat);
    bool b16Bit = bpp == 16;
    bool b8Bit = bpp == 8;
    uint32_t rowBytes = static_cast<uint32_t>(m_nWidth) * static_cast<uint32_t>(bpp / 8);
    // The file's row length is worked out afresh, since the image's own pitch may be anything from
    // the bare row upwards. Three BGR pixels take 9 bytes and are written as 12.
    uint32_t filePitch = (rowBytes + 3) & ~3u;
    // 16-bit pictures carry their masks, so that 5-5-5 and 5-6-5 read back as what they are.
    uint32_t headerBytes =
        kFileHeaderSize + kInfoHeaderSize + (b16Bit ? 12 : 0) + (b8Bit ? kPaletteBytes : 0);
    uint32_t fileSize = headerBytes + filePitch * static_cast<uint32_t>(m_nHeight);

    // Starting from zeros leaves every header field that is not set below at 0.
    std::vector<uint8_t> header(headerBytes, 0);
    uint8_t* h = header.data();
    Put16(h, kBitmapType);
    Put32(h + 2, fileSize);
    // The pixels start right behind the headers: at 54 for 24 and 32 bits, at 66 with the three
    // masks, and at 54 + 1,024 = 1,078 with a colour table.
    Put32(h + 10, headerBytes);
    uint8_t* info = h + kFileHeaderSize;
    Put32(info, kInfoHeaderSize);
    Put32(info + 4, static_cast<uint32_t>(m_nWidth));
    Put32(info + 8, static_cast<uint32_t>(m_nHeight));
    Put16(info + 12, 1);
    Put16(info + 14, static_cast<uint16_t>(bpp));
    Put32(info + 16, b16Bit ? kBiBitfields : kBiRgb);
    uint8_t* extra = info + kInfoHeaderSize;
    if (b16Bit)
    {
        bool b555 = m_nFormat == MYIMAGE_FORMAT_555;
        Put32(extra, b555 ? 0x7C00u : 0xF800u);
        Put32(extra + 4, b555 ? 0x03E0u : 0x07E0u);
        Put32(extra + 8, 0x001Fu);
    }
    if (b8Bit)
    {
        for (int i = 0; i < MYIMAGE_PALETTE_ENTRIES; ++i)
        {
            // Without a palette of its own the picture is written with a grey ramp.
            uint32_t entry = m_pPalette ? m_pPalette[i] : static_cast<uint32_t>(i) * 0x010101u;
            uint8_t* p = extra + 4 * i;
            // The reverse of ReadBitmapPalette: from the packed order with red lowest back to
            // blue, green, red. The entry's top byte is not stored.
            p[0] = static_cast<uint8_t>(entry >> 16);
            p[1] = static_cast<uint8_t>(entry >> 8);
            p[2] = static_cast<uint8_t>(entry);
            p[3] = 0;
        }
    }
    bool ok = file.Write(header.data(), headerBytes);
    std::vector<uint8_t> row(filePitch, 0);
    // Runs from the last row to the first, because bitmap rows are stored bottom to top and
    // LoadBitmapFile flips them back. The loop ends at the first write that fails.
    for (int32_t y = m_nHeight - 1; y >= 0 && ok; --y)
    {
        // Copies only the pixels of the row. The bytes behind them in the buffer stay zero from
        // its creation, so whatever the image holds in its own padding does not reach the file.
        std::memcpy(row.data(), m_pPixels + static_cast<size_t>(y) * m_nPitch, rowBytes);
        ok = file.Write(row.data(), filePitch);
    }
    if (SAFESAVE_Finish(file, ok) != ESafeSave::Saved)
    {
        WLIB_Log(100, "CMyImage::Save(%s) failed: Could not write file.\n", pszPath);
        return E_FAIL;
    }
    return S_OK;
}
