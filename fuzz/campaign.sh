#!/bin/bash
# Builds every fuzz target for libFuzzer (clang, sanitizers on) and runs each one for a
# while, several at a time, starting from its seeds. Corpora and crash files stay in the
# work folder, one subfolder per target; the end lists each target's executions and any
# crash, hang or leak file.
#
#   fuzz/campaign.sh [seconds per target] [targets at once] [work folder]
#
# Defaults: 240 seconds, 6 at once, build-fuzz/campaign. The build folder is build-fuzz
# beside this folder's parent.
set -euo pipefail

secs=${1:-240}
jobs=${2:-6}
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-fuzz
work=${3:-$build/campaign}

if [[ ! -f $build/CMakeCache.txt ]]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja \
    -DLX_FUZZ=ON -DLX_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
fi

# Every lx_fuzz target with its seed folder: fuzz/<area>/seeds/<target>.
mapfile -t seeds < <(find "$root/fuzz" -mindepth 3 -maxdepth 3 -path '*/seeds/*' -type d | sort)
targets=()
for s in "${seeds[@]}"; do targets+=("$(basename "$s")"); done
ninja -C "$build" -k 0 -j "$jobs" "${targets[@]}" || true

run_one() {
  local seed=$1 secs=$2 build=$3 work=$4
  local t
  t=$(basename "$seed")
  if [[ ! -x $build/fuzz/$t ]]; then
    echo "$t: not built" > "$work/$t.log"
    return
  fi
  mkdir -p "$work/$t/corpus" "$work/$t/artifacts"
  (cd "$work/$t" && "$build/fuzz/$t" -max_total_time="$secs" -timeout=10 -rss_limit_mb=2048 \
     -print_final_stats=1 -artifact_prefix="$work/$t/artifacts/" "$work/$t/corpus" "$seed" \
     > "$work/$t.log" 2>&1) || true
}
export -f run_one

mkdir -p "$work"
printf '%s\n' "${seeds[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ {} "$secs" "$build" "$work"

for s in "${seeds[@]}"; do
  t=$(basename "$s")
  runs=$(grep -o 'number_of_executed_units: [0-9]*' "$work/$t.log" 2>/dev/null | awk '{print $2}')
  found=$(ls "$work/$t/artifacts" 2>/dev/null | tr '\n' ' ')
  echo "$t: ${runs:-no} executions${found:+; found: $found}"
done
