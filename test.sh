#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite. Exits non-zero on any failure.
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"

keno_install
keno_build "$KENO_BUILD"

export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$KENO_BUILD" --output-on-failure --parallel "$(nproc 2>/dev/null || echo 2)"
