#!/usr/bin/env bash
# Fails, naming the files, where the C++ sources differ from the layout
# .clang-format gives them. "clang-format -i FILE" puts a file right.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$here"
find main.cpp model search diagnostics platform page forms check resources tests bench tools \
    -type f \( -name '*.cpp' -o -name '*.h' \) -print0 \
    | xargs -0 clang-format --dry-run --Werror
