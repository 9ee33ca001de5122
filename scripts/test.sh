#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer (clang,
# with the libFuzzer targets) and runs the whole suite under a virtual display.
# The sound streaming tests run first under ThreadSanitizer as well.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)

threaded_tests=(platform_sound_device_test media_sound_manager_test media_sound_test
                media_sound_output_test)
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVLM_TSAN=ON -DVLM_BENCH=OFF
cmake --build build/tsan --target "${threaded_tests[@]}"
for t in "${threaded_tests[@]}"; do
  echo "== ThreadSanitizer: $t"
  SDL_AUDIODRIVER=dummy TSAN_OPTIONS=halt_on_error=1 build/tsan/tests/"$t" --gtest_brief=1
done

cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DVLM_SANITIZE=ON -DVLM_FUZZ=ON -DVLM_BENCH=ON
cmake --build build/test
cd build/test
exec xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --output-on-failure --timeout 900 -j "$jobs" "$@"
