#include "MultiplayerArt.h"

#include "ImageArt.h"
#include "WorldMapArt.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace
{
constexpr int SCREEN_WIDTH = 1024;
constexpr int SCREEN_HEIGHT = 768;
constexpr int ARROW_SIZE = 24;

constexpr uint32_t GOLD = ArtRgb(214, 176, 92);
constexpr uint32_t DARK = ArtRgb(30, 26, 22);
constexpr uint32_t PANEL = ArtRgb(58, 48, 36);

enum class EDirection
{
    Left,
    Right,
    Up,
    Down,
};

// A screen: a dark gradient with framed panels where the screen's groups sit.
CMyImage Background(const std::vector<CRect>& panels, uint32_t top, uint32_t bottom)
{
    CMyImage image = ArtMakeGradient(SCREEN_WIDTH, SCREEN_HEIGHT, top, bottom, true);
    if (image.IsEmpty())
        return image;
    for (const CRect& panel : panels)
    {
        ArtFillRect(image, panel, PANEL);
        ArtFrameRect(image, panel, GOLD, 2);
    }
    ArtFrameRect(image, CRect(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT), GOLD, 3);
    return image;
}

// An arrow button: one row of two cells, a triangle on the colour key (pixel (0, 0)), the pressed cell
// darker and one pixel down and right.
CMyImage Arrow(EDirection direction, int size)
{
    CMyImage image = ArtMakeImage(2 * size, size);
    if (image.IsEmpty())
        return image;
    ArtFillRect(image, CRect(0, 0, 2 * size, size), ART_KEY_COLOR);
    for (int cell = 0; cell < 2; ++cell)
    {
        const uint32_t colour = cell == 0 ? GOLD : ArtShade(GOLD, 0.6);
        const int shift = cell;
        for (int a = 2; a < size - 2; ++a)
        {
            const int half = std::min(a - 2, size - 3 - a);
            const int length = 2 + 2 * half;
            CRect r;
            switch (direction)
            {
            case EDirection::Right: r = CRect(4, a, 4 + length, a + 1); break;
            case EDirection::Left: r = CRect(size - 4 - length, a, size - 4, a + 1); break;
            case EDirection::Down: r = CRect(a, 4, a + 1, 4 + length); break;
            case EDirection::Up: r = CRect(a, size - 4 - length, a + 1, size - 4); break;
            }
            ArtFillRect(image, CRect(cell * size + r.left + shift, r.top + shift, cell * size + r.right + shift,
                                     r.bottom + shift),
                        colour);
        }
    }
    return image;
}

// An entry box: cell 0 inactive (dark), cell 1 active (lighter), framed.
CMyImage EntryBox(int width, int height)
{
    ArtPanelStyle style;
    style.fill = ArtRgb(20, 18, 16);
    style.border = ArtRgb(120, 100, 60);
    style.bevel = false;
    CMyImage image = ArtMakeImage(2 * width, height);
    if (image.IsEmpty())
        return image;
    CMyImage inactive = ArtMakePanel(width, height, style);
    style.fill = ArtRgb(44, 38, 30);
    style.border = GOLD;
    CMyImage active = ArtMakePanel(width, height, style);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const uint8_t* a = inactive.GetPixelAddress(x, y);
            const uint8_t* b = active.GetPixelAddress(x, y);
            uint8_t* p = image.GetPixelAddress(x, y);
            uint8_t* q = image.GetPixelAddress(width + x, y);
            std::copy_n(a, 3, p);
            std::copy_n(b, 3, q);
        }
    // Pixel (0, 0) is the key of a sheet loaded with one: keep it off the frame's colour.
    ArtFillRect(image, CRect(0, 0, 1, 1), ART_KEY_COLOR);
    return image;
}

// A one-cell icon: a disc on the colour key.
CMyImage Disc(int size, uint32_t colour)
{
    CMyImage image = ArtMakeImage(size, size);
    if (image.IsEmpty())
        return image;
    ArtFillRect(image, CRect(0, 0, size, size), ART_KEY_COLOR);
    ArtFillDisc(image, size / 2, size / 2, size / 2 - 2, ArtShade(colour, 0.5));
    ArtFillDisc(image, size / 2, size / 2, size / 2 - 4, colour);
    return image;
}

// The colour swatch in the purple the colour tables recolour, with a dark rim, on the colour key.
CMyImage Swatch(int width, int height)
{
    CMyImage image = ArtMakeImage(width, height);
    if (image.IsEmpty())
        return image;
    ArtFillRect(image, CRect(0, 0, width, height), ART_KEY_COLOR);
    ArtFillRect(image, CRect(2, 2, width - 2, height - 2), DARK);
    ArtFillRect(image, CRect(4, 4, width - 4, height - 4), WORLD_ART_PURPLE_BASE);
    return image;
}

bool Save(const CMyImage& image, const char* path, std::string& error)
{
    return ArtSave(image, path, &error);
}
} // namespace

bool WriteMultiplayerArt(std::string& error)
{
    ArtPanelStyle button;
    button.fill = ArtRgb(100, 76, 44);
    ArtPanelStyle row;
    row.fill = ArtRgb(46, 40, 32);
    row.border = ArtRgb(110, 92, 60);
    ArtPanelStyle frame;
    frame.fill = ArtRgb(24, 20, 16);
    frame.border = ArtRgb(120, 100, 60);
    frame.bevel = false;
    const uint32_t top = ArtRgb(40, 34, 28);
    const uint32_t bottom = ArtRgb(14, 12, 10);
    // The connect screen: the boxes at the top, the game list on the left, the game's information on
    // the right.
    const std::vector<CRect> connectPanels = {CRect(50, 50, 620, 190), CRect(50, 200, 580, 570),
                                              CRect(626, 200, 1000, 450)};
    // The create-game screen: the name and port, the terrain strip, the settings.
    const std::vector<CRect> createPanels = {CRect(50, 66, 1000, 120), CRect(20, 130, 1000, 310),
                                             CRect(50, 495, 420, 650)};
    // The lobby: the place rows, the minimap, the budget and generals, the chat.
    const std::vector<CRect> lobbyPanels = {CRect(2, 66, 660, 160), CRect(668, 74, 820, 220),
                                            CRect(46, 390, 560, 660), CRect(668, 370, 1004, 650)};
    return Save(Background(connectPanels, top, bottom), "images\\multiconnect\\multiconnect_bkgnd.jpg", error) &&
           Save(EntryBox(180, 28), "images\\multiconnect\\multiconnect_btn_players_name_entry_box.bmp", error) &&
           Save(EntryBox(110, 28), "images\\multiconnect\\multiconnect_btn_port_entry_box.bmp", error) &&
           Save(EntryBox(420, 28), "images\\multiconnect\\multiconnect_btn_ip_entry_box.bmp", error) &&
           Save(ArtMakeButton(150, 34, button), "images\\multiconnect\\multiconnect_btn_HostJoin.bmp", error) &&
           Save(Arrow(EDirection::Up, ARROW_SIZE), "images\\multiconnect\\multiconnect_btn_uparrow.bmp", error) &&
           Save(Arrow(EDirection::Down, ARROW_SIZE), "images\\multiconnect\\multiconnect_btn_dnarrow.bmp", error) &&
           Save(Arrow(EDirection::Right, 22), "images\\multiconnect\\multiconnect_btn_arrow_right.bmp", error) &&
           Save(Arrow(EDirection::Left, 22), "images\\multiconnect\\multiconnect_btn_arrow_left.bmp", error) &&
           Save(ArtMakeButton(460, 30, row), "images\\multiconnect\\multiconnect_btn_gameList_entry.bmp", error) &&
           Save(Background(createPanels, top, bottom), "images\\multicreategame\\multicreategame_bkgnd.jpg", error) &&
           Save(Arrow(EDirection::Right, 40), "images\\multicreategame\\multicreategame_btn_dnarrow.bmp", error) &&
           Save(Arrow(EDirection::Left, 40), "images\\multicreategame\\multicreategame_btn_uparrow.bmp", error) &&
           Save(ArtMakePanel(145, 26, frame), "images\\multisetup\\multisetup_box1.bmp", error) &&
           Save(Background(lobbyPanels, top, bottom), "images\\multisetup\\multisetup_bkgnd.jpg", error) &&
           Save(Disc(24, ArtRgb(70, 190, 80)), "images\\multisetup\\multisetup_icon_ready.bmp", error) &&
           Save(Disc(24, ArtRgb(200, 60, 50)), "images\\multisetup\\multisetup_icon_NotReady.bmp", error) &&
           Save(Swatch(40, 24), "images\\multisetup\\multisetup_icon_CivColorGeneric.bmp", error) &&
           Save(EntryBox(330, 28), "images\\multisetup\\multisetup_btn_ChatMessEntry_box.bmp", error);
}
