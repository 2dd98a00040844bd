// Path recording: every path a finder reports is stored, refined, named and
// given a rating key here; also the order FIND lists its paths in, the puzzle
// rating, the step panel of a shown step, and the small operations by which
// the solver window applies a listed path.
#pragma once
#include "engine/core/found_path.h"
#include "engine/core/path_names.h"
#include "engine/core/path_store.h"
#include "engine/core/types.h"
#include "engine/search/exact_cover.h"
#include "engine/solver/classifier.h"

enum : int {
  RATING_BINS = 32,
  // Largest truth count the rating's step search tries.
  RATING_MAX_SIZE = 30,
  // Method id of the catalogue's "Singles".
  METHOD_SINGLES = 1,
};

// Path flags of recorded paths.
enum : u32 {
  PATH_FINDER_BITS = 0x7000,
  PATH_RECORDED = 0x10002,
  PATH_SINGLES_STEP = 0x20000,
  PATH_SOLUTION_STEP = 0x800,
};

// The rating of a puzzle whose step search could not finish: no step up to
// RATING_MAX_SIZE truths, a contradiction, too many candidates or a stop.
inline constexpr double RATING_NONE = -1.0;
inline constexpr char RATING_NONE_TEXT[] = "not rated";

// Rating key parts.
enum : i64 {
  KEY_PER_TRUTH = 0x2000000,
  KEY_BASE = 0x1000400,
  KEY_PRIORITY = 0x400000,
};

struct PathSortKey {
  i64 key;
  u16 letters;
  i16 path;
  i16 target;
  u16 state;
};

// Per path (names and texts in core/path_names.h): truths, perm count and stage.
extern i16 g_path_truth_counts[MAX_PATHa];
// The desktop's name for it.
inline i16 (&g_path_truths)[MAX_PATHa] = g_path_truth_counts;
extern i32 g_path_perm_counts[MAX_PATHa];
extern i32 g_path_stage_ids[MAX_PATHa];
extern PathSortKey g_sort_keys[LISTED_PATHS];
extern i32 g_shown_count;
extern i32 g_recorded_count;
extern i32 g_uccc;

// Stores a path a finder found and refines it; 1 kept, 0 rejected.
int record_path(const FoundPath& found);
// The key as path_rating_key computes it, in 64 bits.
i64 rating_key_of(const PathRecord* path);
// Stores the key (clamped to 32 bits) and marks the path rated.
void path_rating_key(PathRecord* path);
// The FIND order: key, letter code, target, then path number.
int compare_path_keys(const PathSortKey* a, const PathSortKey* b);
// Upper-cased first two letters of a name as one code.
int name_letter_code(const char* name);
// Sorts the first LISTED_PATHS paths into g_sort_keys; g_cur_path becomes the
// first of them. Returns g_shown_count.
int sort_found_paths();
// The hardest step's truths; 0 for a puzzle of singles or one without a
// single solution; RATING_NONE when the search could not finish.
double rate_puzzle(const char* solution);
// A rating in fmt ("%4.2f"), or RATING_NONE_TEXT for a negative one.
void format_rating(char* out, int size, const char* fmt, double rating);
double top_n_average(const int histogram[RATING_BINS], int n);
void step_description(int path, int step);
// The step panel of a new puzzle's start: no logic, the grid's counts.
void start_step_description();
void load_path_display(int accumulated);
int have_path_to_show();
void apply_path_marks();
// GUI-thread entry points: ENGINE_BUSY while the engine holds its lock, else 0.
int gui_load_path_display(int accumulated);
int gui_apply_path_marks();
