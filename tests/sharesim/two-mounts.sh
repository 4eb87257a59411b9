#!/bin/sh
# Runs a command with a simulated network drive mounted twice, as two
# machines see one share: the command's temporary directories are on the
# first mount, and every yoriai-cli that the tests start runs on one of the
# two mounts (every other process on the second), so the copies meet only
# through the server. Attributes are not cached here: a network client
# revalidates them when it takes a lock (NFS) or seeks to the end (cifs),
# which the kernel's FUSE attribute cache does not do, so a cached size
# there would be a fault of the simulator, not of the share.
#
#   two-mounts.sh SHARESIM YORIAI_CLI COMMAND [ARGS...]
#
# Exits 77 (skipped) with a line saying why where FUSE cannot be mounted.
set -eu
sim=$1
cli=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
if [ ! -e /dev/fuse ]; then
  echo "SKIPPED: FUSE is not available here (no /dev/fuse)"
  exit 77
fi
work=$(mktemp -d)
mkdir "$work/server" "$work/a" "$work/b"
pids=""
cleanup() {
  # Detached lazily: a mount can still be busy for a moment after the
  # test's last process ended, and a plain unmount then fails and leaves
  # its server running, which the wait below would wait for for ever.
  for m in "$work/a" "$work/b"; do
    fusermount3 -uz "$m" 2>/dev/null || umount -l "$m" 2>/dev/null || true
  done
  # A detached mount ends its server only when the kernel lets the last
  # reference go, which now and then it does not (seen after copies were
  # killed mid-request): the test is over, so the servers are told to end.
  for p in $pids; do kill -TERM "$p" 2>/dev/null || true; done
  for p in $pids; do wait "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
for m in a b; do
  "$sim" "$work/server" "$work/$m" --delay-us "${YORIAI_SHARE_DELAY_US:-200}" --cache-s 0 \
    >"$work/$m.log" 2>&1 &
  pids="$pids $!"
  echo $! >"$work/$m.pid"
done
# Each mount is waited for as long as its server runs (a loaded machine may
# take a while); a server that ended could not mount.
for m in a b; do
  until grep -q " $work/$m fuse" /proc/mounts; do
    if ! kill -0 "$(cat "$work/$m.pid")" 2>/dev/null; then
      echo "SKIPPED: the simulated network drive could not be mounted: $(cat "$work/$m.log")"
      exit 77
    fi
    sleep 0.1
  done
done
TMPDIR="$work/a" YORIAI_SHARE_A="$work/a" YORIAI_SHARE_B="$work/b" YORIAI_SHARE_CLI="$cli" \
  YORIAI_TEST_CLI="$here/cli-on-either-mount.sh" "$@"
