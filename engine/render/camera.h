// The cube view's camera: one rotation matrix from three angles, the
// transforms from cube space into the render frame (with or without
// perspective), the mouse-to-angle mapping, the flat/tilted switch and the
// logic opacity step. Engine thread only.
#pragma once
#include <atomic>

#include "engine/core/types.h"

// A 3x3 rotation, row-major: m0 m1 m2 is the first row.
struct CameraMatrix {
  float m[9];
};

struct Vec3 {
  float x, y, z;
};

// Frame pixel where the cube's origin lands.
constexpr int PROJ_CENTRE_X = 625;
constexpr int PROJ_CENTRE_Y = 475;
constexpr int DEPTH_FAR = 10000;

// Tilt thresholds of update_spin_state: below SNAP the view snaps flat, from
// TILT on it counts as tilted; in between nothing changes.
constexpr double TILT_SNAP = 0.003;
constexpr double TILT_ON = 0.006;
// One step of the automatic rotation, in radians per frame.
constexpr float AUTO_ROTATE_STEP = 0.005f;

extern CameraMatrix g_camera;
extern float g_view_angle_x;
extern float g_view_angle_y;
extern float g_view_angle_z;
extern float g_view_tilt_sq;
// 1 while the view shows the tilted cube, 0 for the flat board.
extern std::atomic<i32> g_spinning;
extern float g_light_angle_x;
extern float g_light_angle_y;
extern float g_drag_sensitivity;
// The user's opacity of 3D logic: the weight of the old pixel in
// board-textured fills. The GUI's visibility slider writes it.
extern float g_logic_opacity;
// The slider's word while the chaotic search colours the board.
extern float g_chaos_visibility;
// Automatic rotation: steps per frame set by the keys (+1 'U', -1 'V', 0 'Z'),
// and the rotation they have added up so far.
extern i32 g_auto_rotate;
extern float g_auto_rotate_angle;
// Non-zero while the mouse turns the cube (the right-button drag).
extern std::atomic<i32> g_mouse_rotate;
// Non-zero while the light is dragged instead of the view.
extern i32 g_light_drag;

void camera_set_rotation(CameraMatrix* m, float a, float b, float c);
void camera_transform(const CameraMatrix* m, Vec3* out, float x, float y, float z);
void camera_transform_v(const CameraMatrix* m, float* ox, float* oy, float* oz, const Vec3* v);
void camera_transform_inverse(const CameraMatrix* m, Vec3* out, float x, float y, float z);
void camera_project(const CameraMatrix* m, Vec3* out, float x, float y, float z);
void camera_project_v(const CameraMatrix* m, float* ox, float* oy, float* oz, const Vec3* v);
void camera_rotate_x(CameraMatrix* m, float a);
void camera_rotate_ab(CameraMatrix* m, float a, float b);
void camera_rotate_ba(CameraMatrix* m, float a, float b);
// Four corners into integer arrays, each value M.v truncated toward zero;
// _scaled multiplies each result by scale first, _zscaled each corner's z.
void camera_transform_quad(const CameraMatrix* m, const Vec3* v, int x[4], int y[4], int z[4]);
void camera_transform_quad_scaled(const CameraMatrix* m, const Vec3* v, float scale, int x[4],
                                  int y[4], int z[4]);
void camera_transform_quad_zscaled(const CameraMatrix* m, const Vec3* v, float scale, int x[4],
                                   int y[4], int z[4]);

void update_spin_state();
void drag_rotation(int set_light);
void step_logic_opacity(int up);
// The opacity board-textured fills use: the chaos slider's word during a scan.
float board_opacity();
// Sets g_camera for this frame from the angles (identity in board mode),
// adding the automatic rotation, following the mouse while it turns the
// cube, and refreshing the face light levels while the view is tilted.
void camera_update_frame();
