#!/usr/bin/env bash
# The bash completion of yoriai-cli offers what the program's --help lists,
# and the man page describes every command the program has.
# Usage: Completion_test.sh YORIAI-CLI COMPLETION-SCRIPT MAN-PAGE-SOURCE
set -uo pipefail
cli=$1
source "$2"
man=$3
failures=0

# complete "WORDS..." EXPECTED: the words of a line whose last is being
# completed, and the offers expected, in order.
check() {
  local line=$1 expected=$2
  read -ra COMP_WORDS <<<"$line"
  [[ $line == *" " ]] && COMP_WORDS+=("")
  COMP_WORDS[0]=$cli
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  _yoriai_cli
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ')
  if [[ "$got" != "$expected " ]]; then
    echo "FAIL: '$line' offered '$got', expected '$expected '"
    failures=$((failures + 1))
  fi
}

check "yoriai-cli us" "user"
check "yoriai-cli sha" "share-check"
check "yoriai-cli --netdir /x --user 3 us" "user"
check "yoriai-cli user " "add list who"
check "yoriai-cli -- mail s" "search send show"
check "yoriai-cli --ver" "--version"
check "yoriai-cli --n" "--netdir"
check "yoriai-cli mail send --con" "--confidential"
check "yoriai-cli mail send --to 2 --t" "--title --to"
check "yoriai-cli bbs list --" "-- --board --help"
check "yoriai-cli --user " ""

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
touch "$work/body.txt"
check "yoriai-cli mail send --body-file $work/bo" "$work/body.txt"

# Every command of --help is in the man page, as a bold *words* entry.
while read -r words; do
  if ! grep -qF "*$words*" "$man"; then
    echo "FAIL: the man page does not describe '$words'"
    failures=$((failures + 1))
  fi
done < <("$cli" --help | sed -n '/^commands:/,$ s/^  //p' | sed -E 's/^(([a-z][a-z-]*( |$))+).*/\1/; s/ $//' | sort -u)

exit $((failures > 0))
