#!/usr/bin/env bash
# Checks the built user manual with poppler's tools: a sane page count, every chapter title and
# troubleshooting entry in its text, and at least one picture in the PDF per screenshot of
# docs/manual/images, each of which the Markdown refers to.
#   manual_pdf_check.sh PDF MANUAL_SOURCE_DIR
set -euo pipefail
pdf=$1
source_dir=$2
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

[ -s "$pdf" ] || { echo "FAIL: no manual at $pdf" >&2; exit 1; }

pages=$(pdfinfo "$pdf" | awk '/^Pages:/ {print $2}')
echo "pages: $pages"
if [ -z "$pages" ] || [ "$pages" -lt 10 ] || [ "$pages" -gt 60 ]; then
  fail "page count ${pages:-unknown} is outside 10 to 60"
fi

# The text on one line with single spaces, so a heading is found whatever the layout.
text=$(pdftotext -enc UTF-8 "$pdf" - | tr -s '[:space:]' ' ')
required=(
  "Getting started"
  "The main window"
  "Adding and arranging layers"
  "Screen layers"
  "Camera layers"
  "Image layers"
  "Text layers"
  "Arranging layers"
  "Output sizes"
  "The channel and the encoder profile"
  "Exporting the encoder profile"
  "Loading the profile into the encoder"
  "Using the virtual camera in other programs"
  "Troubleshooting"
  "No camera listed"
  "Black picture"
  "The encoder cannot open the audio device"
  "Vexlo Streaming VirtualCam"
  "Stereo Mix"
)
for phrase in "${required[@]}"; do
  grep -qF -- "$phrase" <<<"$text" || fail "the text lacks \"$phrase\""
done

# Every committed screenshot is used by a chapter, and the PDF carries at least as many
# pictures as there are screenshots.
mapfile -t shots < <(find "$source_dir/images" -name '*.png' -printf '%f\n' | sort)
[ "${#shots[@]}" -ge 7 ] || fail "only ${#shots[@]} screenshots in $source_dir/images"
for shot in "${shots[@]}"; do
  grep -qF "(images/$shot)" "$source_dir"/[0-9][0-9]-*.md || fail "no chapter shows images/$shot"
done
# Each chapter picture that is referenced must exist.
while read -r ref; do
  [ -f "$source_dir/$ref" ] || fail "a chapter refers to the missing picture $ref"
done < <(grep -ohE '\(images/[^)]+\)' "$source_dir"/[0-9][0-9]-*.md | tr -d '()' | sort -u)
pictures=$(pdfimages -list "$pdf" | awk 'NR > 2 && $3 == "image"' | wc -l)
echo "pictures: $pictures, screenshots: ${#shots[@]}"
[ "$pictures" -ge "${#shots[@]}" ] || fail "the PDF shows $pictures pictures for ${#shots[@]} screenshots"

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "manual: all checks passed"
