#!/bin/sh
# Times faxpic and netpbm's g3topbm as whole processes on the same pages in one run and
# prints faxpic's share of g3topbm's time per page (median of the repetitions).
# Usage: bench/faxpic/compare.sh [build folder] [repetitions]
set -e
build=${1:-build}
reps=${2:-10}
"$build/bench/faxpic_bench" --benchmark_filter='^Process/' --benchmark_repetitions="$reps" \
  --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null |
  awk -F, '$1 ~ /_median"?$/ {
      gsub(/"/, "", $1); split($1, p, "/"); t[p[2] "/" p[3]] = $3; pages[p[3]] = 1 }
    END {
      printf "%-8s %12s %12s %8s\n", "page", "faxpic ms", "g3topbm ms", "ratio"
      for (pg in pages) {
        f = t["faxpic/" pg]; g = t["g3topbm/" pg]
        printf "%-8s %12.2f %12.2f %8.2f\n", pg, f, g, (g > 0 ? f / g : 0)
      }
    }'
