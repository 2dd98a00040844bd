// The step classifier: names a stored path after a method of the catalogue
// from statistics of its truths and links, with the recognisers of singles,
// rank-0 logic, single-digit logic and fish, kraken logic, ALS covers and
// rank-1 logic. Engine thread only; the work state is global and reused.
#pragma once
#include <atomic>

#include "engine/core/grid.h"
#include "engine/core/path_names.h"
#include "engine/core/path_store.h"
#include "engine/core/types.h"
#include "engine/search/cand_bits.h"

enum : int {
  CLASS_SUFFIX_SIZE = 64,
  // The id written with "Complex Logic": a path the classifier leaves unnamed.
  COMPLEX_LOGIC_ID = 0,
  // Truths above which fish_fin_count gives up.
  FISH_MAX_TRUTHS = 25,
  // Entries of the ALS and set choice lists of find_als_covers.
  ALS_CHOICE_MAX = 50,
};

// Classification flags (the path's class_bits).
enum : u32 {
  CLASS_ALS = 0x1,
  CLASS_USES_ALS = 0x4,
  CLASS_USES_AHS = 0x8,
  CLASS_STATS_DONE = 0x40,
  CLASS_FRANKEN = 0x80,
  CLASS_MUTANT = 0x100,
  CLASS_FINS = 0x200,
  CLASS_SASHIMI = 0x400,
  CLASS_ONE_DIGIT = 0x800,
  CLASS_CHAIN_NAMED = 0x1000,
  CLASS_SINGLE_DIGIT = 0x2000,
  CLASS_ALC3 = 0x8000,
  CLASS_W_RING = 0x10000,
  CLASS_M_RING = 0x20000,
  // Path recording drops such paths.
  CLASS_UNCOVERED = 0x40000,
  CLASS_XY_WING = 0x400000,
  CLASS_XY_RING = 0x1000000,
  CLASS_COMPLEX = 0x4000000,
  CLASS_DNL = 0x10000000,
  CLASS_OVERLAP = 0x20000000,
  CLASS_UNKNOWN_WING = 0x40000000,
  CLASS_UNKNOWN_ALS = 0x80000000,
};

// Method id written by the last classification (0 when none was set).
extern i32 g_method_id;
// Recognisers log their names while it is set.
extern i32 g_class_trace;
// Fins of the current step; valid while the path's CLASS_FINS bit is set.
extern CandBits g_fin_bits;
// Compact set text of the current step's truths and links (fish names).
extern char class_suffix[CLASS_SUFFIX_SIZE];
// ALS numbering of the chosen cover: cells indexed column*9 + row, sets by
// index; 9 for a cell in several ALSs, 0 for none.
extern u8 g_als_cell_number[NCELLS];
extern u8 g_als_set_number[NHOUSES];


// Classifies path `path`: writes g_logic_name, g_method_id and the path's
// classification fields. Paths above max_rank stay unclassified. mode bit 0:
// interactive call from the display; bit 1: call from path recording.
// Returns 1 when the path was classified, 0 otherwise.
int classify_path(int path, int max_rank, int mode);

// Singles: count of houses in which the truth's candidate is single.
int class_single(int mode);
// Shoot flags of the truths' candidates (bit 0 rows in one band, bit 1
// columns in one stack) and the Sue de Coq shape test (0, 1 or 2).
int getshoots();
int oneshoot();

// Rank of the current path or -1; sets PATH_RANK_KNOWN.
int fish_fin_count(int mode);
int get_fins(int limit);
void logic_sets_text();
int class_onedigit();

int single_truth_cover_test();
int class_kraken_set();
int class_r1_kraken();
int class_r2_kraken();

int find_als_covers(int mask);
int best_als_cover();
int death_blossom();
int class_rank1_als_nn_pro();
void number_step_cells(int solution);
void clear_class_work();

int class_rank1();
// Both read the first elimination; the plain forms work on the bitset model,
// the fast forms on the solver's fast tables, and the dispatching forms pick
// the fast one while the solver runs.
int overlap_excess();
int overlap_excess_bitset();
int overlap_excess_fast();
int first_free_set_type(const i16* sets, int count);
int first_free_set_type_bitset(const i16* sets, int count);
