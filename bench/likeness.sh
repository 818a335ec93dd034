#!/usr/bin/env bash
# Likeness against variety, in one run: the seven placement engines (Best fit
# at several settings of its bars) and metapixel's classic mosaic with and
# without a minimum distance, on a library of 1000 real photographs (random
# 4:3 crops of the wallpaper packages' photographs, as the demo workspace
# uses) and a 40 x 40 grid of 40 x 30 tiles over a 1600 x 1200 source; then
# Best fit alone on 5000 pictures and 7500 cells (its tile looks measured by
# the first build, so the timed builds run warm). Prints one table per
# library: mean CIELAB difference at grid resolution, distinct pictures,
# seconds.
#
#   bench/likeness.sh            (from the repository, after configuring)
#
# BUILD names the build folder (build), WORK the scratch folder
# (/tmp/tesselux-likeness).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
WORK=${WORK:-/tmp/tesselux-likeness}

missing=()
[ -d /usr/share/backgrounds/mate/nature ] || missing+=(mate-backgrounds)
[ -f /usr/share/backgrounds/the-mouse.jpg ] || missing+=(ukui-wallpapers)
[ -d /usr/share/wallpapers/ColorfulCups ] || missing+=(plasma-workspace-wallpapers)
command -v metapixel >/dev/null || missing+=(metapixel)
if ((${#missing[@]})); then
  echo "Installing ${missing[*]}..."
  apt-get install -y -qq "${missing[@]}" >/dev/null
fi
cmake --build "$BUILD" --target tesselux_likeness_bench tesselux_make_library -j2 >/dev/null

# The photographs of the demo workspace; the first gives the source picture.
PHOTOS=(/usr/share/backgrounds/mate/nature/LadyBird.jpg
        $(ls /usr/share/backgrounds/mate/nature/*.jpg | grep -v LadyBird)
        /usr/share/backgrounds/the-mouse.jpg /usr/share/backgrounds/rhythm.jpg
        /usr/share/backgrounds/string.jpg /usr/share/backgrounds/firstgeneration.jpg
        /usr/share/backgrounds/2004default.jpg
        /usr/share/wallpapers/*/contents/images/1920x1080.jpg
        /usr/share/wallpapers/ColorfulCups/contents/images/*.jpg)
mkdir -p "$WORK"
for count in 1000 5000; do
  if [ ! -f "$WORK/lib$count/pic$(printf %05d $((count - 1))).jpg" ]; then
    "$BUILD/bench/tesselux_make_library" "$WORK/lib$count" "$count" "$WORK/source.jpg" "${PHOTOS[@]}"
  fi
done

# metapixel: tiles of 40 x 30, so its 1600 x 1200 mosaic has the same 40 x 40
# cells. Its protocol names the picture of every cell.
if [ ! -f "$WORK/mp1000/tables.mxt" ]; then
  mkdir -p "$WORK/mp1000"
  metapixel-prepare --width=40 --height=30 "$WORK/lib1000" "$WORK/mp1000" >/dev/null
fi
peers=()
for distance in 0 5; do
  out="$WORK/metapixel-d$distance"
  start=$(date +%s.%N)
  metapixel --library "$WORK/mp1000" --width=40 --height=30 --distance="$distance" \
    --metapixel "$WORK/source.jpg" "$out.jpg" --out="$out.txt" >/dev/null
  seconds=$(echo "$(date +%s.%N) - $start" | bc)
  distinct=$(grep -o '"[^"]*"' "$out.txt" | sort -u | wc -l)
  peers+=("metapixel --distance $distance=$out.jpg:$seconds:$distinct")
done

echo "machine load: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores"
echo "== 1000 pictures, 40 x 40 cells"
"$BUILD/bench/tesselux_likeness_bench" "$WORK/lib1000" "$WORK/source.jpg" 40 133 40 "${peers[@]}"
echo
echo "machine load: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "== 5000 pictures, 100 x 75 cells"
BEST_FIT=${BEST_FIT_5000:-"95:3 90:6"} \
  "$BUILD/bench/tesselux_likeness_bench" "$WORK/lib5000" "$WORK/source.jpg" 100 100 48 --best-fit-only
