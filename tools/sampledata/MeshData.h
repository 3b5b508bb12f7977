// The sample battlefield geometry: a terrain mesh (binary mesh list and OBJ), its ground texture, a few
// building and tree meshes with their mesh list, and the four frames of the animated creature model.
#pragma once

#include <functional>
#include <string>

class CMesh;

// A square grid of (n + 1) x (n + 1) points step apart from (origin, origin) in x and z.
struct SHeightGrid
{
    int n = 0;
    float origin = 0.0f;
    float step = 1.0f;
    float shift = 0.0f;     // added to a point's x and z for its vertex
    float texOrigin = 0.0f; // texture coordinates are (x + texOrigin) / tile, likewise for z
    float tile = 1.0f;
};

// The mesh of a height field over the grid: vertex (x + shift, height(x, z), z + shift), normals from
// central differences of the height, two triangles a square. One frame, one material, one face group.
void MakeHeightFieldMesh(CMesh& mesh, const SHeightGrid& grid, const std::function<float(float, float)>& height);

// Terrain of (n + 1) x (n + 1) vertices over the square -half .. half in x and z, heights from a few
// gentle hills, normals from the height field, texture coordinates repeating every tile units. One
// frame, one face group.
void MakeSampleTerrainMesh(CMesh& mesh, int n, float half, float tile);

// Writes, relative to the current (game) folder:
//   data\bttl3d\terrain\sample_terrain.bvm   (mesh list of the terrain)
//   data\bttl3d\terrain\sample_terrain.obj   (the same terrain as OBJ text)
//   images\bttl\terrain\sample_grass.bmp     (the ground texture)
//   data\bttl3d\objs\sample_house.obj, sample_tower.obj, sample_tree.obj, sample_objects.bvm
//   data\bttl3d\objs\Dorselmonster_fm1.obj .. Dorselmonster_fm4.obj
// False, with a message in `error`, when a file cannot be written.
bool WriteMeshSampleData(std::string& error);
