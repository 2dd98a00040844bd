// Dancing-links exact cover with row values (picks a row needs) and column
// values (times a column may be picked). All storage is sized at creation, so
// the search itself never allocates.
#include "engine/search/dlx.h"

#include <climits>
#include <cstdlib>
#include <cstring>

i32 g_dlx_depth_limit = 0;

static inline void unlink_horizontal(DlxNode* x) {
  x->left->right = x->right;
  x->right->left = x->left;
}

static inline void relink_horizontal(DlxNode* x) {
  x->left->right = x;
  x->right->left = x;
}

static inline void unlink_vertical(DlxNode* x) {
  x->up->down = x->down;
  x->down->up = x->up;
}

static inline void relink_vertical(DlxNode* x) {
  x->up->down = x;
  x->down->up = x;
}

// An unlinked node keeps its old neighbours, so its neighbour no longer
// points back at it.
static inline bool in_row(const DlxNode* x) { return x->left->right == x; }
static inline bool col_live(const DlxHeader* h) { return h->left->right == h; }

static inline void track_count(DlxMatrix* m, DlxHeader* row, i32* dead) {
  if (--row->count == 0) *dead = 1;
  if (row->count < m->hint_count) {
    m->hint_count = row->count;
    m->hint_row = row;
  }
}

// Picks column col once; branch is the row branched on (only its count is
// read, for the hint). Returns 1 when some live row lost its last node.
// kColumns keeps the column list: forced picks and searches with a column
// filter read it; a plain search never does. A row the pick satisfies keeps
// the picked column's node: the row is out of the list until the pick is
// undone, and nothing reads its nodes meanwhile.
template <bool kColumns>
static i32 dlx_cover_row(DlxMatrix* m, DlxHeader* branch, DlxHeader* col, i32 hint) {
  i32 hint_count = hint && branch ? branch->count + 1 : 0;
  DlxHeader* hint_row = nullptr;
  i32 dead = 0;
  bool must_go = --col->value == 0;
  for (DlxNode* x = col->down; x != col; x = x->down) {
    DlxHeader* row = x->row;
    if (--row->value != 0) continue;
    // The row is satisfied: it leaves, and so does every other column in it.
    unlink_vertical(row);
    for (DlxNode* y = x->right; y != x; y = y->right) {
      if (y == row) continue;
      DlxHeader* other = y->col;
      for (DlxNode* z = y->down; z != y; z = z->down) {
        if (z == other) continue;
        unlink_horizontal(z);
        DlxHeader* r = z->row;
        if (--r->count == 0) dead = 1;
        if (r->count < hint_count) {
          hint_count = r->count;
          hint_row = r;
        }
      }
      if (kColumns) unlink_horizontal(other);
    }
    must_go = true;
  }
  if (must_go) {
    if (kColumns) unlink_horizontal(col);
    for (DlxNode* x = col->down; x != col; x = x->down) {
      DlxHeader* row = x->row;
      if (row->value == 0) continue;
      unlink_horizontal(x);
      row->count--;
    }
  }
  m->hint_count = hint_count;
  m->hint_row = hint_row;
  return dead;
}

// The exact mirror of dlx_cover_row, in reverse order. The column went when
// its last pick was used or the pick satisfied a row (a row in it at 0: no
// other row of the column can be at 0, or the column would have gone before).
template <bool kColumns>
static void dlx_uncover_row(DlxHeader* col) {
  bool gone = col->value == 0;
  for (DlxNode* x = col->down; !gone && x != col; x = x->down) gone = x->row->value == 0;
  if (gone) {
    for (DlxNode* x = col->up; x != col; x = x->up) {
      DlxHeader* row = x->row;
      if (row->value == 0) continue;
      relink_horizontal(x);
      row->count++;
    }
    if (kColumns) relink_horizontal(col);
  }
  for (DlxNode* x = col->up; x != col; x = x->up) {
    DlxHeader* row = x->row;
    // Any value but 0 was only lowered; 0 means this pick satisfied the row.
    if (row->value != 0) {
      row->value++;
      continue;
    }
    for (DlxNode* y = x->left; y != x; y = y->left) {
      if (y == row) continue;
      DlxHeader* other = y->col;
      if (kColumns) relink_horizontal(other);
      for (DlxNode* z = y->up; z != y; z = z->up) {
        if (z == other) continue;
        relink_horizontal(z);
        z->row->count++;
      }
    }
    relink_vertical(row);
    row->value = 1;
  }
  col->value++;
}

static i32 remove_filtered_col(DlxMatrix* m, DlxHeader* col) {
  i32 dead = 0;
  for (DlxNode* z = col->down; z != col; z = z->down) {
    unlink_horizontal(z);
    track_count(m, z->row, &dead);
  }
  unlink_horizontal(col);
  return dead;
}

// Relinks the columns the column filter removed at level k.
static void dlx_restore_filtered(DlxMatrix* m, i32 k) {
  for (i32 i = m->filter_bounds[k] - 1; i >= m->filter_bounds[k - 1]; i--) {
    DlxHeader* col = m->removed_cols[i];
    for (DlxNode* z = col->up; z != col; z = z->up) {
      relink_horizontal(z);
      z->row->count++;
    }
    relink_horizontal(col);
  }
}

static void* alloc_array(i64 count, size_t size) {
  return std::malloc((size_t)(count > 0 ? count : 1) * size);
}

static void free_arrays(DlxMatrix* m) {
  std::free(m->header_pool);
  std::free(m->node_pool);
  std::free(m->row_table);
  std::free(m->col_table);
  std::free(m->presence);
  std::free(m->solution);
  std::free(m->chosen);
  std::free(m->filter_bounds);
  std::free(m->removed_cols);
  std::free(m);
}

// The last freed matrix of this thread, kept for the next one that fits in
// it: the evaluations make and free one matrix after another.
namespace {
constexpr i64 SPARE_MAX_CELLS = 1 << 18;
struct SpareMatrix {
  DlxMatrix* m = nullptr;
  ~SpareMatrix() {
    if (m) free_arrays(m);
  }
};
thread_local SpareMatrix t_spare;
}  // namespace

static DlxMatrix* take_spare(i32 rows, i32 cols) {
  DlxMatrix* m = t_spare.m;
  if (!m || rows > m->alloc_rows || cols > m->alloc_cols) return nullptr;
  t_spare.m = nullptr;
  DlxMatrix keep = *m;
  std::memset((void*)m, 0, sizeof *m);
  m->header_pool = keep.header_pool;
  m->node_pool = keep.node_pool;
  m->row_table = keep.row_table;
  m->col_table = keep.col_table;
  m->presence = keep.presence;
  m->solution = keep.solution;
  m->chosen = keep.chosen;
  m->filter_bounds = keep.filter_bounds;
  m->removed_cols = keep.removed_cols;
  m->alloc_rows = keep.alloc_rows;
  m->alloc_cols = keep.alloc_cols;
  m->row_capacity = rows;
  m->col_capacity = cols;
  dlx_clear(m);
  return m;
}

DlxMatrix* dlx_new(i32 rows, i32 cols) {
  if (rows < 0 || cols < 0) return nullptr;
  i64 cells = (i64)rows * cols;
  if (cells > INT_MAX || (i64)rows + cols > INT_MAX || (i64)cols + 1 > INT_MAX) return nullptr;
  if (DlxMatrix* spare = take_spare(rows, cols)) return spare;
  DlxMatrix* m = (DlxMatrix*)std::calloc(1, sizeof(DlxMatrix));
  if (!m) return nullptr;
  m->row_capacity = m->alloc_rows = rows;
  m->col_capacity = m->alloc_cols = cols;
  m->header_pool = (DlxHeader*)alloc_array((i64)rows + cols, sizeof(DlxHeader));
  m->node_pool = (DlxNode*)alloc_array(cells, sizeof(DlxNode));
  m->row_table = (DlxHeader**)alloc_array(rows, sizeof(DlxHeader*));
  m->col_table = (DlxHeader**)alloc_array(cols, sizeof(DlxHeader*));
  m->presence = (u32*)alloc_array(cells / 32 + 1, sizeof(u32));
  m->solution = (i32*)alloc_array(cols, sizeof(i32));
  m->chosen = (DlxNode**)alloc_array(cols, sizeof(DlxNode*));
  m->filter_bounds = (i32*)alloc_array((i64)cols + 1, sizeof(i32));
  m->removed_cols = (DlxHeader**)alloc_array(cols, sizeof(DlxHeader*));
  if (!m->header_pool || !m->node_pool || !m->row_table || !m->col_table || !m->presence ||
      !m->solution || !m->chosen || !m->filter_bounds || !m->removed_cols) {
    free_arrays(m);
    return nullptr;
  }
  dlx_clear(m);
  return m;
}

i32 dlx_clear(DlxMatrix* m) {
  // Clearing under a running search would pull the lists from under it.
  if (m->busy) return DLX_EBUSY;
  std::memset(m->row_table, 0, sizeof(DlxHeader*) * (size_t)m->row_capacity);
  std::memset(m->col_table, 0, sizeof(DlxHeader*) * (size_t)m->col_capacity);
  std::memset(m->presence, 0, sizeof(u32) * (size_t)((i64)m->row_capacity * m->col_capacity / 32 + 1));
  DlxHeader* root = &m->root;
  root->left = root->right = root->up = root->down = root;
  root->row = root->col = root;
  root->index = -1;
  root->count = 0;
  root->value = 0;
  m->headers_used = 0;
  m->nodes_used = 0;
  m->cols_declared = 0;
  m->rows_declared = 0;
  m->hint_switch = 1;
  m->ready = 1;
  m->started = 0;
  m->busy = 0;
  m->last_length = 0;
  m->leaf = 0;
  m->forced_count = 0;
  m->hint_row = nullptr;
  m->hint_count = 0;
  m->row_filter = nullptr;
  m->row_filter_data = nullptr;
  m->col_filter = nullptr;
  m->col_filter_data = nullptr;
  return 0;
}

void dlx_free(DlxMatrix* m) {
  if (!m) return;
  // The bigger of the two stays as the spare, unless it is large.
  if ((i64)m->alloc_rows * m->alloc_cols > SPARE_MAX_CELLS) {
    free_arrays(m);
    return;
  }
  DlxMatrix* spare = t_spare.m;
  if (spare && spare->alloc_rows >= m->alloc_rows && spare->alloc_cols >= m->alloc_cols) {
    free_arrays(m);
    return;
  }
  if (spare) free_arrays(spare);
  t_spare.m = m;
}

static DlxHeader* take_header(DlxMatrix* m, i32 index, i32 value) {
  DlxHeader* h = &m->header_pool[m->headers_used++];
  h->index = index;
  h->count = 0;
  h->value = value;
  return h;
}

i32 dlx_decl_row(DlxMatrix* m, i32 index, i32 value) {
  if (!m->ready) return DLX_EBUSY;
  if (index < 0 || index >= m->row_capacity) return DLX_EINVAL;
  if (m->row_table[index]) return DLX_EEXIST;
  if (m->rows_declared >= m->row_capacity || m->headers_used >= m->row_capacity + m->col_capacity)
    return DLX_ENOMEM;
  DlxHeader* h = take_header(m, index, value);
  DlxHeader* root = &m->root;
  h->left = h->right = h;
  h->row = h;
  h->col = root;
  h->down = root;
  h->up = root->up;
  root->up->down = h;
  root->up = h;
  m->row_table[index] = h;
  m->rows_declared++;
  return 0;
}

i32 dlx_decl_col(DlxMatrix* m, i32 index, i32 value) {
  if (!m->ready) return DLX_EBUSY;
  if (index < 0 || index >= m->col_capacity) return DLX_EINVAL;
  if (m->col_table[index]) return DLX_EEXIST;
  if (m->cols_declared >= m->col_capacity || m->headers_used >= m->row_capacity + m->col_capacity)
    return DLX_ENOMEM;
  DlxHeader* h = take_header(m, index, value);
  DlxHeader* root = &m->root;
  h->up = h->down = h;
  h->row = root;
  h->col = h;
  h->right = root;
  h->left = root->left;
  root->left->right = h;
  root->left = h;
  m->col_table[index] = h;
  m->cols_declared++;
  return 0;
}

i32 dlx_add_entry(DlxMatrix* m, i32 row, i32 col) {
  if (!m->ready) return DLX_EBUSY;
  if (row < 0 || row >= m->row_capacity || col < 0 || col >= m->col_capacity) return DLX_EINVAL;
  i64 bit = (i64)row * m->col_capacity + col;
  u32 mask = 1u << (bit & 31);
  if (m->presence[bit >> 5] & mask) return DLX_EEXIST;
  DlxHeader* rh = m->row_table[row];
  DlxHeader* ch = m->col_table[col];
  if (!rh || !ch) return DLX_ENOENT;
  if ((i64)m->nodes_used >= (i64)m->row_capacity * m->col_capacity) return DLX_ENOMEM;
  DlxNode* x = &m->node_pool[m->nodes_used++];
  x->row = rh;
  x->col = ch;
  x->right = rh;
  x->left = rh->left;
  rh->left->right = x;
  rh->left = x;
  x->down = ch;
  x->up = ch->up;
  ch->up->down = x;
  ch->up = x;
  rh->count++;
  ch->count++;
  m->presence[bit >> 5] |= mask;
  return 0;
}

i32 dlx_add_batch(DlxMatrix* m, i32 header_count, i32 node_count, const u32* header_words,
                  const u32* node_words) {
  for (i32 i = 0; i < header_count; i++) {
    u32 w = header_words[i];
    i32 index = (i32)(w & 0xffff);
    u32 kind = (w >> 16) & 3;
    i32 rc;
    if (kind == 1)
      rc = dlx_decl_row(m, index, 1);
    else if (kind == 2)
      rc = dlx_decl_col(m, index, 1);
    else
      continue;
    if (rc) return rc;
  }
  for (i32 i = 0; i < node_count; i++) {
    u32 w = node_words[i];
    i32 rc = dlx_add_entry(m, (i32)(w >> 16), (i32)(w & 0xffff));
    if (rc) return rc;
  }
  return 0;
}

i32 dlx_force_col(DlxMatrix* m, i32 col) {
  if (m->started) return DLX_EBUSY;
  if (col < 0 || col >= m->col_capacity || !m->col_table[col]) return DLX_ENOENT;
  DlxHeader* h = m->col_table[col];
  if (!col_live(h) || h->count == 0) return DLX_EINVAL;
  // A column that may be picked more than once can be forced again; the
  // solution array holds at most C columns.
  if (m->forced_count >= m->col_capacity) return DLX_ENOMEM;
  m->solution[m->forced_count] = col;
  m->chosen[m->forced_count] = nullptr;
  m->forced_count++;
  dlx_cover_row<true>(m, nullptr, h, 0);
  m->ready = 0;
  return 0;
}

i32 dlx_unforce_col(DlxMatrix* m) {
  if (m->started) return DLX_EBUSY;
  if (m->forced_count == 0) return DLX_ENOENT;
  m->forced_count--;
  dlx_uncover_row<true>(m->col_table[m->solution[m->forced_count]]);
  if (m->forced_count == 0) m->ready = 1;
  return 0;
}

i32 dlx_forced_count(const DlxMatrix* m) { return m->forced_count; }

i32 dlx_get_forced(const DlxMatrix* m, i32* out) {
  for (i32 i = 0; i < m->forced_count; i++) out[i] = m->solution[i];
  return m->forced_count;
}

i32 dlx_set_row_filter(DlxMatrix* m, DlxRowFilter filter, void* data) {
  if (m->started) return DLX_EBUSY;
  m->row_filter = filter;
  m->row_filter_data = data;
  return 0;
}

i32 dlx_set_col_filter(DlxMatrix* m, DlxColFilter filter, void* data) {
  if (m->started) return DLX_EBUSY;
  m->col_filter = filter;
  m->col_filter_data = data;
  return 0;
}

static DlxHeader* fewest_nodes_row(DlxMatrix* m) {
  DlxHeader* best = nullptr;
  i32 bound = m->cols_declared + 1;
  for (DlxNode* r = m->root.down; r != &m->root; r = r->down) {
    if (r->row->count < bound) {
      bound = r->row->count;
      best = r->row;
      if (bound == 0) break;
    }
  }
  return best;
}

// kColumns: the search has a column filter (and keeps the column list).
template <bool kColumns>
static const i32* next_solution(DlxMatrix* m, i32* out_length) {
  m->busy = 1;
  const i32 base = m->forced_count;
  const DlxRowFilter row_filter = m->row_filter;
  const i32 hint_switch = m->hint_switch;
  i32* const solution = m->solution;
  DlxNode** const chosen = m->chosen;
  DlxHeader* const root = &m->root;
  i32 n;
  i32 low;
  DlxNode* p;
  DlxHeader* row;
  if (m->started) {
    n = m->last_length;
    low = n;
    if (m->leaf) {
      n--;
      low = n;
      p = chosen[n]->right;
      row = p->row;
      if (p != row) goto leaf;
      m->leaf = 0;
    }
    goto backtrack;
  }
  m->ready = 0;
  m->started = 1;
  m->leaf = 0;
  m->filter_bounds[base] = 0;
  m->hint_row = nullptr;
  n = base;
  low = 0;

level:
  if (row_filter && !row_filter(m->row_filter_data, n, solution)) goto backtrack;
  if (g_dlx_depth_limit != 0 && g_dlx_depth_limit < n) goto backtrack;
  if (root->down == root) {
    m->last_length = n;
    m->changed_from = low;
    *out_length = n;
    m->busy = 0;
    return solution;
  }
  // Only columns that may be picked more than once can make a branch this
  // deep; the level arrays hold C entries.
  if (n >= m->col_capacity) goto backtrack;
  if (n > base && chosen[n - 1]->row->value > 0) {
    // A row that needs several picks keeps them in list order, so each
    // combination comes once.
    p = chosen[n - 1];
    row = p->row;
    if (!in_row(p)) {
      p = p->right;
      while (p != row && !in_row(p)) p = p->right;
    }
  } else {
    if (m->hint_row && m->hint_row->value > 0)
      row = m->hint_row;
    else
      row = fewest_nodes_row(m);
    p = row->right;
    // The last row needing one pick: every column still in it covers it and
    // touches nothing else, so each is a solution without a cover.
    if (!kColumns && !row_filter && row->value == 1 && row->down == root && root->down == row &&
        (g_dlx_depth_limit == 0 || g_dlx_depth_limit > n)) {
      if (p == row) goto backtrack;
      m->leaf = 1;
      goto leaf;
    }
  }

try_node:
  for (; p != p->row; p = p->right) {
    solution[n] = p->col->index;
    chosen[n] = p;
    if (!dlx_cover_row<kColumns>(m, p->row, p->col, hint_switch)) goto chosen;
    dlx_uncover_row<kColumns>(p->col);
  }
  goto backtrack;

chosen:
  n++;
  if (kColumns) {
    i32 top = m->filter_bounds[n - 1];
    i32 dead = 0;
    DlxNode* next;
    for (DlxNode* c = root->right; c != root; c = next) {
      next = c->right;
      if (m->col_filter(m->col_filter_data, n, solution, c->col->index)) continue;
      if (top >= m->col_capacity) break;
      dead |= remove_filtered_col(m, c->col);
      m->removed_cols[top++] = c->col;
    }
    m->filter_bounds[n] = top;
    if (dead) goto backtrack;
  }
  goto level;

leaf:
  solution[n] = p->col->index;
  chosen[n] = p;
  m->last_length = n + 1;
  m->changed_from = low;
  *out_length = n + 1;
  m->busy = 0;
  return solution;

backtrack:
  if (n == base) {
    m->started = 0;
    if (base == 0) m->ready = 1;
    m->busy = 0;
    return nullptr;
  }
  if (kColumns) dlx_restore_filtered(m, n);
  n--;
  if (n < low) low = n;
  p = chosen[n];
  dlx_uncover_row<kColumns>(p->col);
  p = p->right;
  goto try_node;
}

const i32* dlx_next_solution(DlxMatrix* m, i32* out_length) {
  if (m->busy) return nullptr;
  return m->col_filter ? next_solution<true>(m, out_length) : next_solution<false>(m, out_length);
}

i32 dlx_abort(DlxMatrix* m) {
  if (m->busy) return DLX_EBUSY;
  if (!m->started) return 0;
  const i32 base = m->forced_count;
  // A pick in the last row was never covered.
  i32 top = m->leaf ? m->last_length - 1 : m->last_length;
  m->leaf = 0;
  for (i32 n = top; n > base; n--) {
    if (m->col_filter) {
      dlx_restore_filtered(m, n);
      dlx_uncover_row<true>(m->chosen[n - 1]->col);
    } else {
      dlx_uncover_row<false>(m->chosen[n - 1]->col);
    }
  }
  m->started = 0;
  if (base == 0) m->ready = 1;
  return 0;
}

i32 dlx_rows_declared(const DlxMatrix* m) { return m->rows_declared; }
i32 dlx_cols_declared(const DlxMatrix* m) { return m->cols_declared; }
i32 dlx_is_ready(const DlxMatrix* m) { return m->ready; }
i32 dlx_is_idle(const DlxMatrix* m) { return m->started ? 0 : 1; }

i32 dlx_has_row(const DlxMatrix* m, i32 index) {
  return index >= 0 && index < m->row_capacity && m->row_table[index] ? 1 : 0;
}

i32 dlx_has_col(const DlxMatrix* m, i32 index) {
  return index >= 0 && index < m->col_capacity && m->col_table[index] ? 1 : 0;
}

i32 dlx_has_entry(const DlxMatrix* m, i32 row, i32 col) {
  if (row < 0 || row >= m->row_capacity || col < 0 || col >= m->col_capacity) return 0;
  i64 bit = (i64)row * m->col_capacity + col;
  return (m->presence[bit >> 5] >> (bit & 31)) & 1;
}

i32 dlx_list_rows(const DlxMatrix* m, i32* out) {
  i32 k = 0;
  for (const DlxNode* r = m->root.down; r != &m->root; r = r->down) out[k++] = r->row->index;
  return k;
}

i32 dlx_list_cols(const DlxMatrix* m, i32* out) {
  i32 k = 0;
  for (const DlxNode* c = m->root.right; c != &m->root; c = c->right) out[k++] = c->col->index;
  return k;
}
