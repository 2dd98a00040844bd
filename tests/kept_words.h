// Engine words that tests often change, and a saver that puts them back: a
// fixture member or a test's first local. The word watch of the suite checks
// the same list after every test.
#pragma once
#include <atomic>
#include <cstring>

#include "engine/engine.h"

#define QUELT_KEPT_WORDS(X)                                                                  \
  X(g_base_bits) X(g_cover_bits) X(g_paste_buf) X(g_layout_opts) X(g_diag_row_count)        \
  X(g_diag_col_count) X(g_spinning) X(g_key_mods) X(g_request_a) X(g_request_b) X(g_pfe_kind) \
  X(g_set_entry_legend) X(g_legend_x) X(g_legend_y) X(g_cell_unit) X(g_spread_layout)       \
  X(g_edit_base_bits) X(g_edit_cover_bits) X(g_io_pwrite) X(g_io_rename) X(g_io_mkstemp)    \
  X(g_io_new_id) X(g_interface_level) X(g_cell_colours) X(g_view_opts) X(g_logic_opts)      \
  X(g_solution) X(g_solution_count) X(g_undo_first) X(g_undo_cur) X(g_undo_last)            \
  X(g_undo_before) X(g_undo_depth) X(g_undo_span) X(g_undo_depth_saved)

// One word's value, put back when the saver ends.
template <class W>
class KeptWord {
 public:
  explicit KeptWord(W& w) : w_(w), v_(w) {}
  ~KeptWord() { w_ = v_; }
  KeptWord(const KeptWord&) = delete;
  KeptWord& operator=(const KeptWord&) = delete;

 private:
  W& w_;
  W v_;
};

template <class T>
class KeptWord<std::atomic<T>> {
 public:
  explicit KeptWord(std::atomic<T>& w) : w_(w), v_(w.load()) {}
  ~KeptWord() { w_.store(v_); }
  KeptWord(const KeptWord&) = delete;
  KeptWord& operator=(const KeptWord&) = delete;

 private:
  std::atomic<T>& w_;
  T v_;
};

template <class T, size_t N>
class KeptWord<T[N]> {
 public:
  explicit KeptWord(T (&w)[N]) : w_(w) { std::memcpy(v_, w, sizeof v_); }
  ~KeptWord() { std::memcpy(w_, v_, sizeof v_); }
  KeptWord(const KeptWord&) = delete;
  KeptWord& operator=(const KeptWord&) = delete;

 private:
  T (&w_)[N];
  T v_[N];
};

// Every word of the list, put back in one go.
class KeptEngineWords {
#define QUELT_KEEP_WORD(w) KeptWord<decltype(w)> kept_##w{w};
  QUELT_KEPT_WORDS(QUELT_KEEP_WORD)
#undef QUELT_KEEP_WORD
};
