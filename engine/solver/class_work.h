// Work state shared by the classifier's recognisers: the step statistics of
// the path being classified, the per-set work flags and the ALS cover choice.
// Internal to engine/solver/class_*.cpp and classifier.cpp.
#pragma once
#include "engine/core/grid.h"
#include "engine/core/path_store.h"
#include "engine/search/cand_bits.h"
#include "engine/solver/classifier.h"

enum : int {
  CLASS_MAX_SETS = 330,
  HIST_BINS = 16,
  // Set families (set index / 81).
  FAM_ROW = 0,
  FAM_COL = 1,
  FAM_CELL = 2,
  FAM_BOX = 3,
};

// class_set_flags bits.
enum : u8 {
  CSF_TRUTH = 0x1,
  CSF_LINK = 0x2,
  CSF_SELF_LINK = 0x4,
  CSF_JOINS_TRUTHS = 0x8,
};

// Work flags of one classification: results computed once.
enum : u32 {
  WORK_ALS_COVERS = 0x1,
  WORK_BEST_COVER = 0x2,
  WORK_STC = 0x4,
  WORK_ONESHOOT = 0x10,
  WORK_GETSHOOTS = 0x20,
  WORK_FINS = 0x40,
};

struct ClassStats {
  i32 truths, links, span, filled;
  i16 live_links;
  u8 fam_truths[4];  // row, column, cell, box
  u8 fam_links[4];
  u8 truth_size_hist[HIST_BINS];
  u8 fam_size_hist[4][HIST_BINS];
  u8 largest_truth, smallest_truth;
  u8 bivalue_cell_truths, bivalue_other_truths;
  i32 truth_overlaps;
  u8 digits, rows, cols, boxes, in_one_house;
  u16 row_mask, col_mask, digit_mask, box_mask;
  CandBits truth_cands;
  CandBits double_covered;
  CandBits elim_bits;
  i32 extra_cover;
  u16 elim_digits;
  i32 elim_cover_max, elim_cover_min;
  i32 rank;
  i16 single_truth;
  u8 all_one_family_truths, all_one_family_links;
  u8 truth_step_hist[HIST_BINS], link_count_hist[HIST_BINS], member_step_hist[HIST_BINS];
  u8 neighbour_hist[HIST_BINS], self_link_hist[HIST_BINS];
  // Links by the number of truth candidates they contain.
  u8 link_cover_hist[HIST_BINS];
  i32 ad_min, ad_max;
  u32 class_signature;
  u8 rank1_reduced;
  // Shoot results.
  u8 shoot_flags, bands, stacks, oneshoot_result;
  // Fish work values.
  u8 fins_found, fins_possible, single_elim_short, stc_result;
  u8 rank0_excess;
};

extern ClassStats g_cs;
extern u8 class_set_flags[NSETS];
extern u8 class_cover_count[NSETS];
extern u32 g_class_flags;
extern u32 g_class_work;
extern i32 g_class_path;
// The path's truths (without the virtual set 324) and its live links.
extern i16 g_class_truths[CLASS_MAX_SETS];
extern i32 g_class_truth_count;
extern i16 g_class_links[CLASS_MAX_SETS];
extern i32 g_class_link_count;
// ALS cover choice of best_als_cover.
extern i16 best_cover;
extern u8 best_form;
extern u8 best_als_count;
extern u8 best_kinds;
extern i16 best_size_mask;
extern i32 g_als_cover_mask;

// Name and id of the step.
void class_name(int id, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void class_append(const char* text);
void class_trace(const char* name);
// "Complex Logic" with its id: a step left without a name.
void class_complex_logic();

inline int set_family(int s) { return s / 81; }
// Number of the path's links that hold candidate c.
int links_of_cand(int c);
// Dual End rule and grouped rule of the chain and wing names.
void dual_end_rule();
void grouped_rule();

// Names the step by best_form and best_als_count, with the ", Reduced"
// names when reduced.
void name_als_form(bool reduced);

// Rank-0 recogniser (cell truths or links, rank 0), rank-2 and rank-n naming.
void class_rank0();
void class_rank2();
void class_rankn();
