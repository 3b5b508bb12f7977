// CDerivedCastle: a city record extended by a few further members that no rule reads; they are
// constructed, saved and restored. CDerivedCastleList: the campaign's list of derived cities, which it
// owns (destroying the list deletes every derived city in it).
//
// Derived city record: the city record (campaign/Castle.h), then int32 extension version 1, extension
// words 2, 1, 5, 6, 3, 4, 7, 8 (in this order), text C, text A (each text its bytes and a 0 byte).
// An extension version other than 1 fails the read ("CDerivedCastle::Read: unknown version N").
//
// List record: int32 version 1, int32 count, then each derived city's record in list order.
#pragma once

#include "base/Pt2i.h"
#include "base/RecordFields.h"
#include "base/wlib_string.h"
#include "campaign/Castle.h"

#include <cstdint>
#include <vector>

class CMyFile;

class CDerivedCastle : public CCastle
{
public:
    static constexpr int32_t EXTENSION_VERSION = 1;
    static constexpr int EXTENSION_WORD_COUNT = 8;

    CDerivedCastle() = default;
    ~CDerivedCastle() override = default;

    // The city record, then the extension (version 1). False when a write failed.
    bool Write(CMyFile& file);
    // The city record, then the extension. Fails when the city record fails, the extension version
    // is not 1 or the extension is cut short (noted); the members read before the failure keep what
    // was read.
    bool Read(CMyFile& file);

    // ---- extension members, in declaration order -------------------------------------------------
    int32_t m_nExtensionSpare = 0; // not saved
    int32_t m_nExtensionVersion = -1;
    CMyString m_strTextA;
    CPt2i m_ExtensionPoint{0, 0}; // not saved
    CMyString m_strTextB;         // not saved
    CMyString m_strTextC;
    int32_t m_anExtensionWords[EXTENSION_WORD_COUNT] = {}; // words 1 to 8

private:
    // Extension words in file order: word 2, 1, 5, 6, 3, 4, 7, 8 (indices from 0).
    static constexpr int WORD_FILE_ORDER[EXTENSION_WORD_COUNT] = {1, 0, 4, 5, 2, 3, 6, 7};

    // The extension behind the city record, read in place (RECORD_ReadRun) as the city is.
    template <class V> static void VisitExtension(V& v, CDerivedCastle& self)
    {
        v.Version(EXTENSION_VERSION, EXTENSION_VERSION, self.m_nExtensionVersion);
        for (int index : WORD_FILE_ORDER)
            v("extension word", self.m_anExtensionWords[index]);
        v.Text("text C", CMyString::MAX_READ_LENGTH, self.m_strTextC);
        v.Text("text A", CMyString::MAX_READ_LENGTH, self.m_strTextA);
    }
};

class CDerivedCastleList
{
public:
    static constexpr const char* RECORD_NAME = "CDerivedCastleList";
    static constexpr int32_t VERSION = 1;
    static constexpr int32_t MAX_READ_COUNT = 100000;

    CDerivedCastleList() = default;
    CDerivedCastleList(const CDerivedCastleList&) = delete;
    CDerivedCastleList& operator=(const CDerivedCastleList&) = delete;
    virtual ~CDerivedCastleList(); // deletes every derived city

    // Appends the record's derived cities. A version other than 1 fails with nothing read further; a
    // count the file cannot hold or a derived city that fails also fails, and then none of the
    // record's cities is appended.
    virtual bool Read(CMyFile& file);
    virtual bool Write(CMyFile& file) const;

    // Takes ownership.
    void Add(CDerivedCastle* pCity) { m_list.push_back(pCity); }
    // Deletes every derived city.
    void Clear();
    int GetCount() const { return static_cast<int>(m_list.size()); }
    CDerivedCastle* GetAt(int nIndex) const; // from 0; null out of range

    // A derived city takes at least 8 bytes (a lower bound for the count check).
    template <class V, class... Self> static void VisitRecord(V& v, Self&... self)
    {
        v.Version(VERSION, VERSION);
        v.List("derived city", RecordCount{MAX_READ_COUNT, 8, ERecordListCommit::Append}, self.m_list...);
    }
    std::vector<CDerivedCastle*>::const_iterator begin() const { return m_list.begin(); }
    std::vector<CDerivedCastle*>::const_iterator end() const { return m_list.end(); }

private:
    std::vector<CDerivedCastle*> m_list;
};
