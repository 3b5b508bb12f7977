// The sample battlefields and the terrain object database they are built from.
//
// The database ("data\bttl\bttl_data_TerrainObjDB.tom", 504 type records) holds our own types: walls,
// a tower, a house, trees, a gate (kind 2) and the four flag types 500..503. The battlefields cover the
// battle's 8,960 x 8,960 field with the 3-D engine's records (a terrain mesh, the altitude map, water,
// sky) and their path maps, in four designs: open ground, walls (an enclosure with a gate and towers),
// a river with a ford, and hills. They are written under the names of the three named battlefields
// (file ids 3945..3947), the terrain names of the single-battle presets, and names of our own. One of
// them is written as a version-4 description (names and placement records only, its terrain mesh in
// "<name>.bvm" beside it), so that the battle builds its path maps from the objects; the others are the
// newest version with their path maps. The newest descriptions carry decals (detail textures): a track
// through the gate of the walls and shadows at its towers, a track down to the river's ford, tracks on
// the hills; open ground has none. The decals are the view's alone: the battle never reads them.
#pragma once

#include <string>
#include <vector>

class CBattlefieldInfo;
class CTerrainRectDB;

enum class ESampleFieldDesign
{
    Open,
    Walls,
    River,
    Hills,
};

struct SSampleBattlefield
{
    const char* pszName;        // the battlefield name: "data\bttl3d\terrain\<name>.ted"
    ESampleFieldDesign design;
    int nVersion;               // 4 or 14
    int nClimate;               // climate type (1..8)
};

// Every sample battlefield, in the order they are written.
const std::vector<SSampleBattlefield>& GetSampleBattlefields();

// Type ids of the sample database.
constexpr int SAMPLE_TERRAIN_WALL_EW = 1;   // a wall segment 256 long, east-west
constexpr int SAMPLE_TERRAIN_WALL_NS = 2;   // the same, north-south
constexpr int SAMPLE_TERRAIN_TOWER = 3;     // attackable, falls to rubble
constexpr int SAMPLE_TERRAIN_HOUSE = 4;     // attackable
constexpr int SAMPLE_TERRAIN_TREE = 5;      // a small blocking trunk
constexpr int SAMPLE_TERRAIN_GATE = 10;     // kind 2: closed (0), opening (1), falling (3), fallen (4)
constexpr int SAMPLE_TERRAIN_FLAG_FIRST = 500; // 500..503: the flags
constexpr int SAMPLE_TERRAIN_RECORDS = 504;

// The icon of a sample type as the 3-D battle draws it: "images\bttl\terrain\bttl_icon_<name>.bmp"
// with the record's text as name, one row of `nFrames` cells of nWidth x nHeight, the anchor pixel
// (from the picture's top-left) that stands on the object's place. The record carries the frame count
// as its value G and the anchor as its point A (fields the battle does not read).
struct SSampleTerrainIcon
{
    int nType;
    const char* pszName;
    int nWidth;
    int nHeight;
    int nFrames;
    int nAnchorX;
    int nAnchorY;
};
const std::vector<SSampleTerrainIcon>& GetSampleTerrainIcons();

// The decals' pictures of the sample battlefields ("images\bttl\terrain\<name>"): a trodden track
// and the towers' shadows.
constexpr const char* SAMPLE_DECAL_TRACK = "sample_track.bmp";
constexpr const char* SAMPLE_DECAL_SHADOW = "sample_towershadow.bmp";

// Fills the database with the sample types (count 504).
void MakeSampleTerrainObjectDB(CTerrainRectDB& db);
// Fills the description of a sample battlefield; false with a message when a record cannot be made.
bool MakeSampleBattlefieldInfo(const SSampleBattlefield& field, CBattlefieldInfo& info, std::string& error);

// Writes, relative to the current (game) folder, the database and every sample battlefield.
bool WriteSampleBattlefields(std::string& error);
