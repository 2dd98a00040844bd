# Package set-up for tools/run-program.sh and tools/run-tests.sh:
#   . tools/packages.sh; need_packages PACKAGE...
# As root, installs the missing Debian packages with apt-get, waiting up to
# ten minutes for another package manager to let go of its lock. Otherwise
# names the missing packages and the command that installs them, and exits.

LOCK_WAIT=600

# apt-get that waits for the package manager's locks (DPkg::Lock::Timeout,
# apt 1.9.11 on); an apt-get that still finds a lock taken is run again.
apt_get_waiting() {
  local start out rc
  start=$(date +%s)
  while :; do
    rc=0
    out=$(apt-get -o DPkg::Lock::Timeout=$LOCK_WAIT "$@" 2>&1) || rc=$?
    if [ $rc = 0 ]; then return 0; fi
    if ! grep -q 'Could not get lock\|Unable to lock\|Unable to acquire' <<<"$out" ||
      [ $(($(date +%s) - start)) -ge $LOCK_WAIT ]; then
      printf '%s\n' "$out" >&2
      return $rc
    fi
    echo "Waiting for another package manager to release its lock..." >&2
    sleep 5
  done
}

# The packages of the list that are not installed.
missing_packages() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q 'install ok installed' || echo "$p"
  done
}

need_packages() {
  export DEBIAN_FRONTEND=noninteractive
  if ! command -v dpkg-query >/dev/null; then
    echo "No dpkg-query (not a Debian system): assuming these are installed: $*" >&2
    return 0
  fi
  local missing
  missing=$(missing_packages "$@" | xargs)
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" = 0 ]; then
    echo "Installing $missing"
    apt_get_waiting update -qq
    # shellcheck disable=SC2086
    apt_get_waiting install -y -qq $missing
    return 0
  fi
  echo "Missing packages: $missing" >&2
  echo "Install them as root, then run this again:" >&2
  echo "  sudo apt-get install $missing" >&2
  exit 1
}
