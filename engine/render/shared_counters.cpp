/*
 * Defines engine-wide words, zero unless given a start value here.
 */
#include "engine/render/shared_counters.h"

i32 g_cover_group_cur;
i32 g_shs_list_mark = -1;
int g_edit_mode;
float g_score_scale = 1.0f;
i32 g_set_entry_legend;
char g_chain_text[CHAIN_TEXT_SIZE];
