#!/usr/bin/env bash
# Installs what is needed, builds the program and runs it from the source tree,
# where it finds data/ and config/. Arguments go to the program (e.g. -v debug).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh build

# The program needs a sound output; without a sound card it plays silently.
if ! grep -qs '^ *[0-9]' /proc/asound/cards && [ -z "${ALSA_CONFIG_PATH:-}" ]; then
  echo "No sound card found: playing without sound." >&2
  export ALSA_CONFIG_PATH="$PWD/config/alsa-silent.conf"
fi
exec ./build/app/tavlo "$@"
