#!/usr/bin/env bash
# Fails, naming the lines, where ESLint finds fault with the scripts the page
# area injects into course pages (page/scripts/, eslint.config.mjs). Installs
# the ESLint that package-lock.json pins first, where node_modules/ lacks it.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$here"

# What node_modules/ was installed from: a changed lock file installs anew.
stamp=node_modules/.talverin-lock
wanted=$(sha256sum package-lock.json | cut -d ' ' -f 1)
if [ ! -x node_modules/.bin/eslint ] || [ "$(cat "$stamp" 2>/dev/null)" != "$wanted" ]; then
    # Taken from the lock file alone, and never asking anything: CI has no
    # terminal and runs as root.
    npm ci --no-audit --no-fund --no-update-notifier </dev/null
    echo "$wanted" >"$stamp"
fi
exec node_modules/.bin/eslint --max-warnings 0 page/scripts
