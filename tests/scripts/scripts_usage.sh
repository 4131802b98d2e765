#!/usr/bin/env bash
# Every script of scripts/ answers -h and --help with its usage, naming each option it takes,
# and does nothing else; an unknown option or an option without its value gets one line on
# standard error and status 2, before anything is installed or built. Stand-ins on the PATH write
# down any call of apt-get, dpkg-query, sudo, cmake, ctest, emcmake, cpack, python3 or Xvfb.
# Usage: scripts_usage.sh TATTOO_BINARY BUILD_FOLDER
set -euo pipefail
tattoo=$(realpath "$1")
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
mkdir "$work/bin"
for tool in apt-get dpkg-query sudo cmake ctest emcmake cpack python3 Xvfb; do
    printf '#!/bin/bash\necho "%s $*" >>%q\n' "$tool" "$work/calls" >"$work/bin/$tool"
    chmod +x "$work/bin/$tool"
done

# run SCRIPT ARGS...: the script's status in `status`, its output in out and err, its calls in calls.
run() {
    rm -f "$work/calls"
    : >"$work/calls"
    status=0
    (cd "$work" && PATH=$work/bin:$PATH bash "$source_dir/scripts/$1" "${@:2}" \
        >"$work/out" 2>"$work/err" </dev/null) || status=$?
}
shown() { echo "status $status; out: $(cat "$work/out"); err: $(cat "$work/err"); calls: $(cat "$work/calls")"; }

checked=0
mapfile -t scripts < <(cd "$source_dir/scripts" && ls -- *.sh)
(( ${#scripts[@]} >= 5 )) || fail "only ${scripts[*]} in scripts/"
for script in "${scripts[@]}"; do
    # The options the script takes: its case labels (-h and --help aside).
    mapfile -t options < <(grep -oE '^ *(-h \| )?--[a-z-]+( \| --[a-z-]+)*\)' "$source_dir/scripts/$script" |
        grep -oE -- '--[a-z-]+' | grep -vx -- '--help' | sort -u)
    if [[ $script == run.sh ]]; then
        # run.sh hands its options to the game: it names every one the game lists.
        mapfile -t -O "${#options[@]}" options < <("$tattoo" --help |
            grep -oE '(^|[[:space:]])--[a-z][a-z-]*' | tr -d ' ' | grep -vx -- '--help' | sort -u)
    fi
    for help in -h --help; do
        run "$script" "$help"
        [[ $status == 0 && ! -s $work/err && ! -s $work/calls ]] ||
            fail "$script $help did more than print its usage: $(shown)"
        grep -q "^Usage: scripts/$script" "$work/out" || fail "$script $help prints no usage line: $(shown)"
        for option in "${options[@]}"; do
            grep -qe "$option" "$work/out" || fail "$script $help does not name its option $option: $(shown)"
        done
        checked=$((checked + 1))
    done
    run "$script" --no-such-option
    [[ $status == 2 && ! -s $work/out && $(wc -l <"$work/err") == 1 && ! -s $work/calls ]] ||
        fail "$script --no-such-option did not give one line and status 2: $(shown)"
    checked=$((checked + 1))
done

# script|arguments: an option without its value.
missing_values=(
    "web.sh|--out"
    "web.sh|--build-only --out"
    "web.sh|--out --build-only"
    "run.sh|--record"
    "run.sh|--replay"
    "run.sh|--replay session.rec --frames"
)
for row in "${missing_values[@]}"; do
    IFS='|' read -r script arguments <<<"$row"
    read -r -a words <<<"$arguments"
    run "$script" "${words[@]}"
    [[ $status == 2 && ! -s $work/out && $(wc -l <"$work/err") == 1 && ! -s $work/calls ]] ||
        fail "$script $arguments did not give one line and status 2: $(shown)"
    checked=$((checked + 1))
done
echo "$checked usage and option checks of ${#scripts[@]} scripts"
