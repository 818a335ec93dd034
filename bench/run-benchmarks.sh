#!/usr/bin/env bash
# The engine benchmarks on realistic libraries: 1000 and 5000 pictures of
# 640 x 480 made from the photographs of Debian's wallpaper packages, and a
# 1600 x 1200 source picture. Prints the figures that bench/README.md lists.
#
#   bench/run-benchmarks.sh            (from the repository, after configuring)
#
# BUILD names the build folder (build), WORK the scratch folder
# (/tmp/tesselux-bench). A peer for comparison runs side by side when
# PEER_PREPARE and PEER_MOSAIC are set: commands that get the library folder,
# and the library folder, source, column count and output file, appended.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
WORK=${WORK:-/tmp/tesselux-bench}
ROUNDS=${ROUNDS:-3}

if [ ! -d /usr/share/backgrounds/mate/nature ] || [ ! -f /usr/share/backgrounds/the-mouse.jpg ]; then
  echo "Installing the wallpaper packages..."
  apt-get install -y -qq mate-backgrounds ukui-wallpapers >/dev/null
fi
cmake --build "$BUILD" --target tesselux-mosaic tesselux_engine_bench tesselux_make_library \
  tesselux_decode_floor -j2 >/dev/null

# Photographs only (the nature set and the photographic wallpapers); the
# first one gives the source picture.
PHOTOS=(/usr/share/backgrounds/mate/nature/LadyBird.jpg
        $(ls /usr/share/backgrounds/mate/nature/*.jpg | grep -v LadyBird)
        /usr/share/backgrounds/the-mouse.jpg /usr/share/backgrounds/rhythm.jpg
        /usr/share/backgrounds/string.jpg /usr/share/backgrounds/firstgeneration.jpg)
mkdir -p "$WORK"
for count in 1000 5000; do
  if [ ! -f "$WORK/lib$count/pic$(printf %05d $((count - 1))).jpg" ]; then
    "$BUILD/bench/tesselux_make_library" "$WORK/lib$count" "$count" "$WORK/source.jpg" "${PHOTOS[@]}"
  fi
done

# Best of a few rounds: the machine is shared, the minimum is the figure.
best() { sort -n | head -1; }

for count in 1000 5000; do
  lib="$WORK/lib$count"
  cat "$lib"/*.jpg >/dev/null  # both sides read from the page cache
  echo "== $count pictures"
  floor=$(for _ in $(seq "$ROUNDS"); do
    "$BUILD/bench/tesselux_decode_floor" "$lib" | sed -E 's/.* in ([0-9.]+) s.*/\1/'; done | best)
  echo "decode floor (1 thread, 1/8 scale): $floor s"
  if [ "$count" = 1000 ]; then columns=40; shape=75; else columns=96; shape=100; fi
  for _ in $(seq "$ROUNDS"); do
    "$BUILD/bench/tesselux_engine_bench" "$lib" "$WORK/source.jpg" "$columns" "$shape" 3
  done > "$WORK/engine$count.txt"
  echo "cold analysis: $(grep -oE 'cold analysis [0-9.]+' "$WORK/engine$count.txt" | awk '{print $3}' | best) s"
  echo "first build:   $(grep -oE 'first build: .* [0-9.]+ s' "$WORK/engine$count.txt" | awk '{print $(NF-1)}' | best) s"
  echo "repeated build: $(grep -oE 'repeated build: .* [0-9.]+ s' "$WORK/engine$count.txt" | awk '{print $(NF-1)}' | best) s"
  echo "peak memory:   $(grep -oE 'peak memory: [0-9]+' "$WORK/engine$count.txt" | awk '{print $3}' | sort -n | tail -1) MB"
  rm -f "$WORK/cache.dat"
  /usr/bin/time -f "tool cold start (analysis + build + write): %e s, %M KB" \
    "$BUILD/src/tools/tesselux-mosaic" --library "$lib" --source "$WORK/source.jpg" \
    --output "$WORK/mosaic$count.jpg" --amount "$columns" --shape "$shape" --seed 1 \
    --cache "$WORK/cache.dat" | grep grid
  if [ -n "${PEER_PREPARE:-}" ] && [ -n "${PEER_MOSAIC:-}" ]; then
    /usr/bin/time -f "peer preparation: %e s" $PEER_PREPARE "$lib"
    /usr/bin/time -f "peer mosaic: %e s" $PEER_MOSAIC "$lib" "$WORK/source.jpg" "$columns" "$WORK/peer$count.jpg"
  fi
done
