/*
 * Renders boxes, the board image and digits into g_frame_rgb, using g_frame_depth to keep what is
 * nearer; a smaller depth is nearer. A box goes from draw_cuboid through draw_3d_quad, which
 * projects it, to fill_polygon4, which turns its edges into row spans. Digits are drawn flat by
 * scratch_glyph and then plotted point by point in space. clear_frame has to reset the depths
 * first, and set_light_levels has to run before lit boxes. Opaque drawing stores its depth but
 * blending only tests it, so translucent parts belong after the opaque ones behind them.
 */
#include "engine/render/raster3d.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "engine/host.h"
#include "engine/render/geometry.h"
#include "engine/render/palette.h"
#include "engine/render/raster.h"

// Corner signs of a cube. Each face lists its corners around its rim, because fill_polygon4 joins
// every corner to the next and the last to the first.
const float g_unit_faces[NFACES][4][3] = {
    {{-1, 1, 1}, {1, 1, 1}, {1, -1, 1}, {-1, -1, 1}},
    {{-1, 1, -1}, {1, 1, -1}, {1, -1, -1}, {-1, -1, -1}},
    {{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}},
    {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}},
    {{-1, 1, -1}, {-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}},
    {{1, 1, -1}, {1, -1, -1}, {1, -1, 1}, {1, 1, 1}},
};
// Maps a face to its slot in g_face_light, so the order must match the levels that
// set_light_levels writes.
const u8 g_face_light_index[NFACES] = {1, 0, 5, 4, 3, 2};
const u32 g_cube_digit_colours[9] = {0xFFFF01, 0x80FF01, 0x00FFFD, 0x5555FD, 0xFF8001,
                                     0x00FF81, 0xD555D5, 0x0080FD, 0xFF2B29};

int g_face_light[NFACES];
// Share of the old pixel that blending keeps: 0 paints the plain colour and 1 leaves the old
// pixel.
float g_draw_alpha;
u32 g_lid_colour = 0xB3B0AC;
u32 g_render_opts;
// One flag per cell, at row * 9 + col. draw_3d_digit sets it with DIGIT_TOP, and it must be zeroed
// before that cell can show a top digit again.
u8 g_digit_done[81];
// The six coordinates of draw_cuboid, in its argument order.
int g_stored_box[6];

static constexpr int LAST_PIXEL = FRAME_PIXELS - 1;

static inline bool pixel_index(int x, int y, int* idx) {
  // x needs its own test, since a column past the edge would otherwise land in a neighbouring row.
  // A bad y shows up as an index out of range: y = -1 with the last column gives -1.
  if (x < 0 || x >= FRAME_WIDTH) return false;
  int i = y * FRAME_WIDTH + x;
  if (i < 0 || i > LAST_PIXEL) return false;
  *idx = i;
  return true;
}

static inline void put(int idx, u32 c) {
  u8* p = g_frame_rgb + idx * 3;
  p[0] = (u8)c;
  p[1] = (u8)(c >> 8);
  p[2] = (u8)(c >> 16);
}

// Each channel: c + floor((old - c) * t / 256).
static inline void blend_into(u8* p, u32 c, int t) {
  for (int k = 0; k < 3; k++) {
    // With t = 192, an old value of 200 and a new one of 100 give 100 + (100 * 192 >> 8) = 175.
    int cc = (int)((c >> (8 * k)) & 0xFF);
    p[k] = (u8)(cc + (((int)p[k] - cc) * t >> 8));
  }
}

// Adds the view angles, in radians, to the light's angles and derives one level per slot. The
// absolute values keep each level within 0 to 255. Slots 2 and 3 agree apart from rounding,
// because cos(b + pi / 2) is -sin(b).
void set_light_levels(float la, float lb) {
  double a = (double)la + g_view_angle_x, b = (double)lb + g_view_angle_y;
  const double k = 1.1283791670955126;
  double l[NFACES];
  l[0] = std::fabs(std::cos(std::fabs(a)) * std::cos(std::fabs(b)));
  l[1] = std::fabs(std::sin(std::fabs(a)) * std::sin(std::fabs(b)));
  l[2] = std::fabs(std::sin(std::fabs(b)));
  l[3] = std::fabs(std::cos(std::fabs(b + M_PI / 2)));
  l[4] = std::fabs(std::cos((a + k) * (a + k) + b * b));
  l[5] = std::fabs(std::cos((a - k) * (a - k) + b * b));
  for (int i = 0; i < NFACES; i++) g_face_light[i] = (int)(l[i] * 255.0);
}

// Fades each channel between 0x44 and its own value as level goes from 0 to 255, so an unlit face
// is dark grey and not black. The two low bits of blue are then set: level 0 gives 0x444447.
u32 lit_colour(u32 colour, int level) {
  u32 out = 0;
  for (int k = 0; k < 3; k++) {
    int c = (int)((colour >> (8 * k)) & 0xFF);
    int v = 0x44 + ((c - 0x44) * level >> 8);
    out |= (u32)(v & 0xFF) << (8 * k);
  }
  return out | 3;
}

// Either pointer may be null, to clear only the colours or only the depths.
void clear_frame(u8* rgb, i32* depth, u32 colour) {
  if (depth)
    for (int i = 0; i < FRAME_PIXELS; i++) depth[i] = DEPTH_FAR;
  if (!rgb) return;
  u8 b = (u8)colour, g = (u8)(colour >> 8), r = (u8)(colour >> 16);
  // Three equal bytes, as in 0x606060, allow one memset over the whole frame.
  if (b == g && g == r) {
    std::memset(rgb, b, (size_t)FRAME_PIXELS * 3);
    return;
  }
  // One row by hand, then the rest copied from it.
  for (int x = 0; x < FRAME_WIDTH; x++) {
    rgb[3 * x] = b;
    rgb[3 * x + 1] = g;
    rgb[3 * x + 2] = r;
  }
  for (int y = 1; y < FRAME_HEIGHT; y++)
    std::memcpy(rgb + (size_t)y * FRAME_WIDTH * 3, rgb, (size_t)FRAME_WIDTH * 3);
}

// Projection of points and segments: perspective with view flag 0x10.
static void project_point(Vec3* o, float x, float y, float z) {
  if (g_view_flags & VFLAG_PERSPECTIVE)
    camera_project(&g_camera, o, x, y, z);
  else
    camera_transform(&g_camera, o, x, y, z);
}

void plot_3d_point(u32 colour, float x, float y, float z) {
  Vec3 o;
  project_point(&o, x, y, z);
  // Space has y pointing up and the frame has rows running down, hence the minus sign.
  int col = PROJ_CENTRE_X + (int)o.x, row = PROJ_CENTRE_Y - (int)o.y;
  if (col < 0 || col >= FRAME_WIDTH || row < 0 || row >= FRAME_HEIGHT) return;
  int idx = row * FRAME_WIDTH + col, d = (int)o.z;
  // The tolerance of 1 lets a digit that lies on a surface show even when rounding puts it just
  // behind.
  if (d > g_frame_depth[idx] + 1) return;
  g_frame_depth[idx] = d;
  put(idx, colour);
}

// One pixel of a depth line: painted when its depth is not behind the stored one.
static inline void line_pixel(int x, int y, int z, u32 colour, bool blend) {
  int idx;
  // Equal depth still paints here, whereas the spans need a strictly smaller one.
  if (!pixel_index(x, y, &idx) || z > g_frame_depth[idx]) return;
  if (blend) {
    // Returns before the depth is stored, so whatever is drawn later is still tested against the
    // opaque surface underneath.
    blend_into(g_frame_rgb + idx * 3, colour, (int)(g_draw_alpha * 256.0f));
    return;
  }
  g_frame_depth[idx] = z;
  put(idx, colour);
}

// Steps along the longer axis and interpolates the depth along it. The depths are swapped together
// with the end points, or the slope would run the wrong way.
static void depth_line(int x0, int y0, int z0, int x1, int y1, int z1, u32 colour, bool blend) {
  if (x0 == x1 && y0 == y1) {
    line_pixel(x0, y0, z0, colour, blend);
    return;
  }
  int adx = std::abs(x1 - x0), ady = std::abs(y1 - y0);
  if (y0 == y1 || adx >= ady) {
    if (x0 > x1) {
      std::swap(x0, x1);
      std::swap(y0, y1);
      std::swap(z0, z1);
    }
    // x1 differs from x0 here, because single points have already returned. Depth 100 at x = 10
    // and 140 at x = 30 give a slope of 2, so x = 15 has depth 110.
    float slope = (float)(z1 - z0) / (float)(x1 - x0);
    if (y0 == y1) {
      for (int x = x0; x <= x1; x++) line_pixel(x, y0, (int)(z0 + slope * (x - x0)), colour, blend);
      return;
    }
    int sy = y1 > y0 ? 1 : -1, p = 2 * ady - adx, y = y0;
    for (int x = x0; x <= x1; x++) {
      // The right-hand end is drawn black.
      line_pixel(x, y, (int)(z0 + slope * (x - x0)), x == x1 ? 0 : colour, blend);
      if (p > 0) {
        y += sy;
        p += 2 * (ady - adx);
      } else {
        p += 2 * ady;
      }
    }
    return;
  }
  if (y0 > y1) {
    std::swap(x0, x1);
    std::swap(y0, y1);
    std::swap(z0, z1);
  }
  float slope = (float)(z1 - z0) / (float)(y1 - y0);
  int sx = x1 > x0 ? 1 : -1, p = 2 * adx - ady, x = x0;
  for (int y = y0; y <= y1; y++) {
    line_pixel(x, y, (int)(z0 + slope * (y - y0)), colour, blend);
    if (p >= 0) {
      x += sx;
      p += 2 * (adx - ady);
    } else {
      p += 2 * adx;
    }
  }
}

void draw_depth_line(int x0, int y0, int z0, int x1, int y1, int z1, u32 colour) {
  depth_line(x0, y0, z0, x1, y1, z1, colour, false);
}

void draw_depth_line_blend(int x0, int y0, int z0, int x1, int y1, int z1, u32 colour) {
  depth_line(x0, y0, z0, x1, y1, z1, colour, true);
}

void draw_3d_segment(int x0, int y0, int z0, int x1, int y1, int z1, u32 colour) {
  Vec3 a, b;
  project_point(&a, (float)x0, (float)y0, (float)z0);
  project_point(&b, (float)x1, (float)y1, (float)z1);
  draw_depth_line(PROJ_CENTRE_X + (int)a.x, PROJ_CENTRE_Y - (int)a.y, (int)a.z,
                  PROJ_CENTRE_X + (int)b.x, PROJ_CENTRE_Y - (int)b.y, (int)b.z, colour);
}

// The span's columns inside the frame, with its depth slope; false when none.
static bool span_range(int x0, int y, int z0, int x1, int z1, int* lo, int* hi, float* slope) {
  // On false the outputs may be unset, so callers must return at once.
  if (x1 < x0 || y < 0 || y >= FRAME_HEIGHT) return false;
  *slope = x1 == x0 ? 0.0f : (float)(z1 - z0) / (float)(x1 - x0);
  *lo = x0 < 0 ? 0 : x0;
  *hi = x1 >= FRAME_WIDTH ? FRAME_WIDTH - 1 : x1;
  return *lo <= *hi;
}

void depth_span(int x0, int y, int z0, int x1, int y1, int z1, u32 colour) {
  (void)y1;
  int lo, hi;
  float slope;
  if (!span_range(x0, y, z0, x1, z1, &lo, &hi, &slope)) return;
  int row = y * FRAME_WIDTH;
  u8 b = (u8)colour, g = (u8)(colour >> 8), r = (u8)(colour >> 16);
  for (int x = lo; x <= hi; x++) {
    // Measured from the unclipped x0, so cutting off the left part does not shift the depth. A
    // span from x = -10, depth 0, to x = 10, depth 40, has depth 20 at column 0.
    int z = (int)(z0 + slope * (x - x0)), idx = row + x;
    // On equal depth the earlier drawing stays, which is what protects an outline from the fill of
    // its own polygon.
    if (z >= g_frame_depth[idx]) continue;
    g_frame_depth[idx] = z;
    u8* p = g_frame_rgb + idx * 3;
    p[0] = b;
    p[1] = g;
    p[2] = r;
  }
}

void depth_span_blend(int x0, int y, int z0, int x1, int y1, int z1, float alpha, u32 colour) {
  (void)y1;
  int lo, hi;
  float slope;
  if (!span_range(x0, y, z0, x1, z1, &lo, &hi, &slope)) return;
  int row = y * FRAME_WIDTH, t = (int)(alpha * 256.0f);
  for (int x = lo; x <= hi; x++) {
    int z = (int)(z0 + slope * (x - x0)), idx = row + x;
    // The depth is tested but not stored, so overlapping translucent spans add up in drawing
    // order.
    if (z >= g_frame_depth[idx]) continue;
    blend_into(g_frame_rgb + idx * 3, colour, t);
  }
}

// Material tags in the low two bits of a board pixel's blue byte.
enum : int { TAG_TRANSLUCENT = 0, TAG_HIGHLIGHT = 1, TAG_TRANSPARENT = 2, TAG_SOLID = 3 };
// Its blue byte 0x90 has tag 0, so points outside the image are blended like translucent board
// pixels.
static constexpr u32 OFF_BOARD = 0xA05090;

// Takes each frame pixel back into board space, reads the board image there and lets the tag in
// the colour decide how it is painted. Only solid pixels store their depth.
void depth_span_board(int x0, int y, int z0, int x1, int y1, int z1, float alpha) {
  (void)y1;
  int lo, hi;
  float slope;
  if (!span_range(x0, y, z0, x1, z1, &lo, &hi, &slope)) return;
  int row = y * FRAME_WIDTH, t = (int)(alpha * 256.0f);
  int half = g_board_px / 2, size = g_board_image_size;
  // The cap keeps the computed image index within BOARD_IMAGE_MAX rows and columns.
  if (size > BOARD_IMAGE_MAX) size = BOARD_IMAGE_MAX;
  int h = g_highlight_intensity;
  u32 tint = g_board_colour;
  float fy = (float)(PROJ_CENTRE_Y - y);
  for (int x = lo; x <= hi; x++) {
    int z = (int)(z0 + slope * (x - x0)), idx = row + x;
    if (z >= g_frame_depth[idx]) continue;
    Vec3 p;
    camera_transform_inverse(&g_camera, &p, (float)(x - PROJ_CENTRE_X), fy, (float)z);
    // The image's middle is the origin of board space, and its rows run down while y runs up.
    int bx = half + (int)p.x, by = half - (int)p.y;
    u32 s;
    if (bx < 0 || bx >= size || by < 0 || by >= size) {
      s = OFF_BOARD;
    } else {
      const u8* q = g_board_rgb + ((size_t)by * size + bx) * 3;
      s = (u32)q[0] | (u32)q[1] << 8 | (u32)q[2] << 16;
    }
    u8* out = g_frame_rgb + idx * 3;
    switch (s & 3) {
      case TAG_SOLID:
        // Solid pixels such as ink 0x000003 hide whatever is drawn behind them later.
        g_frame_depth[idx] = z;
        put(idx, s);
        break;
      case TAG_TRANSLUCENT:
        blend_into(out, s, t);
        break;
      case TAG_HIGHLIGHT:
        // On an almost opaque board the highlight is mixed with the board colour; otherwise the
        // frame pixel beneath shows through. In both cases h / 256 is the share of the other
        // colour.
        if (alpha < 0.1f) {
          for (int k = 0; k < 3; k++) {
            int sc = (int)((s >> (8 * k)) & 0xFF), tc = (int)((tint >> (8 * k)) & 0xFF);
            out[k] = (u8)(sc + ((tc - sc) * h >> 8));
          }
        } else {
          blend_into(out, s, h);
        }
        break;
      default:
        break;
    }
  }
}

// Records one point per step of the longer axis, both ends included, and returns how many. From
// (0, 0) to (4, 2) there are 5 points. It stores at most capacity - 1, dropping the rest of the
// edge.
int scan_edge(int* xs, int* ys, int* zs, int x0, int y0, int z0, int x1, int y1, int z1,
              int capacity) {
  int limit = capacity - 1;
  if (limit <= 0) return 0;
  int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
  int sx = x1 >= x0 ? 1 : -1, sy = y1 >= y0 ? 1 : -1;
  int steps = dx > dy ? dx : dy;
  // An edge of length 0 has no steps; the test avoids the division and one point is still
  // recorded.
  float slope = steps ? (float)(z1 - z0) / (float)steps : 0.0f;
  int n = 0, x = x0, y = y0;
  int err = (dx > dy ? dx : -dy) / 2;
  for (int i = 0; i <= steps && n < limit; i++) {
    xs[n] = x;
    ys[n] = y;
    zs[n] = (int)(z0 + slope * i);
    n++;
    // Both tests need the value from before this step, since one step may move x and y together.
    int e = err;
    if (e > -dx) {
      err -= dy;
      x += sx;
    }
    if (e < dy) {
      err += dx;
      y += sy;
    }
  }
  return n;
}

static u32 outline_colour(u32 colour, int flags) {
  if (flags & FILL_OUTLINE_SAME) return colour;
  // The outline is black, except on a fill below 5, which is nearly black itself and gets grey to
  // stay visible.
  if (flags & FILL_OUTLINE_DARK) return colour < 5 ? 0x808080 : 0;
  if (colour == 0xE0E000 || colour == 0xE0E0E0 || colour == 0x00E0E0) return 0xA0A0A0;
  u32 out = 0;
  for (int k = 0; k < 3; k++) {
    int c = (int)((colour >> (8 * k)) & 0xFF);
    // Darkens by 30 / 256, rounding down: 200 becomes 200 - 24 = 176.
    out |= (u32)((c + ((-c * 30) >> 8)) & 0xFF) << (8 * k);
  }
  return out;
}

// Fills one span per row between the outermost edge points, which suits convex shapes only. xs and
// ys are changed in place from centred coordinates to frame coordinates, so the caller cannot use
// them again as they were.
void fill_polygon4(int cx, int cy, int xs[4], int ys[4], int zs[4], u32 colour, int flags) {
  int lo = INT_MAX, hi = INT_MIN;
  for (int i = 0; i < 4; i++) {
    xs[i] += cx;
    ys[i] = cy - ys[i];
    if (ys[i] < lo) lo = ys[i];
    if (ys[i] > hi) hi = ys[i];
  }
  // The outline must come before the fill: at equal depth the spans leave it standing. It also
  // precedes the row limits below, as each line pixel is clipped separately.
  if (flags & FILL_OUTLINE) {
    u32 oc = outline_colour(colour, flags);
    for (int i = 0; i < 4; i++) {
      int j = (i + 1) & 3;
      draw_depth_line(xs[i], ys[i], zs[i], xs[j], ys[j], zs[j], oc);
    }
  }
  if (lo < 0) lo = 0;
  if (hi > FRAME_HEIGHT - 1) hi = FRAME_HEIGHT - 1;
  if (lo > hi) return;
  int ex[EDGE_POINTS], ey[EDGE_POINTS], ez[EDGE_POINTS];
  int n = 0;
  for (int i = 0; i < 4; i++) {
    int j = (i + 1) & 3;
    // The four edges share one buffer, each starting where the last ended. The remaining room is
    // passed on so that a long outline is cut short and does not run past the arrays.
    n += scan_edge(ex + n, ey + n, ez + n, xs[i], ys[i], zs[i], xs[j], ys[j], zs[j],
                   EDGE_POINTS - n);
  }
  // Each row's leftmost and rightmost points: the first recorded of the
  // smallest and of the largest column.
  int rows = hi - lo + 1;
  // One entry per frame row is enough, because lo and hi have been limited to the frame.
  int lx[FRAME_HEIGHT], lz[FRAME_HEIGHT], rx[FRAME_HEIGHT], rz[FRAME_HEIGHT];
  for (int r = 0; r < rows; r++) {
    lx[r] = INT_MAX;
    rx[r] = INT_MIN;
  }
  for (int k = 0; k < n; k++) {
    int r = ey[k] - lo;
    if (r < 0 || r >= rows) continue;
    if (ex[k] < lx[r]) {
      lx[r] = ex[k];
      lz[r] = ez[k];
    }
    if (ex[k] > rx[r]) {
      rx[r] = ex[k];
      rz[r] = ez[k];
    }
  }
  float opacity = board_opacity(), alpha = g_draw_alpha;
  for (int r = 0; r < rows; r++) {
    // No edge point fell in this row, so its lz and rz were not set and must not be read.
    if (lx[r] == INT_MAX) continue;
    int y = lo + r;
    if (flags & FILL_BOARD)
      depth_span_board(lx[r], y, lz[r], rx[r], y, rz[r], opacity);
    else if (flags & FILL_BLEND)
      depth_span_blend(lx[r], y, lz[r], rx[r], y, rz[r], alpha, colour);
    else
      depth_span(lx[r], y, lz[r], rx[r], y, rz[r], colour);
  }
}

void draw_3d_quad(Vec3* a, Vec3* b, Vec3* c, Vec3* d, u32 colour, int flags) {
  Vec3* v[4] = {a, b, c, d};
  if (flags & FILL_BOARD) {
    float z = (g_view_flags & VFLAG_BOARD_BOTTOM) ? (float)g_board_level_z : -(float)g_board_level_z;
    // Writes through the pointers, so the caller's corners are moved to the board's plane too.
    for (Vec3* p : v) p->z = z;
  }
  // project_point decides on perspective from g_view_flags, so digits and boxes line up only when
  // both conditions agree.
  bool persp = g_spinning == 1 && (g_view_opts & VIEW_PERSPECTIVE);
  int xs[4], ys[4], zs[4];
  for (int i = 0; i < 4; i++) {
    Vec3 o;
    if (persp)
      camera_project(&g_camera, &o, v[i]->x, v[i]->y, v[i]->z);
    else
      camera_transform(&g_camera, &o, v[i]->x, v[i]->y, v[i]->z);
    xs[i] = (int)o.x;
    ys[i] = (int)o.y;
    zs[i] = (int)o.z;
  }
  fill_polygon4(PROJ_CENTRE_X, PROJ_CENTRE_Y, xs, ys, zs, colour, flags);
}

// Centre of a column, with the board's middle at 0. With a pitch of 60 and a board of 540, column
// 0 is at -240, column 4 at 0 and column 8 at 240.
int cube_x_of_col(int col) { return col * g_cube_pitch + g_cube_half_pitch - g_board_px / 2; }
// Runs the other way from the columns: row 0 has the largest y.
int cube_y_of_row(int row) { return g_board_px / 2 - row * g_cube_pitch - g_cube_half_pitch; }
int cube_z_of_digit(int digit) { return digit * g_cube_pitch + g_cube_half_pitch - g_board_px / 2; }

// Faces of draw_cuboid, in its drawing order.
static const int CUBOID_FACE_ORDER[NFACES] = {FACE_XN, FACE_XP, FACE_ZP, FACE_ZN, FACE_YN, FACE_YP};

// Draws the six faces of a box given by two opposite corners in either order. A positive grow
// pushes each face outwards by that much.
void draw_cuboid(int x0, int y0, int z0, int x1, int y1, int z1, int grow, u32 colour,
                 int flags) {
  if (flags & BOX_INDEX) {
    // With BOX_INDEX the arguments are row, column and digit. They are copied first because the
    // column becomes x and the row becomes y, overwriting each other's source.
    int r0 = x0, c0 = y0, d0 = z0, r1 = x1, c1 = y1, d1 = z1;
    x0 = cube_x_of_col(c0);
    y0 = cube_y_of_row(r0);
    z0 = cube_z_of_digit(d0);
    x1 = cube_x_of_col(c1);
    y1 = cube_y_of_row(r1);
    z1 = cube_z_of_digit(d1);
  }
  float mn[3] = {(float)std::min(x0, x1), (float)std::min(y0, y1), (float)std::min(z0, z1)};
  float mx[3] = {(float)std::max(x0, x1), (float)std::max(y0, y1), (float)std::max(z0, z1)};
  bool lid = flags & BOX_LID;
  flags &= ~BOX_LID;
  bool lit = (flags & BOX_LIT) && (g_render_opts & RENDER_LIT_FACES) && g_spinning == 1;
  for (int f : CUBOID_FACE_ORDER) {
    Vec3 q[4];
    for (int i = 0; i < 4; i++) {
      const float* s = g_unit_faces[f][i];
      // Relies on x, y and z being adjacent floats at the start of this run in Vec3.
      float* o = &q[i].x;
      // The sign picks the side and the direction of growth: limits of -30 and 30 with grow 2 give
      // -32 and 32.
      for (int k = 0; k < 3; k++) o[k] = (s[k] < 0 ? mn[k] : mx[k]) + s[k] * (float)grow;
    }
    u32 c = lit ? lit_colour(colour, g_face_light[g_face_light_index[f]]) : colour;
    draw_3d_quad(&q[0], &q[1], &q[2], &q[3], c, flags);
  }
  if (lid && g_spinning == 1 && (g_view_opts & VIEW_BOARD_LID)) {
    // The top plane of the ninth digit layer. The lid repeats the box's outline there, whatever
    // the box's own height.
    float top = (float)(9 * g_cube_pitch - g_board_px / 2);
    Vec3 q[4];
    for (int i = 0; i < 4; i++) {
      const float* s = g_unit_faces[FACE_ZP][i];
      q[i].x = (s[0] < 0 ? mn[0] : mx[0]) + s[0] * (float)grow;
      q[i].y = (s[1] < 0 ? mn[1] : mx[1]) + s[1] * (float)grow;
      q[i].z = top;
    }
    int lf = flags | FILL_OUTLINE_SAME | ((g_view_flags & VFLAG_BOARD_BOTTOM) ? FILL_BLEND : 0);
    draw_3d_quad(&q[0], &q[1], &q[2], &q[3], g_lid_colour, lf);
  }
}

void draw_stored_faces(int flags) {
  const int* b = g_stored_box;
  // If flags hold BOX_INDEX, the six stored numbers are read as cell indices and not as
  // coordinates.
  draw_cuboid(b[0], b[1], b[2], b[3], b[4], b[5], 0, 0x405060, flags);
}

// Saved and restored around the glyph scratch drawing.
struct DrawTarget {
  u8* buf;
  int width, height;
};

// Draws glyph ch in the frame's scratch corner, white on black, then plots
// every inked pixel of its cols x rows block through place(). Returns the width.
template <class Place>
static int scratch_glyph(int ch, int font, int cols, int rows, Place place) {
  DrawTarget saved{g_draw_buf, g_draw_width, g_draw_height};
  set_draw_target(g_frame_rgb, FRAME_WIDTH, FRAME_HEIGHT);
  // Ink is recognised below by a blue byte that is not 0, so the block must start black. This
  // overwrites the frame's top-left corner.
  for (int y = 0; y < DIGIT_SCRATCH; y++)
    std::memset(g_frame_rgb + (size_t)y * FRAME_WIDTH * 3, 0, DIGIT_SCRATCH * 3);
  int w = draw_glyph(ch, 0, 0, 0xFFFFFF, 0x000000, font);
  set_draw_target(saved.buf, saved.width, saved.height);
  // A negative cols asks for the glyph's own width. Both sizes are then held to the ink array.
  if (cols < 0) cols = w;
  if (cols > DIGIT_SCRATCH) cols = DIGIT_SCRATCH;
  if (rows > DIGIT_SCRATCH) rows = DIGIT_SCRATCH;
  // Read the whole block first: plotting may draw over the scratch corner.
  u8 ink[DIGIT_SCRATCH][DIGIT_SCRATCH];
  for (int r = 0; r < rows; r++)
    for (int c = 0; c < cols; c++) ink[r][c] = g_frame_rgb[((size_t)r * FRAME_WIDTH + c) * 3] != 0;
  for (int r = 0; r < rows; r++)
    for (int c = 0; c < cols; c++)
      if (ink[r][c]) place(c, r, w);
  return w;
}

// Plots a digit at the centre of its small cube, in the styles that flags select. row, col and
// digit count from 0 to 8; other values draw nothing.
void draw_3d_digit(int row, int col, int digit, int spread, u32 colour, u32 flags) {
  (void)colour;
  if (row < 0 || row > 8 || col < 0 || col > 8 || digit < 0 || digit > 8) return;
  int half = g_board_px / 2, pitch = g_cube_pitch, hp = g_cube_half_pitch;
  float x0 = (float)(col * pitch - half + hp);
  float y0 = (float)(half - row * pitch - hp);
  float z0 = (float)(digit * pitch - half + hp);
  if (flags & DIGIT_TOP) {
    int cell = row * 9 + col;
    // Only the first digit drawn on top of a cell is kept, since all digits of the cell would
    // share this plane.
    if (g_digit_done[cell]) return;
    g_digit_done[cell] = 1;
    z0 = (float)(9 * pitch - half);
  }
  // The killed colour wins over the flat one when both flags are set.
  u32 pc = (flags & DIGIT_KILLED) ? 0xB00000u : (flags & DIGIT_FLAT) ? 3u : 0x202020u;
  int ch = '1' + digit;
  bool small = false;
  float saved_alpha = g_draw_alpha;
  if (flags & DIGIT_SMALL) {
    g_draw_alpha = 0.75f;
    // The 8 x 14 block is shifted by 4 and 7 to centre it on the cube.
    scratch_glyph(ch, 1, 8, 14, [&](int c, int r, int) { plot_3d_point(pc, x0 - 4 + c, y0 + 7 - r, z0); });
    g_draw_alpha = saved_alpha;
    small = true;
  } else if (flags & DIGIT_FLAT) {
    if (g_spinning != 1) return;
    float s = (float)g_cand_size;
    g_draw_alpha = 0.75f;
    // Lies flat: glyph rows advance along z while y stays fixed. This style returns early, so
    // DIGIT_LARGE has no effect with it.
    scratch_glyph(ch, 2, 7, 14, [&](int c, int r, int) {
      plot_3d_point(pc, x0 - 4 + c, y0 + 7 - 2 * s, z0 + s / 2 - 10 + r);
    });
    g_draw_alpha = saved_alpha;
    return;
  } else if (flags & DIGIT_IN_CELL) {
    // Places the digits in a 3 x 3 pattern. With spread 7, digit 0 moves 14 left and 14 up, and
    // digit 4 stays in the centre.
    x0 += (float)(2 * spread * (digit % 3 - 1));
    y0 -= (float)(2 * spread * (digit / 3 - 1));
    g_draw_alpha = 0.75f;
    scratch_glyph(ch, 1, 8, 14, [&](int c, int r, int) { plot_3d_point(pc, x0 - 4 + c, y0 + 7 - r, z0); });
    g_draw_alpha = saved_alpha;
    small = true;
  }
  if (flags & DIGIT_LARGE) {
    int font = g_cube_digit_font;
    int rows = font == 4 ? 29 : 22;
    float top = y0 + (rows == 29 ? 13.0f : 10.0f);
    float left = x0;
    // After a small digit the large one is moved 4 left and 7 up.
    if (small) {
      left -= 4;
      top += 7;
    }
    // -1 takes the full glyph width, and w / 2 then centres it: a width of 11 starts 5 to the
    // left.
    scratch_glyph(ch, font, -1, rows, [&](int c, int r, int w) {
      plot_3d_point(pc, left - (float)(w / 2) + c, top - r, z0);
    });
  }
}

void draw_3d_digit_coloured(int row, int col, int digit) {
  // Tested here as well, because the colour table is indexed before draw_3d_digit makes its own
  // check.
  if (digit < 0 || digit > 8) return;
  draw_3d_digit(row, col, digit, 7, g_cube_digit_colours[digit], 0x50000005u);
}
