// A screen's reactions to its closing dialogs, as a table keyed by (dialog type, tag).
//
// Rows hold a dialog type and a tag (a number, the text index of a text key, or any tag), each with its
// reaction; a closing dialog runs the first row of its type whose tag matches. Tag 0 matches no keyed or
// numbered row: a text key missing from the catalogue gives index 0, and a question read as the first row
// that happens to have index 0 would be read wrong (a treaty offer as a surrender). Such a row is logged
// when it is added and never runs. A screen fills one router with its rows (the world map's:
// worldmap/WrldDialogRouter.h) and routes every closing dialog through it.
#pragma once

#include <climits>
#include <functional>
#include <string>
#include <vector>

class CDDDialog;

class CUiDialogRouter
{
public:
    using Handler = std::function<void(CDDDialog&)>;
    // The text index of a key (0 when the catalogue has none).
    using TextIndex = std::function<int(const char*)>;
    static constexpr int ANY_TAG = INT_MIN;

    explicit CUiDialogRouter(TextIndex textIndex);

    // A row for every dialog of the type.
    void Add(int nType, Handler handler);
    // A row for the type's dialogs of a tag; tag 0 never matches.
    void AddTag(int nType, int nTag, Handler handler);
    // A row for the type's dialogs whose tag is the key's text index; a key without text is logged and
    // its row never matches.
    void AddKey(int nType, const char* pszKey, Handler handler);

    // Runs the first matching row; false when none matched.
    bool Route(CDDDialog& dialog) const;
    // Whether any row has the type.
    bool HasType(int nType) const;
    // The tag the row of the key carries (0 for a key without text).
    int GetKeyTag(const char* pszKey) const;

private:
    struct SRow
    {
        int nType;
        int nTag;
        std::string strKey;
        Handler handler;
    };
    TextIndex m_textIndex;
    std::vector<SRow> m_rows;
};
