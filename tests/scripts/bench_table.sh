#!/usr/bin/env bash
# Every row of the benchmark command's table keeps to its columns: each label and each fixed
# value the table program writes fits the width its rows are printed at, so no row pushes the
# columns after it out of line.
# Usage: bench_table.sh TATTOO_BINARY BUILD_FOLDER
set -euo pipefail
bench=$(cd "$(dirname "$0")/../.." && pwd)/scripts/bench.sh
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
# The row format: printf "| %-44s | %22s | ..." inside function line().
format=$(awk '/function line\(/ { getline; print; exit }' "$bench")
widths=$(grep -oE '%-?[0-9]+s' <<<"$format" | tr -dc '0-9\n' | head -n2 | paste -sd' ')
read -r label_width value_width <<<"$widths"
[[ -n $label_width && -n $value_width ]] || fail "no row format found in line(): $format"
checked=0
too_wide=()
# Labels: the first string of every frame(), value() and line() call; values: line()'s second.
while IFS= read -r label; do
    (( ${#label} <= label_width )) || too_wide+=("label '$label' (${#label} > $label_width)")
    checked=$((checked + 1))
done < <(grep -oE '\b(frame|value|line)\("[^"]*"' "$bench" | sed -E 's/^[a-z]+\("//; s/"$//')
while IFS= read -r value; do
    (( ${#value} <= value_width )) || too_wide+=("value '$value' (${#value} > $value_width)")
    checked=$((checked + 1))
done < <(grep -oE '\bline\("[^"]*", *"[^"]*"' "$bench" | sed -E 's/^line\("[^"]*", *"//; s/"$//')
(( checked > 50 )) || fail "only $checked labels and values found in $bench"
if (( ${#too_wide[@]} > 0 )); then
    printf 'FAIL: %s\n' "${too_wide[@]}" >&2
    exit 1
fi
echo "$checked labels and values fit their columns ($label_width and $value_width characters)"
