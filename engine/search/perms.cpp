#include "engine/search/perms.h"

u8 g_logic_marks[NCANDS];
i32 g_kill;
i32 g_assign_count;
