// The range and default of each number setting of the defs record, written
// once: the defs check on load, the solver window's fields, the solver and
// the palette all read them here.
#pragma once

struct SettingRange {
  const char* name;  // as the defs check names it in the log
  int lo, hi, def;

  constexpr bool holds(long v) const { return v >= lo && v <= hi; }
  constexpr int clamp(int v) const { return v < lo ? lo : v > hi ? hi : v; }
};

inline constexpr SettingRange RANGE_IMAGE_INDEX{"image index", 0, 9999, 0};
inline constexpr SettingRange RANGE_HIGHLIGHT{"highlight intensity", 130, 230, 205};
inline constexpr SettingRange RANGE_IMAGE_BACKGROUND{"image_background", 0, 3, 0};
inline constexpr SettingRange RANGE_MIN_TRUTHS{"shs_min_truths", 0, 39, 0};
inline constexpr SettingRange RANGE_MAX_TRUTHS{"shs_max_truths", 0, 40, 12};
inline constexpr SettingRange RANGE_PERM_MIN{"shs_perm_min", 1, 50, 3};
inline constexpr SettingRange RANGE_PERM_MAX{"shs_perm_max", 1, 2000, 2000};
inline constexpr SettingRange RANGE_NEW_CANDS_STEP{"shs_new_cands_step", 1, 5, 1};
inline constexpr SettingRange RANGE_NEW_CANDS_LINK{"shs_new_cands_link", 1, 5, 1};
inline constexpr SettingRange RANGE_DEFER{"shs_defer_size", 10, 50, 24};
inline constexpr SettingRange RANGE_PATH_LIMIT{"shs_path_limit", 1, 99, 1};

// Every row, for whoever checks them all.
inline constexpr const SettingRange* SETTING_RANGES[] = {
    &RANGE_IMAGE_INDEX,  &RANGE_HIGHLIGHT,      &RANGE_IMAGE_BACKGROUND, &RANGE_MIN_TRUTHS,
    &RANGE_MAX_TRUTHS,   &RANGE_PERM_MIN,       &RANGE_PERM_MAX,         &RANGE_NEW_CANDS_STEP,
    &RANGE_NEW_CANDS_LINK, &RANGE_DEFER,        &RANGE_PATH_LIMIT,
};

// A default outside its own range would be reset on every load.
constexpr bool setting_defaults_hold() {
  for (const SettingRange* r : SETTING_RANGES)
    if (r->lo > r->hi || !r->holds(r->def)) return false;
  return true;
}
static_assert(setting_defaults_hold());
