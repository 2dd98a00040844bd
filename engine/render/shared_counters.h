// Words of other parts of the engine that the renderer reads: counters of the
// search, the solver and the generator, the path count, the board selection
// box and a few mode words. Each lives here until its owner's file exists.
#pragma once
#include <atomic>

#include "engine/core/path_store.h"
#include "engine/core/types.h"
#include "engine/render/camera.h"
#include "engine/search/cand_bits.h"
#include "engine/search/cover_groups.h"
#include "engine/search/perms.h"
#include "engine/search/unique_rects.h"
#include "engine/solver/generator.h"
#include "engine/solver/puzzle_checks.h"

extern i32 g_cover_group_cur;
extern i32 g_shs_list_mark;
// The desktop's name for it: the step last picked in the step list.
inline i32& g_list_selected_step = g_shs_list_mark;
extern int g_edit_mode;

// Chaotic search: the heat scale of its per-candidate scores.
extern float g_score_scale;
// Set entry shows the legend even without a stored path.
extern i32 g_set_entry_legend;
enum : int { CHAIN_TEXT_SIZE = 800 };
extern char g_chain_text[CHAIN_TEXT_SIZE];
