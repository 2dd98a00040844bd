// Generalised exact cover by dancing links: every row must get exactly its
// value of picks, every column may be picked up to its value. Rows and columns
// are declared by index; a solution is the list of picked column indices.
#pragma once
#include "engine/core/types.h"

struct DlxHeader;

struct DlxNode {
  DlxNode* left;
  DlxNode* right;
  DlxNode* up;
  DlxNode* down;
  DlxHeader* row;
  DlxHeader* col;
};

// A row header heads its nodes left to right and sits in the vertical row
// list; a column header heads its nodes top to bottom and sits in the
// horizontal column list.
struct DlxHeader : DlxNode {
  i32 index;
  i32 count;
  i32 value;
};

// Row filter: 0 rejects the partial solution of length level.
typedef i32 (*DlxRowFilter)(void* data, i32 level, const i32* solution);
// Column filter: 0 removes column col from the branch reached at level.
typedef i32 (*DlxColFilter)(void* data, i32 level, const i32* solution, i32 col);

struct DlxMatrix {
  DlxHeader root;
  i32 headers_used;
  i32 nodes_used;
  DlxHeader* header_pool;   // R + C
  DlxNode* node_pool;       // R * C
  DlxHeader** row_table;    // R
  DlxHeader** col_table;    // C
  u32* presence;            // (R * C) / 32 + 1 words
  i32 cols_declared;
  i32 rows_declared;
  i32 hint_switch;
  i32 ready;
  i32 started;
  i32 busy;
  i32 last_length;
  // The last solution's final pick was taken from the only row left, uncovered.
  i32 leaf;
  // Lowest solution index that differs from the solution returned before
  // (0 for the first of a search).
  i32 changed_from;
  i32* solution;            // C; the forced columns come first
  i32 row_capacity;
  i32 forced_count;
  DlxNode** chosen;         // C
  i32* filter_bounds;       // C + 1
  DlxHeader** removed_cols; // C
  i32 col_capacity;
  DlxHeader* hint_row;
  i32 hint_count;
  DlxRowFilter row_filter;
  void* row_filter_data;
  DlxColFilter col_filter;
  void* col_filter_data;
  // The sizes the arrays were made for (a reused matrix's may be larger).
  i32 alloc_rows;
  i32 alloc_cols;
};

// Error codes (errno numbers).
enum : i32 {
  DLX_ENOENT = 2,
  DLX_ENOMEM = 12,
  DLX_EBUSY = 16,
  DLX_EEXIST = 17,
  DLX_EINVAL = 22,
};

// Largest number of columns a solution may hold, forced ones included; 0 is
// no limit. Shared by every matrix.
extern i32 g_dlx_depth_limit;

// Null when the capacities are negative, too large, or memory is short.
DlxMatrix* dlx_new(i32 rows, i32 cols);
// 16 while a call of dlx_next_solution runs (nothing changes), else 0.
i32 dlx_clear(DlxMatrix* m);
void dlx_free(DlxMatrix* m);

i32 dlx_decl_row(DlxMatrix* m, i32 index, i32 value);
i32 dlx_decl_col(DlxMatrix* m, i32 index, i32 value);
i32 dlx_add_entry(DlxMatrix* m, i32 row, i32 col);
// Header word: index in bits 0-15, kind in bits 16-17 (1 row, 2 column);
// node word: row * 65536 + column. Stops at the first failure.
i32 dlx_add_batch(DlxMatrix* m, i32 header_count, i32 node_count, const u32* header_words,
                  const u32* node_words);

i32 dlx_force_col(DlxMatrix* m, i32 col);
i32 dlx_unforce_col(DlxMatrix* m);
i32 dlx_forced_count(const DlxMatrix* m);
i32 dlx_get_forced(const DlxMatrix* m, i32* out);

i32 dlx_set_row_filter(DlxMatrix* m, DlxRowFilter filter, void* data);
i32 dlx_set_col_filter(DlxMatrix* m, DlxColFilter filter, void* data);

// The next solution (valid until the next call) and its length, or null when
// no further solution exists or a call is already running.
const i32* dlx_next_solution(DlxMatrix* m, i32* out_length);
i32 dlx_abort(DlxMatrix* m);

i32 dlx_rows_declared(const DlxMatrix* m);
i32 dlx_cols_declared(const DlxMatrix* m);
i32 dlx_is_ready(const DlxMatrix* m);
i32 dlx_is_idle(const DlxMatrix* m);
i32 dlx_has_row(const DlxMatrix* m, i32 index);
i32 dlx_has_col(const DlxMatrix* m, i32 index);
i32 dlx_has_entry(const DlxMatrix* m, i32 row, i32 col);
// Indices still in the row (column) list, in list order; out holds R (C).
i32 dlx_list_rows(const DlxMatrix* m, i32* out);
i32 dlx_list_cols(const DlxMatrix* m, i32* out);
