// The z-buffered 3D raster of the cube view: face light levels, clearing,
// depth-tested points, lines and spans (opaque, blended and textured with the
// board image), the edge scanner and quadrilateral fill, projected quads,
// cuboids and 3D digit glyphs. Everything draws into g_frame_rgb and
// g_frame_depth; pixels outside the frame are skipped one by one.
#pragma once
#include "engine/core/types.h"
#include "engine/render/camera.h"

enum : int {
  NFACES = 6,
  // Points scan_edge may record for one polygon, over its four edges.
  EDGE_POINTS = 2400,
  // Scratch corner of the frame where 3D digit glyphs are drawn and read
  // back; outside the region handed to the GUI.
  DIGIT_SCRATCH = 40,
};

// fill_polygon4 flags.
enum : int {
  FILL_BLEND = 0x1,      // blended with the old pixels by g_draw_alpha
  FILL_BOARD = 0x2,      // textured with the board image (draw_3d_quad: on the board level)
  FILL_OUTLINE = 0x4,    // edges drawn first
  FILL_OUTLINE_DARK = 0x8,
  FILL_OUTLINE_SAME = 0x10,
};

// draw_cuboid / draw_scene_box flags above the fill bits.
enum : int {
  BOX_LID = 0x10,         // one more face on top of the cube in the lid colour
  BOX_INDEX = 0x40,       // coordinates are row, column, digit
  BOX_LIT = 0x1000,       // faces shaded by the light levels while tilted
};

// draw_3d_digit flags.
enum : u32 {
  DIGIT_KILLED = 0x4000000,    // colour 0xB00000
  DIGIT_SMALL = 0x8000000,
  DIGIT_FLAT = 0x10000000,     // lying flat while tilted; colour 3
  DIGIT_TOP = 0x20000000,      // on the top level, once per cell
  DIGIT_IN_CELL = 0x40000000,  // small, at the digit's place in the cell
  DIGIT_LARGE = 0x80000000,
};

// The unit cube's faces, in the order z+, z-, y+, y-, x-, x+.
enum : int { FACE_ZP, FACE_ZN, FACE_YP, FACE_YN, FACE_XN, FACE_XP };
extern const float g_unit_faces[NFACES][4][3];
// Light level index of each face of g_unit_faces.
extern const u8 g_face_light_index[NFACES];

extern int g_face_light[NFACES];
// Weight of the old pixel in blended fills.
extern float g_draw_alpha;
extern u32 g_lid_colour;
// Renderer options (RENDER_* bits), kept with each puzzle.
extern u32 g_render_opts;
// Per-cell table of the digits drawn on the top level this frame.
extern u8 g_digit_done[81];
// The box draw_stored_faces draws, in cube units: x0, y0, z0, x1, y1, z1.
extern int g_stored_box[6];
extern const u32 g_cube_digit_colours[9];

void set_light_levels(float la, float lb);
// mix(c, 0x444444, level) | 3: a face colour at a light level.
u32 lit_colour(u32 colour, int level);
void clear_frame(u8* rgb, i32* depth, u32 colour);

void plot_3d_point(u32 colour, float x, float y, float z);
void draw_depth_line(int x0, int y0, int z0, int x1, int y1, int z1, u32 colour);
void draw_depth_line_blend(int x0, int y0, int z0, int x1, int y1, int z1, u32 colour);
void draw_3d_segment(int x0, int y0, int z0, int x1, int y1, int z1, u32 colour);

void depth_span(int x0, int y, int z0, int x1, int y1, int z1, u32 colour);
void depth_span_blend(int x0, int y, int z0, int x1, int y1, int z1, float alpha, u32 colour);
void depth_span_board(int x0, int y, int z0, int x1, int y1, int z1, float alpha);

int scan_edge(int* xs, int* ys, int* zs, int x0, int y0, int z0, int x1, int y1, int z1,
              int capacity);
void fill_polygon4(int cx, int cy, int xs[4], int ys[4], int zs[4], u32 colour, int flags);
void draw_3d_quad(Vec3* a, Vec3* b, Vec3* c, Vec3* d, u32 colour, int flags);
void draw_cuboid(int x0, int y0, int z0, int x1, int y1, int z1, int grow, u32 colour,
                 int flags);
void draw_stored_faces(int flags);

// Cube units of a candidate's row, column and digit.
int cube_x_of_col(int col);
int cube_y_of_row(int row);
int cube_z_of_digit(int digit);

void draw_3d_digit(int row, int col, int digit, int spread, u32 colour, u32 flags);
void draw_3d_digit_coloured(int row, int col, int digit);
