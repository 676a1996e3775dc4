#!/usr/bin/env bash
# Fails when a header of the core reports failure in another shape than Result / ResultOf<T>
# as its return value: a `Result &` or `Result *` parameter that a function fills in, or a
# struct that carries a Result (or ResultOf) member beside its values, where the function
# should return ResultOf<TheValues>.
#
# scripts/result-shapes-pending.txt lists the few places not yet turned into that shape, one
# "file: line" each (the line as it stands, without its number). A place not on the list
# fails, and so does an entry that no longer matches anything: the list only shrinks.
# `scripts/check-result-shapes.sh [ROOT]` checks ROOT (default: the repository).
set -euo pipefail
root="${1:-$(dirname "$0")/..}"
cd "$root"

core="src/base src/storage src/linemap/prefs src/linemap/geometry src/linemap/render src/linemap/output
      src/linemap/editor src/linemap/names src/linemap/layout src/linemap/arrange src/linemap/route src/web
      src/import"
dirs=()
for d in $core; do [ -d "$d" ] && dirs+=("$d"); done

found="$(
    {
        # A parameter: "(Result &x," "Result *x = nullptr)" and the like, also on a line of its own.
        grep -rhnoE --include='*.h' '(^|[(,])\s*Result\s*[&*]\s*[A-Za-z_][A-Za-z0-9_]*\s*([,)]|=\s*nullptr)' \
            --with-filename "${dirs[@]}" || true
        # A member: "    Result result;" or "    ResultOf<X> done;", with or without an initialiser.
        grep -rnE --include='*.h' --with-filename \
            '^\s+(Result|ResultOf<[^;]*>)\s+[A-Za-z_][A-Za-z0-9_]*\s*(=[^;]*|\{[^;]*\})?;' "${dirs[@]}" || true
    } | sed -E 's/^([^:]+):[0-9]+:\s*/\1: /; s/\s*\/\/.*$//; s/\s+$//' | sort
)"
pending="$(grep -vE '^\s*(#|$)' scripts/result-shapes-pending.txt 2>/dev/null | sed -E 's/\s+$//' | sort || true)"

status=0
new="$(comm -23 <(printf '%s\n' "$found" | sed '/^$/d') <(printf '%s\n' "$pending" | sed '/^$/d'))"
gone="$(comm -13 <(printf '%s\n' "$found" | sed '/^$/d') <(printf '%s\n' "$pending" | sed '/^$/d'))"
if [ -n "$new" ]; then
    echo "A core header reports failure beside its value instead of returning ResultOf<T>:"
    printf '%s\n' "$new" | sed 's/^/  /'
    status=1
fi
if [ -n "$gone" ]; then
    echo "scripts/result-shapes-pending.txt lists places that are gone; take them off the list:"
    printf '%s\n' "$gone" | sed 's/^/  /'
    status=1
fi
exit $status
