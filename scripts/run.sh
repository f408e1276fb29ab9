#!/usr/bin/env bash
# Installs what is needed, builds the program and runs it from the source tree,
# where it finds data/ and config/. Arguments go to the program (e.g. -v debug).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh build
exec ./build/app/tavlo "$@"
