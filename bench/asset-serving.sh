#!/usr/bin/env bash
# Embedded asset serving: the shell's scheme handler answering the largest embedded asset
# (decompress + media type) against `brotli -d` on the same compressed bytes, in the same run.
# Goal: the handler within 1.3x of brotli -d.
set -euo pipefail
cd "$(dirname "$0")/.."
bench_bin=build/shell/asset_serving_bench
[ -x "$bench_bin" ] || { echo "asset-serving: $bench_bin missing; build first" >&2; exit 1; }
mkdir -p bench/out
packed=bench/out/largest-asset.br
runs=${RUNS:-30}

handler_out=$("$bench_bin" "$packed" "$runs")
echo "$handler_out" | head -1
handler_ms=$(echo "$handler_out" | awk '/^handler_ms/ {print $2}')
floor_ms=$(echo "$handler_out" | awk '/^library_floor_ms/ {print $2}')

times=()
for _ in $(seq "$runs"); do
  start=$(date +%s%N)
  brotli -d -c "$packed" > /dev/null
  end=$(date +%s%N)
  times+=($(( (end - start) / 1000 )))
done
brotli_us=$(printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
brotli_ms=$(awk -v us="$brotli_us" 'BEGIN {printf "%.3f", us / 1000}')

echo "handler (median of $runs):        ${handler_ms} ms"
echo "brotli -d (median of $runs):      ${brotli_ms} ms (process start included)"
echo "in-process decode floor:          ${floor_ms} ms"
awk -v h="$handler_ms" -v b="$brotli_ms" -v f="$floor_ms" 'BEGIN {
  printf "ratio handler / brotli -d:       %.2fx (goal <= 1.3x)\n", h / b
  printf "ratio handler / decode floor:    %.2fx\n", h / f
}'
