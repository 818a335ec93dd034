#!/usr/bin/env bash
# The poster export of a 7500-cell mosaic (100 x 75 cells of 4:3) at TILE
# pixels per cell (300: 30000 x 16875 pixels) as a tiled TIFF and as a deep
# zoom, each beside the floor: every library picture decoded once at the
# tile size on every core. Time and peak memory come from /usr/bin/time.
#
#   bench/run-export-bench.sh       (from the repository, after configuring)
#
# BUILD names the build folder (build), WORK the scratch folder
# (/tmp/tesselux-bench), TILE the tile width (300), PICTURES the library's
# size (1500).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
WORK=${WORK:-/tmp/tesselux-bench}
TILE=${TILE:-300}
PICTURES=${PICTURES:-1500}

if [ ! -d /usr/share/backgrounds/mate/nature ]; then
  echo "Installing the wallpaper packages..."
  apt-get install -y -qq mate-backgrounds ukui-wallpapers >/dev/null
fi
nice -n 19 cmake --build "$BUILD" --target tesselux-export tesselux_export_bench \
  tesselux_make_library -j2 >/dev/null

PHOTOS=(/usr/share/backgrounds/mate/nature/*.jpg)
lib="$WORK/exportlib$PICTURES"
mkdir -p "$WORK"
if [ ! -f "$lib/pic$(printf %05d $((PICTURES - 1))).jpg" ]; then
  "$BUILD/bench/tesselux_make_library" "$lib" "$PICTURES" "$WORK/exportsource.jpg" "${PHOTOS[@]}"
fi
workspace="$WORK/exportws"
rm -rf "$workspace" "$WORK/poster.tif" "$WORK/zoom"
"$BUILD/bench/tesselux_export_bench" layout "$lib" "$workspace"
cat "$lib"/*.jpg >/dev/null  # every side reads from the page cache

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
/usr/bin/time -f "  %e s, peak %M KB" "$BUILD/bench/tesselux_export_bench" floor "$lib" "$TILE"
echo "tiled TIFF at $TILE px per cell:"
/usr/bin/time -f "  %e s, peak %M KB" "$BUILD/src/tools/tesselux-export" --workspace "$workspace" \
  --tile-width "$TILE" --output "$WORK/poster.tif" | tail -1
ls -l "$WORK/poster.tif" | awk '{printf "  %.0f MB\n", $5 / 1048576}'
echo "deep zoom at $TILE px per cell:"
/usr/bin/time -f "  %e s, peak %M KB" "$BUILD/src/tools/tesselux-export" --workspace "$workspace" \
  --tile-width "$TILE" --deepzoom "$WORK/zoom" | tail -1
du -sm "$WORK/zoom" | awk '{printf "  %s MB\n", $1}'
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
