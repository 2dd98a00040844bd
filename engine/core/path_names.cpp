/*
 * Zero-initialised storage for logic names and path texts; entries start as empty strings.
 */
#include "engine/core/path_names.h"

char g_logic_name[LOGIC_NAME_SIZE];
char g_path_names[MAX_PATHa][PATH_NAME_SIZE];
char g_path_texts[LISTED_PATHS][PATH_TEXT_SIZE];
char g_path_desc[LISTED_PATHS][PATH_DESC_SIZE];
