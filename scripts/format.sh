#!/usr/bin/env bash
# Formats every C++ file of the repository as .clang-format says ("format.sh"), or only checks
# that each one already is and names those that are not ("format.sh --check", as .ci/run does).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/install-missing.sh
install_missing clang-format

mapfile -t files < <(git ls-files '*.cpp' '*.h')
case ${1:-} in
  --check) exec clang-format --dry-run -Werror "${files[@]}" ;;
  "") exec clang-format -i "${files[@]}" ;;
  *) echo "usage: $0 [--check]" >&2; exit 2 ;;
esac
