// The names of stored logic: the classifier's name of the last classified
// path and each stored path's name. Written by the classifier, the path
// record and the exact cover (which names illegal logic), read by the
// desktop's lists. Engine thread only.
#pragma once
#include "engine/core/path_store.h"

enum : int {
  LOGIC_NAME_SIZE = 200,
  PATH_NAME_SIZE = 200,
};

extern char g_logic_name[LOGIC_NAME_SIZE];
// Per path: its name (the classifier's, or "Complex Logic" when stored
// without refinement).
extern char g_path_names[MAX_PATHa][PATH_NAME_SIZE];
