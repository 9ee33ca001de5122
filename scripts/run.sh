#!/usr/bin/env bash
# Builds the programs and the demo data folder (optimized), then starts the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVLM_TESTS=OFF -DVLM_BENCH=OFF
cmake --build build/release
exec build/release/bin/Vosk "$@"
