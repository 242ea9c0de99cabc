#!/usr/bin/env bash
# Installs what is missing, builds and starts the program. Extra arguments go to the program
# (for example: --home /path/to/data).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh --target hemlun >/dev/null
exec build/src/app/hemlun "$@"
