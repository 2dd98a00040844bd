/*
 * Turns mouse drags and automatic rotation into view angles, and those into the rotation matrix
 * that places cube points in the frame. camera_update_frame drives it: it applies the drag, which
 * also settles the flat or tilted state, then rebuilds g_camera. The transforms take their matrix
 * as an argument, so for the shared camera they must run after that rebuild to see the current
 * angles.
 */
#include "engine/render/camera.h"

#include <cmath>

#include "engine/host.h"
#include "engine/render/geometry.h"
#include "engine/render/raster3d.h"
#include "engine/search/chaos_settings.h"

CameraMatrix g_camera{{1, 0, 0, 0, 1, 0, 0, 0, 1}};
float g_view_angle_x;
float g_view_angle_y;
float g_view_angle_z;
float g_view_tilt_sq;
std::atomic<i32> g_spinning{0};
float g_light_angle_x;
float g_light_angle_y;
float g_drag_sensitivity = 1.0f;
float g_logic_opacity = 0.9f;
float g_chaos_visibility = 1.0f;
i32 g_auto_rotate;
float g_auto_rotate_angle;
std::atomic<i32> g_mouse_rotate{0};
i32 g_light_drag;

// Composes three turns, applied to a point in the order a about x, b about y, c about z. With b
// and c zero it equals camera_rotate_x(a).
void camera_set_rotation(CameraMatrix* m, float a, float b, float c) {
  float sa = std::sin(a), ca = std::cos(a);
  float sb = std::sin(b), cb = std::cos(b);
  float sc = std::sin(c), cc = std::cos(c);
  float* r = m->m;
  r[0] = cc * cb;
  r[1] = sc * ca - cc * sb * sa;
  r[2] = sc * sa + cc * sb * ca;
  r[3] = -sc * cb;
  r[4] = cc * ca + sc * sb * sa;
  r[5] = cc * sa - sc * sb * ca;
  r[6] = -sb;
  r[7] = -cb * sa;
  r[8] = cb * ca;
}

void camera_transform(const CameraMatrix* m, Vec3* out, float x, float y, float z) {
  const float* r = m->m;
  out->x = r[0] * x + r[1] * y + r[2] * z;
  out->y = r[3] * x + r[4] * y + r[5] * z;
  out->z = r[6] * x + r[7] * y + r[8] * z;
}

void camera_transform_v(const CameraMatrix* m, float* ox, float* oy, float* oz, const Vec3* v) {
  Vec3 o;
  camera_transform(m, &o, v->x, v->y, v->z);
  *ox = o.x;
  *oy = o.y;
  *oz = o.z;
}

// Multiplies by the transpose, which undoes camera_transform only while the matrix is a pure
// rotation without scaling.
void camera_transform_inverse(const CameraMatrix* m, Vec3* out, float x, float y, float z) {
  const float* r = m->m;
  out->x = r[0] * x + r[3] * y + r[6] * z;
  out->y = r[1] * x + r[4] * y + r[7] * z;
  out->z = r[2] * x + r[5] * y + r[8] * z;
}

void camera_project(const CameraMatrix* m, Vec3* out, float x, float y, float z) {
  camera_transform(m, out, x, y, z);
  // Perspective shrinks with depth: z = 1000 gives 1 / 1.25 = 0.8. z must stay above -4000, where
  // the divisor reaches zero; out->z itself stays unscaled.
  float f = (float)(1.0 / ((double)out->z * 0.00025 + 1.0));
  out->x *= f;
  out->y *= f;
}

void camera_project_v(const CameraMatrix* m, float* ox, float* oy, float* oz, const Vec3* v) {
  Vec3 o;
  camera_project(m, &o, v->x, v->y, v->z);
  *ox = o.x;
  *oy = o.y;
  *oz = o.z;
}

void camera_rotate_x(CameraMatrix* m, float a) {
  float s = std::sin(a), c = std::cos(a);
  *m = CameraMatrix{{1, 0, 0, 0, c, s, 0, -s, c}};
}

// Turns by a about y first, then by b about z.
void camera_rotate_ab(CameraMatrix* m, float a, float b) {
  float sa = std::sin(a), ca = std::cos(a), sb = std::sin(b), cb = std::cos(b);
  *m = CameraMatrix{{cb * ca, sb, cb * sa, -sb * ca, cb, -sb * sa, -sa, 0, ca}};
}

// Turns by a about x first, then by b about z.
void camera_rotate_ba(CameraMatrix* m, float a, float b) {
  float sa = std::sin(a), ca = std::cos(a), sb = std::sin(b), cb = std::cos(b);
  *m = CameraMatrix{{cb, sb * ca, sb * sa, -sb, cb * ca, cb * sa, 0, -sa, ca}};
}

void camera_transform_quad(const CameraMatrix* m, const Vec3* v, int x[4], int y[4], int z[4]) {
  for (int i = 0; i < 4; i++) {
    Vec3 o;
    camera_transform(m, &o, v[i].x, v[i].y, v[i].z);
    x[i] = (int)o.x;
    y[i] = (int)o.y;
    z[i] = (int)o.z;
  }
}

void camera_transform_quad_scaled(const CameraMatrix* m, const Vec3* v, float scale, int x[4],
                                  int y[4], int z[4]) {
  for (int i = 0; i < 4; i++) {
    Vec3 o;
    camera_transform(m, &o, v[i].x, v[i].y, v[i].z);
    // Scaling before truncation keeps the fraction: 2.7 at scale 2 gives 5, not 4.
    x[i] = (int)(o.x * scale);
    y[i] = (int)(o.y * scale);
    z[i] = (int)(o.z * scale);
  }
}

void camera_transform_quad_zscaled(const CameraMatrix* m, const Vec3* v, float scale, int x[4],
                                   int y[4], int z[4]) {
  for (int i = 0; i < 4; i++) {
    Vec3 o;
    // Stretches along the cube's own z before rotating, so a tilted view shifts x and y too.
    camera_transform(m, &o, v[i].x, v[i].y, v[i].z * scale);
    x[i] = (int)o.x;
    y[i] = (int)o.y;
    z[i] = (int)o.z;
  }
}

void update_spin_state() {
  float t = g_view_angle_x * g_view_angle_x + g_view_angle_y * g_view_angle_y;
  g_view_tilt_sq = t;
  int was = g_spinning;
  // The gap between the thresholds stops flicker: an x angle of 0.05 (0.0025) snaps flat, 0.08
  // (0.0064) tilts, and 0.06 (0.0036) keeps the previous state.
  if ((double)t < TILT_SNAP) {
    g_view_angle_x = 0.0f;
    g_view_angle_y = 0.0f;
    g_spinning = 0;
  } else if ((double)t >= TILT_ON) {
    g_spinning = (g_view_flags & VFLAG_BOARD) ? 0 : 1;
  }
  if (g_spinning != was) g_redraw_request = 1;
}

void drag_rotation(int set_light) {
  int px = g_board_px;
  int half = px / 2;
  float unit = (float)px * 0.11111111f;
  float d = (float)((double)unit * M_PI) * g_drag_sensitivity;
  if (!(d > 0.0f)) return;
  int vx = g_view_x;
  int mx = g_mouse_x;
  // The limits lie symmetrically around the neutral point vx + px - 60, before panning.
  if (mx > vx + 2 * px - 120) mx = vx + 2 * px - 120;
  if (mx < vx) mx = vx;
  // For px = 900 and sensitivity 1, d is about 314, so 314 pixels from neutral turn the view by
  // one radian.
  float h = (float)(vx + 2 * half - 60 - g_pan_x - mx) / d;
  float v = (float)(g_mouse_y - (g_view_y + 2 * half - 60 - g_pan_y)) / d;
  if (set_light) {
    g_light_angle_y = h;
    g_light_angle_x = v;
    return;
  }
  g_view_angle_y = h;
  g_view_angle_x = v;
  update_spin_state();
}

void step_logic_opacity(int up) {
  double o = g_logic_opacity;
  if (up) {
    // Limits half a step from the ends absorb float rounding, so repeated 0.05 steps don't
    // overshoot 1.
    if (o < 0.975) g_logic_opacity = (float)(o + 0.05);
  } else if (o > 0.025) {
    g_logic_opacity = (float)(o - 0.05);
  }
  if (g_logic_opacity < 0.0f) g_logic_opacity = 0.0f;
  g_redraw_request = 1;
}

float board_opacity() { return g_chaos_mode == 1 ? g_chaos_visibility : g_logic_opacity; }

void camera_update_frame() {
  if (g_mouse_rotate) drag_rotation(0);
  else if (g_light_drag) drag_rotation(1);
  if (g_view_flags & VFLAG_BOARD) {
    camera_set_rotation(&g_camera, 0.0f, 0.0f, 0.0f);
    return;
  }
  if (g_spinning && g_auto_rotate) g_auto_rotate_angle += (float)g_auto_rotate * AUTO_ROTATE_STEP;
  float n = g_auto_rotate_angle;
  // The accumulated turn is added only here, leaving the stored angles and thus the tilt test
  // untouched.
  camera_set_rotation(&g_camera, g_view_angle_x + n, g_view_angle_y - n, g_view_angle_z);
  if (g_spinning) set_light_levels(g_light_angle_x, g_light_angle_y);
}
