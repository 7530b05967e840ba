#!/usr/bin/env bash
# Draws the skin tests' stand-in images (flat, one colour per look) with ImageMagick, at
# the skin's ids and sizes, so the tests know every pixel the composition must give. The PNGs
# are committed, the build never runs this.
set -euo pipefail
cd "$(dirname "$0")/images"
font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
# box ID WIDTH HEIGHT FILL [TEXT]
box() {
  local args=(-size "$2x$3" "xc:$4" -fill none -stroke '#0b0e12' -draw "rectangle 0,0 $(($2-1)),$(($3-1))")
  if [ -n "${5:-}" ]; then args+=(-stroke none -fill white -font "$font" -pointsize 11 -gravity center -annotate +0+0 "$5"); fi
  convert "${args[@]}" "PNG32:$1.png"
}
convert -size 990x720 gradient:'#1b2230'-'#0e1117' -fill '#232b3a' -draw 'roundrectangle 20,600 970,705 8,8' PNG32:151.png
box 235 91 24 '#3a4456' Add; box 234 91 24 '#4f6fb0' Add; box 233 91 24 '#203050' Add
box 242 91 24 '#3a4456' Remove; box 241 91 24 '#4f6fb0' Remove; box 240 91 24 '#203050' Remove
box 247 36 38 '#3a4456'; box 244 36 38 '#203050'; box 246 36 38 '#e0463c'; box 245 36 38 '#a02a22'
box 262 102 21 '#2a3140'; box 263 102 21 '#38b0e0'; box 264 9 7 '#606060'; box 265 9 7 '#f0f0f0'
box 217 139 42 '#3a4456' 1080p; box 216 139 42 '#4f6fb0' 1080p; box 215 139 42 '#203050' 1080p; box 218 139 42 '#38b0e0' 1080p
box 229 139 42 '#3a4456' 720p; box 228 139 42 '#4f6fb0' 720p; box 227 139 42 '#203050' 720p; box 230 139 42 '#38b0e0' 720p
box 310 73 15 '#3a4456'; box 311 73 15 '#38b0e0'; box 314 73 15 '#3a4456'; box 315 73 15 '#38b0e0'
box 312 73 15 '#3a4456'; box 313 73 15 '#38b0e0'
box 318 14 14 '#4f6fb0'; box 319 14 14 '#3a4456'; box 317 14 14 '#203050'
box 322 14 14 '#6fd0f0'; box 320 14 14 '#38b0e0'; box 321 14 14 '#2080a0'
box 214 15 13 '#3a4456'; box 213 15 13 '#e0463c'; box 212 15 13 '#a02a22'
box 304 83 23 '#3a4456' OK; box 305 83 23 '#4f6fb0' OK; box 306 83 23 '#203050' OK
box 350 7 7 '#38b0e0'
box 278 63 22 '#2a3140'; box 280 63 22 '#4f6fb0'; box 277 63 22 '#203050'
convert -size 298x94 xc:'#1b2230' -fill none -stroke '#38b0e0' -draw 'rectangle 0,0 297,93' \
  -stroke none -fill white -font "$font" -pointsize 12 -annotate +16+30 'Save the changes to the scene?' PNG32:344.png
box 341 62 22 '#3a4456' OK; box 342 62 22 '#4f6fb0' OK; box 343 62 22 '#203050' OK
box 335 62 22 '#3a4456' Cancel; box 336 62 22 '#4f6fb0' Cancel; box 337 62 22 '#203050' Cancel
convert -size 387x190 xc:'#1b2230' -fill none -stroke '#38b0e0' -draw 'rectangle 0,0 386,189' PNG32:355.png
