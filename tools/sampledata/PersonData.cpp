/*
 * Writes the sample data about persons: the name list texts, the placeholder portraits and the
 * default person list. The order matters, because the persons are generated from the name lists in
 * data\cmn, so those are written first and the name list cache is reset before any person is made.
 * Portraits are drawn from a few numbers (civilisation, sex, mood, variant, child) and each is
 * saved with two shrunken sheets. The first failure ends the run with a message, and files written
 * up to then stay on disk. The built-in names can also be queried without touching the disk.
 */
#include "PersonData.h"

#include "ImageArt.h"

#include "base/MyFile.h"
#include "base/MyImage.h"
#include "base/Rect.h"
#include "base/wlib_math.h"
#include "people/Person.h"
#include "people/PersonList.h"
#include "people/PersonNameLists.h"
#include "shell/filedefs.h"

#include <cstdio>
#include <memory>

namespace
{
// The names of one list file. The file name is the key by which both public lookups find the
// entry, and each vector becomes one section of the text, apart from the men's other names split
// by sex.
struct SNameList
{
    const char* pszFile;
    std::vector<const char*> personalMale;
    std::vector<const char*> personalFemale;
    std::vector<const char*> familyMale;
    std::vector<const char*> familyFemale;
    std::vector<const char*> otherMale;
};

// The table is built on the first call and lives until the program ends, so callers may keep
// references into it.
const std::vector<SNameList>& NameLists()
{
    static const std::vector<SNameList> lists = {
        {"name list roman.txt",
         {"Gaius", "Lucius", "Marcus", "Publius", "Quintus", "Titus", "Gnaeus", "Sextus", "Aulus", "Decimus",
          "Servius", "Tiberius", "Manius", "Spurius"},
         {"Prima", "Secunda", "Tertia", "Maxima", "Paulla", "Vibia", "Minor", "Maior", "Quarta", "Postuma"},
         {"Julius", "Cornelius", "Claudius", "Aemilius", "Valerius", "Fabius", "Licinius", "Junius", "Tullius",
          "Sempronius", "Domitius", "Caecilius", "Porcius", "Sulpicius"},
         {"Julia", "Cornelia", "Claudia", "Aemilia", "Valeria", "Fabia", "Licinia", "Junia", "Tullia",
          "Sempronia", "Domitia", "Caecilia", "Porcia", "Sulpicia"},
         {"Caesar", "Scipio", "Cicero", "Brutus", "Cato", "Crassus", "Metellus", "Lepidus", "Nero", "Varro",
          "Rufus", "Gracchus", "Galba", "Paullus"}},
        {"name list carthage.txt",
         {"Hannibal", "Hasdrubal", "Hamilcar", "Mago", "Hanno", "Bomilcar", "Himilco", "Gisco", "Adherbal",
          "Maharbal", "Carthalo", "Bostar"},
         {"Sophonisba", "Elissa", "Arisat", "Batbaal", "Tanitbaal", "Himilkat", "Anna", "Amotmelqart"},
         {"Barca", "Magonid", "Hannonid", "Giscon", "Bodashtart", "Abdmelqart"},
         {"Barca", "Magonid", "Hannonid", "Giscon", "Bodashtart", "Abdmelqart"},
         {"the Elder", "the Younger", "the Navigator", "the Great"}},
        {"name list persian.txt",
         {"Darius", "Cyrus", "Xerxes", "Artaxerxes", "Cambyses", "Mithridates", "Artabanus", "Pharnaces",
          "Tiridates", "Orontes", "Bagoas", "Arsaces"},
         {"Atossa", "Parysatis", "Roxana", "Stateira", "Amestris", "Artystone", "Mandane", "Pantea",
          "Rhodogune", "Apama"},
         {"Achaemenid", "Arsacid", "Suren", "Karen", "Mihran", "Spahbed"},
         {"Achaemenid", "Arsacid", "Suren", "Karen", "Mihran", "Spahbed"},
         {"the Great", "the Just", "the Younger"}},
        {"name list egyptian.txt",
         {"Ptolemy", "Amasis", "Nectanebo", "Psamtik", "Horemheb", "Ramses", "Khaemwaset", "Manetho",
          "Petosiris", "Harsiese", "Ahmose", "Senenmut"},
         {"Cleopatra", "Berenice", "Arsinoe", "Nefertari", "Tiye", "Meritamun", "Isetnofret", "Hatshepsut",
          "Neithotep", "Tawosret"},
         {"Lagid", "Saite", "Thinite", "Theban"},
         {"Lagid", "Saite", "Thinite", "Theban"},
         {"Soter", "Philadelphus", "Euergetes"}},
        {"name list indian.txt",
         {"Chandragupta", "Ashoka", "Bindusara", "Pushyamitra", "Kanishka", "Samudra", "Vikrama", "Harsha",
          "Devadatta", "Kautilya", "Arjuna", "Bhima"},
         {"Sita", "Draupadi", "Kunti", "Savitri", "Damayanti", "Gargi", "Maitreyi", "Sanghamitra", "Padmini",
          "Mahamaya"},
         {"Maurya", "Gupta", "Shunga", "Kanva", "Varma", "Sharma", "Chandra", "Satavahana", "Pala", "Kushan"},
         {"Maurya", "Gupta", "Shunga", "Kanva", "Varma", "Sharma", "Chandra", "Satavahana", "Pala", "Kushan"},
         {"the Wise", "the Brave", "the Pious"}},
        {"name list chinese.txt",
         {"Bang", "Yu", "Xin", "He", "Liang", "Ping", "Qian", "Wu", "Zhi", "Guang", "Chong", "Tong"},
         {"Zhi", "Yan", "Zhao", "Xiu", "Ying", "Lan", "Mei", "Hua", "Jun", "Li"},
         {"Liu", "Xiang", "Han", "Xiao", "Zhang", "Chen", "Wei", "Zhou", "Li", "Wang", "Huo", "Dou"},
         {"Liu", "Lu", "Dou", "Wang", "Zhao", "Wei", "Xu", "Deng", "Ma", "Yin"},
         {"Zifang", "Mengde", "Kongming"}},
        {"name list huns.txt",
         {"Attila", "Bleda", "Ruga", "Uldin", "Octar", "Ellac", "Dengizich", "Ernak", "Mundzuk", "Balamber",
          "Charaton", "Basich"},
         {"Kreka", "Ildico", "Arykan", "Boriska", "Saragur", "Enikel", "Tarkan", "Aybike"},
         {"Dulo", "Ermi", "Ugain", "Kubiar"},
         {"Dulo", "Ermi", "Ugain", "Kubiar"},
         {"the Scourge", "the Rider"}},
        {"name list celtic.txt",
         {"Vercingetorix", "Brennus", "Ambiorix", "Dumnorix", "Diviciacus", "Commius", "Cassivellaunus",
          "Caratacus", "Orgetorix", "Lucterius", "Cingetorix", "Indutiomarus"},
         {"Boudica", "Cartimandua", "Onomaris", "Chiomara", "Brigantia", "Rhiannon", "Epona", "Sirona",
          "Camma", "Nantosuelta"},
         {"Arverni", "Aedui", "Sequani", "Helvetii", "Belgae", "Treveri"},
         {"Arverni", "Aedui", "Sequani", "Helvetii", "Belgae", "Treveri"},
         {"the Bold", "the Tall", "the Red"}},
        {"name list germanic.txt",
         {"Arminius", "Maroboduus", "Ariovistus", "Segestes", "Flavus", "Inguiomer", "Catumerus", "Boiorix",
          "Teutobod", "Segimer", "Italicus", "Gannascus"},
         {"Thusnelda", "Veleda", "Ganna", "Ramis", "Hilda", "Gerlind", "Sigrun", "Brunhild", "Adalgisa"},
         {"Cherusci", "Marcomanni", "Suebi", "Chatti"},
         {"Cherusci", "Marcomanni", "Suebi", "Chatti"},
         {"the Elder", "the Younger"}},
        {"name list greek.txt",
         {"Alexander", "Philip", "Demetrius", "Antigonus", "Seleucus", "Lysimachus", "Cassander", "Pyrrhus",
          "Antiochus", "Perdiccas", "Eumenes", "Nicanor"},
         {"Olympias", "Thessalonike", "Phila", "Laodice", "Stratonice", "Eurydice", "Cynane", "Apama",
          "Agathoclea", "Berenike"},
         {"Argead", "Antigonid", "Seleucid", "Attalid"},
         {"Argead", "Antigonid", "Seleucid", "Attalid"},
         {"Soter", "Nikator", "Poliorcetes"}},
        {"name list hebrew.txt",
         {"David", "Judah", "Simon", "Jonathan", "Eleazar", "Mattathias", "Hyrcanus", "Aristobulus", "Joseph",
          "Jacob", "Nathan", "Samuel"},
         {"Salome", "Miriam", "Mariamne", "Shelamzion", "Esther", "Judith", "Hannah", "Sarah", "Rebecca",
          "Deborah"},
         {"Hasmonean", "Herodian", "Zadokite"},
         {"Hasmonean", "Herodian", "Zadokite"},
         {"Maccabeus", "the Priest"}},
    };
    return lists;
}

// A section is a title line, a remark line, the number of names and then the names. Two names
// under "Other Name Male" give "---- Other Name Male ----", "(one name a line)", "2" and two name
// lines.
void AppendSection(std::string& text, const char* pszTitle, const std::vector<const char*>& names)
{
    text += "---- ";
    text += pszTitle;
    text += " ----\r\n";
    text += "(one name a line)\r\n";
    // The count is taken from the vector, so it stays in step with the lines that follow when
    // names are added or removed.
    text += std::to_string(names.size()) + "\r\n";
    for (const char* psz : names)
    {
        text += psz;
        text += "\r\n";
    }
}

// Binary mode keeps the "\r\n" of the texts as they are; in text mode Windows would turn each into
// "\r\r\n". Closing is part of the test, since buffered bytes may reach the disk only then.
bool WriteBytes(const std::string& path, const std::string& bytes, std::string& error)
{
    CMyFile file;
    if (!file.Open(path.c_str(), "wb") || !file.Write(bytes.data(), static_cast<uint32_t>(bytes.size())) ||
        !file.Close())
    {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

// Indexed from 0, in the same order as the colours in MakePortrait; the person list below counts
// civilisations from 1, so folder 0 belongs to civilisation 1.
const char* const CIV_FOLDERS[8] = {"rome", "carthage", "persia", "egypt", "india", "china", "mongolia", "gaul"};
// The index is the mood number MakePortrait draws: 0 a straight mouth, 1 an open one, 2 a smile.
// Reordering the names would put faces in the wrong folders.
const char* const MOODS[3] = {"serious", "dopySilly", "happyFriendly"};

// Both sizes divide evenly by 2 and 4, which gives mini cells of 24 x 30 and tiny cells of 12 x 15
// with no source pixels left over.
constexpr int PORTRAIT_WIDTH = 48;
constexpr int PORTRAIT_HEIGHT = 60;

// A placeholder portrait: a background in the civilisation's colour, shoulders and a head; the mood
// shows in the mouth and the sex in the hair.
CMyImage MakePortrait(int nCiv, bool bMale, int nMood, int nVariant, bool bChild)
{
    static const uint32_t COLOURS[8] = {ArtRgb(150, 30, 30),  ArtRgb(120, 60, 140), ArtRgb(40, 110, 150),
                                        ArtRgb(190, 150, 50), ArtRgb(220, 120, 40), ArtRgb(40, 130, 70),
                                        ArtRgb(110, 90, 60),  ArtRgb(60, 120, 40)};
    CMyImage image = ArtMakeImage(PORTRAIT_WIDTH, PORTRAIT_HEIGHT);
    // The remainder keeps any non-negative number inside the eight colours.
    const uint32_t base = COLOURS[nCiv % 8];
    ArtFillGradient(image, CRect(0, 0, PORTRAIT_WIDTH, PORTRAIT_HEIGHT), base, ArtRgb(20, 20, 24), true);
    // Variant 0 has a red of 200 and variant 1 of 185; the shoulders and hair below shift with the
    // variant as well, so the two differ even when shrunk.
    const uint32_t skin = ArtRgb(static_cast<uint8_t>(200 - 15 * nVariant), 160, 120);
    const int nHead = bChild ? 9 : 12;
    ArtFillRect(image, CRect(8, 44, PORTRAIT_WIDTH - 8, PORTRAIT_HEIGHT), ArtRgb(70, 60, 50 + 40 * nVariant));
    ArtFillDisc(image, PORTRAIT_WIDTH / 2, 28, nHead, skin);
    // Hair: short for men, long for women.
    const uint32_t hair = ArtRgb(40 + 30 * nVariant, 30, 20);
    // Drawn after the head, since it covers the top of the disc: y 16 to 21 for an adult, 19 to 23
    // for a child.
    ArtFillRect(image, CRect(PORTRAIT_WIDTH / 2 - nHead, 28 - nHead, PORTRAIT_WIDTH / 2 + nHead, 28 - nHead / 2), hair);
    if (!bMale)
    {
        // The two long strands reach y 45, two rows into the shoulders that start at y 44, so they
        // must be drawn after them. Beside an adult's head they cover x 10 to 14 and 33 to 37,
        // clear of the eyes.
        ArtFillRect(image, CRect(PORTRAIT_WIDTH / 2 - nHead - 2, 24, PORTRAIT_WIDTH / 2 - nHead + 3, 46), hair);
        ArtFillRect(image, CRect(PORTRAIT_WIDTH / 2 + nHead - 3, 24, PORTRAIT_WIDTH / 2 + nHead + 2, 46), hair);
    }
    // Eyes and mouth.
    ArtFillRect(image, CRect(19, 26, 22, 29), ArtRgb(20, 20, 20));
    ArtFillRect(image, CRect(26, 26, 29, 29), ArtRgb(20, 20, 20));
    // Eyes and mouth have fixed places that do not scale with the head. The smile still fits a
    // child's smaller disc, and the children below are drawn with that mood.
    const uint32_t mouth = ArtRgb(120, 30, 30);
    if (nMood == 0) // serious: a straight line
        ArtFillRect(image, CRect(19, 34, 29, 35), mouth);
    else if (nMood == 1) // silly: an open mouth
        ArtFillDisc(image, PORTRAIT_WIDTH / 2, 35, 3, mouth);
    else // happy: a smile
    {
        // The corners sit on rows 33 and 34, above the bar on row 35, which bends the mouth
        // upwards.
        ArtFillRect(image, CRect(19, 33, 21, 35), mouth);
        ArtFillRect(image, CRect(21, 35, 27, 36), mouth);
        ArtFillRect(image, CRect(27, 33, 29, 35), mouth);
    }
    return image;
}

// The portrait shrunk by the factor into a 1 x 2 sheet (released, and framed gold as the selected
// look), as the screens' mini and tiny portraits are cut.
CMyImage ShrinkToTwoCells(const CMyImage& big, int factor)
{
    // The factor must divide the portrait's size, or the right and bottom edges are cut off.
    const int w = PORTRAIT_WIDTH / factor, h = PORTRAIT_HEIGHT / factor;
    CMyImage image = ArtMakeImage(2 * w, h);
    for (int cell = 0; cell < 2; ++cell)
    {
        // Each target pixel copies one source pixel from the middle of its block, without
        // averaging. With factor 4 the last one, (11, 14), reads (46, 58), still inside 48 x 60.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.SetPixel(cell * w + x, y, big.GetPixelRGB(x * factor + factor / 2, y * factor + factor / 2));
        // The frame goes on after the copy, which would otherwise overwrite it, and takes the
        // outer pixel of the second cell rather than enlarging it.
        if (cell == 1)
            ArtFrameRect(image, CRect(w, 0, 2 * w, h), ArtRgb(230, 200, 110), 1);
    }
    return image;
}

// The portrait under its path, with its "Mini" (half size) and "Tiny" (quarter size) sheets beside it:
// the path's extension replaced by "Mini.bmp" and "Tiny.bmp".
bool SavePortrait(const CMyImage& big, const std::string& path, std::string& error)
{
    // The path must end in a four-character extension: "Portrait3.bmp" gives the stem "Portrait3"
    // and so "Portrait3Mini.bmp" and "Portrait3Tiny.bmp".
    const std::string stem = path.substr(0, path.size() - 4);
    return ArtSave(big, path, &error) && ArtSave(ShrinkToTwoCells(big, 2), stem + "Mini.bmp", &error) &&
           ArtSave(ShrinkToTwoCells(big, 4), stem + "Tiny.bmp", &error);
}

// Each civilisation and sex gets two variants of three moods, a "1_tiny" picture per mood and one
// child; the numbered portraits and a single child portrait follow.
bool WritePortraits(std::string& error)
{
    char szPath[256];
    for (int c = 0; c < 8; ++c)
        for (int s = 0; s < 2; ++s)
        {
            const bool bMale = s == 0;
            const char* pszSex = bMale ? "male" : "female";
            for (int m = 0; m < 3; ++m)
            {
                for (int v = 0; v < 2; ++v)
                {
                    // File numbers start at 1 while variants start at 0, so variant 0 of the first
                    // folder ends in "rome_male_serious1.bmp".
                    std::snprintf(szPath, sizeof(szPath), "images\\cmn\\portraits\\%s\\%s\\%s\\%s_%s_%s%d.bmp",
                                  CIV_FOLDERS[c], pszSex, MOODS[m], CIV_FOLDERS[c], pszSex, MOODS[m], v + 1);
                    if (!SavePortrait(MakePortrait(c, bMale, m, v, false), szPath, error))
                        return false;
                }
                // Not the quarter size sheet, whose name ends in "1Tiny" without the underscore:
                // this is one picture at the full 48 x 60, with the look of variant 0.
                std::snprintf(szPath, sizeof(szPath), "images\\cmn\\portraits\\%s\\%s\\%s\\%s_%s_%s1_tiny.bmp",
                              CIV_FOLDERS[c], pszSex, MOODS[m], CIV_FOLDERS[c], pszSex, MOODS[m]);
                if (!ArtSave(MakePortrait(c, bMale, m, 0, false), szPath, &error))
                    return false;
            }
            // Children exist in one look per civilisation and sex, smiling and in variant 0, and
            // lie in a folder of their own instead of a mood's.
            std::snprintf(szPath, sizeof(szPath), "images\\cmn\\portraits\\%s\\children\\%s\\%s_%s_child1.bmp",
                          CIV_FOLDERS[c], pszSex, CIV_FOLDERS[c], pszSex);
            if (!SavePortrait(MakePortrait(c, bMale, 2, 0, true), szPath, error))
                return false;
        }
    for (int i = 1; i <= SAMPLE_PORTRAIT_COUNT; ++i)
    {
        // The looks follow from i alone: 3 gives civilisation index 3, a woman, mood 0 and variant
        // 1, while 13 gives (13 + 3) % 8 = index 0, a man, mood 1 and variant 1.
        std::snprintf(szPath, sizeof(szPath), "images\\cmn\\portraits\\cmn_icon_Portrait%d.bmp", i);
        // The first twelve as they always were; the rest (the menu's rulers of campaigns 1 and 2) men in
        // looks none of the first twelve has.
        const bool bFirst = i <= 12;
        // (The campaign menu writes its own "Mini" sheets of these over the shrunk ones.)
        if (!SavePortrait(MakePortrait(bFirst ? i % 8 : (i + 3) % 8, bFirst ? i % 3 != 0 : true, i % 3, i % 2, false),
                          szPath, error))
            return false;
    }
    return SavePortrait(MakePortrait(0, true, 2, 0, true), "images\\cmn\\portraits\\cmn_icon_PortraitChild.bmp", error);
}

bool WriteDefaultPersonList(std::string& error)
{
    // A fixed seed: the same persons on every run. The stream is left as it was found.
    const uint32_t nState = WLIB_GetRandomState(0);
    // From here until the state is put back there is no return: a failure just ends the loop
    // through bOk, so the stream is restored in that case too.
    WLIB_SeedRandom(0, 19);
    CPersonList list;
    bool bOk = true;
    for (int i = 0; i < SAMPLE_PERSON_COUNT && bOk; ++i)
    {
        // The pointer owns the person until it joins the list, so one whose generation fails is
        // freed at the end of its turn.
        auto p = std::make_unique<CPerson>(true);
        // Runs 1 to 8 and starts again, so i = 7 gives 8 and i = 8 gives 1.
        const int32_t nCiv = 1 + i % 8;
        // The argument that is 1 for every fourth person (i = 3, 7, 11) falls together with
        // civilisations 4 and 8 and with nation 3 below, because all of them derive from i.
        bOk = p->GenerateRandom(i + 1, "data\\cmn", nullptr, nullptr, nCiv, false, nullptr, i % 4 == 3 ? 1 : 0, -1,
                                nullptr);
        if (bOk)
        {
            p->m_nNationId = i % 4;
            // The first date arguments cycle from -260 down to -264.
            p->m_JoinDate = CDate(-260 - i % 5, 0);
            list.AddTail(p.release());
        }
    }
    WLIB_SeedRandom(0, nState);
    if (!bOk)
    {
        // The list holds pointers released from their owners, so it is cleared explicitly, here
        // and after writing.
        list.Clear(true);
        error = "cannot generate the sample persons (name lists missing?)";
        return false;
    }
    const char* pszPath = FILE_GetFileName(FILEID_DEFAULT_PERSON_LIST);
    CMyFile file;
    // The result is kept in a variable so that the list can be cleared once, whether writing
    // worked or not.
    const bool bWritten = file.Open(pszPath, "wb") && list.Write(file, false) && file.Close();
    list.Clear(true);
    if (!bWritten)
    {
        error = std::string("cannot write ") + pszPath;
        return false;
    }
    return true;
}
} // namespace

// The name must match an entry exactly, letter case included. An unknown one gives an empty
// string, which cannot be confused with a known list, as that has at least its heading.
std::string SampleNameListText(const std::string& strFile)
{
    for (const SNameList& l : NameLists())
    {
        if (strFile != l.pszFile)
            continue;
        // Sections in the order the forward search needs: for each sex its personal names before its
        // family names, and the men's other names after both.
        std::string text = "Name list: " + strFile + "\r\n\r\n";
        AppendSection(text, "Personal Name Male", l.personalMale);
        AppendSection(text, "Personal Name Female", l.personalFemale);
        AppendSection(text, "Family Name Male", l.familyMale);
        AppendSection(text, "Family Name Female", l.familyFemale);
        AppendSection(text, "Other Name Male", l.otherMale);
        return text;
    }
    return std::string();
}

// Gives the personal and family names of one sex for comparing with generated persons; the men's
// other names are left out, and an unknown file gives an empty result.
SSampleNameList SampleNameList(const std::string& strFile, bool bMale)
{
    for (const SNameList& l : NameLists())
        if (strFile == l.pszFile)
            return bMale ? SSampleNameList{l.personalMale, l.familyMale}
                         : SSampleNameList{l.personalFemale, l.familyFemale};
    return {};
}

bool WritePersonSampleData(std::string& error)
{
    for (const char* pszFile : PERSON_NAME_LIST_FILES)
    {
        const std::string text = SampleNameListText(pszFile);
        // A file name in the game's list that has no entry in the table above stops the run here,
        // before anything is written for it.
        if (text.empty())
        {
            error = std::string("no sample names for ") + pszFile;
            return false;
        }
        if (!WriteBytes(std::string("data\\cmn\\") + pszFile, text, error))
            return false;
    }
    // Must stay between the loop and the person list: names read earlier in the same process could
    // otherwise be used in place of the new files.
    CPersonNameLists::Reset(); // the lists were just (re)written
    if (!WritePortraits(error))
        return false;
    return WriteDefaultPersonList(error);
}
