// A path a finder has found, as it goes up to the path record in one value:
// its truths and links, its result lists, the counts the finder reported and
// its step text. The arrays are views of the finder's own lists; they hold
// still until the record refines the path, whose evaluation writes new ones.
#pragma once
#include "engine/core/types.h"

// Eliminated and assigned candidates, each list from its entry 0.
struct ResultLists {
  const i16* elims;
  i32 elim_count;
  const i16* assigns;
  i32 assign_count;
};

struct FoundPath {
  // The sets, one per level, then the target.
  const i16* truths;
  i32 levels;
  // Per level: the candidates whose links the level's truth produced.
  const i16* link_cand;
  const i16* link_aux;
  const i16* link_aux2;
  ResultLists result;
  const char* text;
  i32 target;
  u32 flags;
  // The result counts the finder reports, the perms of its last final
  // evaluation and the most perms one truth added.
  i32 reported_elims;
  i32 reported_assigns;
  i32 final_perms;
  i32 growth;
};
