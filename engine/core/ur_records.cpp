/*
 * Defines the storage for the unique-rectangle records and their count.
 */
#include "engine/core/ur_records.h"

UrRecord g_ur_records[MAX_URS];
i32 g_ur_count;
