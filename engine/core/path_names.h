// The names of stored logic: the classifier's name of the last classified
// path and each stored path's name. Written by the classifier, the path
// record and the exact cover (which names illegal logic), read by the
// desktop's lists. Engine thread only.
#pragma once
#include "engine/core/path_store.h"

enum : int {
  LOGIC_NAME_SIZE = 200,
  PATH_NAME_SIZE = 200,
  // Paths of a FIND whose texts are kept and which are sorted and listed.
  LISTED_PATHS = 100,
  PATH_DESC_SIZE = 300,
  PATH_DESC_MAX = 298,
  PATH_TEXT_SIZE = 1600,
};

extern char g_logic_name[LOGIC_NAME_SIZE];
// Per path: its name (the classifier's, or "Complex Logic" when stored
// without refinement).
extern char g_path_names[MAX_PATHa][PATH_NAME_SIZE];
// Per listed path: the finder's step text and the compact text of its result.
extern char g_path_texts[LISTED_PATHS][PATH_TEXT_SIZE];
extern char g_path_desc[LISTED_PATHS][PATH_DESC_SIZE];
