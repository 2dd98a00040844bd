#!/bin/sh
# command_names_test.sh <source dir>
# The desktop's commands and the solver window's notices go by name: no
# event-table row binds a numeric id, no case of the frame's command handlers
# or of the pop-up menus' items and no enable or check of a menu item takes one, and no notice to the solver window or refresh of its display
# spells its kind as a number or a character.
# command_names_test.sh --self-test: the check catches each kind of bare
# number in a small tree and passes the same tree with names.
set -u

# check <source dir>: prints every offending line; fails when there is one.
check() {
  src=$1
  bad=0
  report() {
    if [ -n "$1" ]; then
      printf '%s\n%s\n' "$2" "$1"
      bad=1
    fi
  }
  rows=$(grep -rnE 'EVT_[A-Z_]+\( *[0-9]|EVT_[A-Z_]+\( *[A-Za-z_]+ *, *[0-9]' \
    "$src/gui" 2>/dev/null)
  report "$rows" "event-table rows with a numeric id:"
  cases=$(grep -nE 'case +[0-9]+ *:|[Ii]d\(?\)? *[!=]= *[0-9]' \
    "$src/gui/commands/dispatcher.cpp" "$src/gui/commands/file_commands.cpp" \
    "$src/gui/commands/settings_commands.cpp" "$src/gui/commands/context_menus.cpp" 2>/dev/null)
  report "$cases" "command handlers testing a numeric id:"
  items=$(grep -rnE '(menu_enable|menu_check|menu_is_checked|menu_has_item)\( *[0-9]' \
    "$src/gui" 2>/dev/null)
  report "$items" "menu items addressed by number:"
  notices=$(grep -rnE "shs_notify\( *('|[0-9])|UpdateDisplay\( *[0-9]|shs_notify\([^,]+, *[0-9]+ *, *[01] *\)" \
    "$src/engine" "$src/gui" 2>/dev/null | grep -v 'SHS_RUN_STATE\|SHS_LINK_STATUS')
  report "$notices" "solver notices with a bare kind:"
  return $bad
}

self_test() {
  dir=$(mktemp -d) || exit 1
  trap 'rm -rf "$dir"' EXIT
  mkdir -p "$dir/gui/commands" "$dir/gui/frame" "$dir/gui/solver" "$dir/engine"
  good() {
    printf '  EVT_MENU(ID_STOP, F::On)\n  EVT_MENU_RANGE(ID_A, ID_B, F::On)\n' > "$dir/gui/frame/frame_events.inc"
    printf '  EVT_BUTTON(ID_PREV, F::On)\n' > "$dir/gui/frame/frame.cpp"
    printf '  EVT_MENU(ID_SHS_PRINT, D::On)\n' > "$dir/gui/solver/solver_window.cpp"
    printf '    case ID_STOP:\n  if (id == ID_UNDO) x();\n' > "$dir/gui/commands/dispatcher.cpp"
    printf '  menu_enable(ID_UNDO, on);\n' > "$dir/gui/frame/control_state.cpp"
    printf '      case POPUP_SET_CAND: x(); break;\n' > "$dir/gui/commands/context_menus.cpp"
    printf '  shs_notify(SHS_REFRESH, SHS_UPDATE_RELOAD, 0);\n  shs_notify(SHS_RUN_STATE, 1, 1);\n' > "$dir/engine/a.cpp"
    printf '  UpdateDisplay(SHS_UPDATE_LAST_STEP, 0);\n' > "$dir/gui/solver/step_list.cpp"
  }
  good
  check "$dir" >/dev/null || { echo "self-test: a tree with names fails"; exit 1; }
  for b in "gui/frame/frame_events.inc|  EVT_MENU(17, F::On)" \
           "gui/frame/frame_events.inc|  EVT_MENU_RANGE(ID_A, 27, F::On)" \
           "gui/frame/frame.cpp|  EVT_COMMAND_RANGE(7777, 7787, wxEVT_BUTTON, F::On)" \
           "gui/solver/solver_window.cpp|  EVT_MENU(3341, D::On)" \
           "gui/commands/dispatcher.cpp|    case 245:" \
           "gui/commands/dispatcher.cpp|  if (id == 73) x();" \
           "gui/commands/context_menus.cpp|      case 292: x(); break;" \
           "gui/commands/context_menus.cpp|  EVT_MENU_RANGE(250, 280, SxMenu::OnCommand)" \
           "gui/frame/control_state.cpp|  menu_check(98, on);" \
           "engine/a.cpp|  shs_notify('i', 2, 0);" \
           "engine/a.cpp|  shs_notify(SHS_REFRESH, 7, 0);" \
           "gui/solver/step_list.cpp|  UpdateDisplay(3, 1);"; do
    good
    printf '%s\n' "${b#*|}" >> "$dir/${b%%|*}"
    if check "$dir" >/dev/null; then
      echo "self-test: missed '${b#*|}' in ${b%%|*}"
      exit 1
    fi
  done
  echo "self-test passed"
}

if [ "${1:-}" = "--self-test" ]; then
  self_test
  exit 0
fi
check "$1" || exit 1
echo "commands and notices go by name"
