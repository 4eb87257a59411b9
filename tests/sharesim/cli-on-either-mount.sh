#!/bin/sh
# yoriai-cli on one of the two mounts of two-mounts.sh: a process of odd
# number takes every path of the first mount through the second.
if [ $(($$ % 2)) -eq 1 ]; then
  for arg; do
    shift
    case $arg in
      "$YORIAI_SHARE_A"*) arg="$YORIAI_SHARE_B${arg#"$YORIAI_SHARE_A"}" ;;
    esac
    set -- "$@" "$arg"
  done
fi
exec "$YORIAI_SHARE_CLI" "$@"
