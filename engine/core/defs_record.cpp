/*
 * Defines the one shared settings record, all zero at program start.
 */
#include "engine/core/defs_record.h"

DefsRecord g_defs;
