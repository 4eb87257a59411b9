#!/usr/bin/env bash
# Fails, naming the files, when a C++ file of the tree differs from what
# the repository's .clang-format makes of it. `cmake --build build -t
# format` (or clang-format -i FILE) formats them.
set -euo pipefail
cd "$(dirname "$0")/.."
format=$(command -v clang-format-14 || command -v clang-format)
unformatted=()
while IFS= read -r -d '' file; do
  "$format" --dry-run -Werror "$file" 2>/dev/null || unformatted+=("$file")
done < <(git ls-files -z -- '*.cpp' '*.h')
if [ ${#unformatted[@]} -gt 0 ]; then
  printf 'not formatted as .clang-format says: %s\n' "${unformatted[@]}" >&2
  exit 1
fi
