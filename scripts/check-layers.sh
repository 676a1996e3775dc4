#!/usr/bin/env bash
# Fails when a file under src/ includes a header of a layer above its own. The layers, lowest
# first: base (Result), storage (tables, files, projects), the line map code from its
# preferences up to the automatic layout, web and import; then the widgets every window
# shares, and the windows (network, linemap/ui, app). Each folder below lists the folders whose
# headers its files may include besides its own; an entry may also name a single header.
# `scripts/check-layers.sh [SRC]` checks SRC (default: the repository's src/).
set -euo pipefail
src="${1:-$(dirname "$0")/../src}"

core="base storage linemap/prefs linemap/geometry linemap/render linemap/output linemap/editor linemap/names
      linemap/layout linemap/arrange linemap/route web import"
declare -A may=(
    [base]=""
    [storage]="base"
    [web]="base storage"
    [linemap/prefs]="base storage"
    [linemap/geometry]="base storage linemap/prefs"
    [linemap/render]="base storage linemap/prefs linemap/geometry"
    [linemap/output]="base storage linemap/prefs linemap/geometry linemap/render"
    [linemap/editor]="base storage linemap/prefs linemap/geometry linemap/render"
    [linemap/names]="base storage linemap/prefs linemap/geometry linemap/render linemap/output linemap/editor"
    # The automatic layout computes a drawing of its own: it reads no tables and knows nothing
    # of the editor; the arrange folder turns its drawing into a map of the project.
    [linemap/layout]="base linemap/prefs/linemapprefs.h linemap/prefs/maplimits.h linemap/geometry"
    [linemap/arrange]="base storage linemap/prefs linemap/geometry linemap/render linemap/output linemap/editor
                       linemap/names linemap/layout"
    # Drawing one line into a map as it stands: the layout's stages on the map's own raster,
    # the result put into the editor's working copy and saved as the editor saves.
    [linemap/route]="base storage linemap/prefs linemap/geometry linemap/render linemap/output linemap/editor
                     linemap/names linemap/layout linemap/arrange"
    [import]="base storage linemap/prefs linemap/geometry linemap/render linemap/output linemap/editor
              linemap/names linemap/layout linemap/arrange"
    # The show switches need the renderer's flags, not the renderer.
    [widgets]="base storage linemap/prefs linemap/geometry linemap/render/showelements.h"
    [network]="$core widgets"
    [linemap/ui/editor]="$core widgets"
    [linemap/ui]="$core widgets linemap/ui/editor"
    [app]="$core widgets network linemap/ui linemap/ui/editor"
)

status=0
while IFS= read -r -d '' file; do
    rel="${file#"$src"/}"
    folder="$(dirname "$rel")"
    if [[ -z "${may[$folder]+set}" ]]; then
        echo "$rel: the folder $folder has no place among the layers (add it to $0)"
        status=1
        continue
    fi
    while IFS= read -r header; do
        [[ "$header" == */* ]] || continue # a generated header or one beside the file
        headerFolder="$(dirname "$header")"
        [[ "$headerFolder" == "$folder" ]] && continue
        allowed=0
        for entry in ${may[$folder]}; do
            if [[ "$header" == "$entry" || "$headerFolder" == "$entry" ]]; then
                allowed=1
                break
            fi
        done
        if ((!allowed)); then
            echo "$rel: includes $header from a layer above its own"
            status=1
        fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find "$src" \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)

# The user's settings (recent projects, window places) belong to the windows: no core file
# reads or writes them. And the core asks through the prompts it is given: the data module
# holds none, and storage defines no prompts of its own.
for folder in $core; do
    [[ -d "$src/$folder" ]] || continue
    while IFS= read -r hit; do
        echo "$hit: the core keeps no user settings (QSettings belongs to the windows)"
        status=1
    done < <(grep -rlE '#[[:space:]]*include[[:space:]]*<QSettings>|\bQSettings\b' "$src/$folder" | sed "s#^$src/##")
done
if grep -rqE '\bclass[[:space:]]+Prompts\b[^;]' "$src/storage"; then
    echo "storage: defines a prompts interface (it lives in base)"
    status=1
fi
exit $status
