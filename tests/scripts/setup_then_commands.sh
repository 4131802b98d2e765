#!/usr/bin/env bash
# Each set-up the README and HACKING give, as a newcomer runs it on a fresh Debian machine, brings
# what the commands after it need. For each section below, the first set-up command the section
# shows (a script that installs its own packages, or an apt-get line) runs in a copy of the
# scripts with stand-ins: dpkg-query finds no package, apt-get writes down what it is asked and
# cmake, emcmake, ctest, python3 and the game do nothing. `apt-get --simulate`, from an empty
# package list, then names every package that request brings (recommends as the command asks);
# with Debian's required packages, that is the fresh machine. Every tool and file the section's
# commands use must come from one of them, and playing or packaging must bring nothing only the
# tests use. Which package ships a tool or file is asked of dpkg here, where `scripts/setup.sh
# --test` has installed everything.
# Usage: setup_then_commands.sh TATTOO_BINARY BUILD_FOLDER
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
failures=()

# What the commands use, by what they do. A name is a program on the PATH; a pattern with a
# slash is a file, as `dpkg -S` matches it.
build=(cmake make c++ pkg-config '*/pkgconfig/sdl2.pc' '*/pkgconfig/vorbisfile.pc'
       '*/stb/stb_image.h')
package=(cpack file dpkg-shlibdeps dpkg-deb)
tests=("${build[@]}" '*/cmake/GTest/GTestConfig.cmake' '*/include/gmock/gmock.h'
       '*/vorbisenc.pc' Xvfb xdotool xwd convert identify clang clang++
       '*/libclang_rt.fuzzer-x86_64.a' desktop-file-validate appstreamcli man lintian
       "${package[@]}" em++ emcmake node npm chromium python3)
bench=("${tests[@]}" '*/cmake/benchmark/benchmarkConfig.cmake')
web=(cmake make em++ emcmake node python3 '*/stb/stb_image.h')
# What only the tests and benchmarks use: playing or packaging the game brings none of it.
tests_only=('*/cmake/GTest/GTestConfig.cmake' '*/include/gmock/gmock.h'
            '*/cmake/benchmark/benchmarkConfig.cmake' Xvfb chromium lintian)

# The asset generator's needs, read from its source: every font file it opens, every program it
# runs, Pillow, and festival's voice.
generator=(python3)
font_dir=$(sed -n 's/^FONT_DIR = "\(.*\)"$/\1/p' "$source_dir/tools/assetgen/common.py")
[[ -n $font_dir ]] || fail "no FONT_DIR in tools/assetgen/common.py"
mapfile -t fonts < <(grep -ohE '"[A-Za-z0-9-]+\.ttf"' "$source_dir"/tools/assetgen/*.py | tr -d '"' | sort -u)
(( ${#fonts[@]} >= 2 )) || fail "found only ${#fonts[*]} font names in tools/assetgen"
for font in "${fonts[@]}"; do
    generator+=("$font_dir/$font")
done
# `git` is the repository's own: wer.py --rev reads a revision of it.
mapfile -t programs < <(grep -ohE 'subprocess\.run\(\[ *"[^"]+"' "$source_dir"/tools/assetgen/*.py |
    sed 's/.*"\(.*\)"$/\1/' | grep -vx git | sort -u)
(( ${#programs[@]} >= 4 )) || fail "found only ${programs[*]} run by tools/assetgen"
generator+=("${programs[@]}")
pil=$(/usr/bin/python3 -c 'import PIL, os; print(os.path.dirname(PIL.__file__))' 2>/dev/null) ||
    fail "Debian's python3 has no Pillow here (scripts/setup.sh --test installs python3-pil)"
generator+=("$pil/Image.py")
voice=$(sed -n 's/^FESTIVAL_VOICE = "\(.*\)"$/\1/p' "$source_dir/tools/assetgen/sounds.py")
[[ -n $voice ]] || fail "no FESTIVAL_VOICE in tools/assetgen/sounds.py"
generator+=("*/festival/voices/*/$voice")

# doc|section|needs|what must not come: the sections whose commands a newcomer runs after a set-up.
rows=(
    "README.md|Play|build|tests_only"
    "README.md|Play in a browser|web|tests_only"
    "README.md|Test|tests|"
    "README.md|Building by hand|tests|"
    "HACKING.md|Build, test, benchmark|bench|"
    "HACKING.md|Regenerating the assets|generator|"
    "HACKING.md|Installing and packaging|build package|tests_only"
)

# A copy of the scripts and the one list of packages they read, with stand-ins on a PATH that
# holds only basic tools: a fresh machine has no node or npm either.
repo=$work/repo
mkdir -p "$repo/tools/assetgen" "$repo/build/release" "$work/bin"
cp -r "$source_dir/scripts" "$repo/"
cp "$source_dir/tools/assetgen/requirements-debian.txt" "$repo/tools/assetgen/"
for tool in bash sh env grep sed cat dirname realpath nproc mkdir rm mktemp tr head tail awk \
            cp mv ls paste sort flock; do
    ln -s "$(command -v "$tool")" "$work/bin/$tool"
done
stub() { printf '#!/bin/bash\n%s\n' "$2" >"$work/bin/$1"; chmod +x "$work/bin/$1"; }
stub apt-get "echo \"\$*\" >>$work/apt-calls"
stub dpkg-query "exit 1"
stub id "echo 0"
for tool in cmake emcmake ctest python3; do
    stub "$tool" "exit 0"
done
printf '#!/bin/bash\nexit 0\n' >"$repo/build/release/tattoo"
chmod +x "$repo/build/release/tattoo"

# The packages a fresh minbase machine has before anything is installed.
mapfile -t base < <(dpkg-query -W -f='${Package} ${Priority} ${Essential}\n' |
    awk '$2 == "required" || $3 == "yes" { print $1 }')
: >"$work/empty-status"

# Which packages ship each need here, asked of dpkg once for them all: a program by its path on
# the fresh machine's own PATH (not one installed apart from its packages) and by the file it
# leads to, since a link and its target may come from different packages.
declare -A queries_of owners_of
queries=()
for need in "${bench[@]}" "${web[@]}" "${generator[@]}" "${tests_only[@]}"; do
    [[ -v queries_of[$need] ]] && continue
    if [[ $need == */* ]]; then
        asked=("$need")
    elif path=$(PATH=/usr/bin:/bin:/usr/sbin:/sbin:/usr/games command -v "$need"); then
        target=$(readlink -f "$path")
        asked=("$path" "$target" "${target#/usr}")
    else
        asked=()
    fi
    queries_of[$need]=$(printf '%s\n' "${asked[@]}")
    queries+=("${asked[@]}")
done
while IFS= read -r line; do
    [[ $line == *": /"* ]] || continue
    path=${line#*: }
    packages=$(sed 's/: .*//; s/:[a-z0-9]*//g; s/, /\n/g' <<<"$line")
    for need in "${!queries_of[@]}"; do
        while IFS= read -r query; do
            # shellcheck disable=SC2053 # a need with a * is a pattern, as dpkg -S took it
            if [[ -n $query && $path == $query ]]; then
                owners_of[$need]+=$packages$'\n'
            fi
        done <<<"${queries_of[$need]}"
    done
done < <(dpkg -S "${queries[@]}" 2>/dev/null)

declare -A brought
for row in "${rows[@]}"; do
    IFS='|' read -r doc section kinds unwanted <<<"$row"
    # The section's first command that sets up: a set-up script, a script that runs one, or apt-get.
    setup=$(awk -v want="## $section" '
        /^## / { inside = ($0 == want) }
        inside && /^```/ { code = !code; next }
        inside && code && /^(sudo )?(scripts\/[a-z]+\.sh|apt-get install)/ && !/ \.\// { print; exit }' \
        "$source_dir/$doc")
    if [[ -z $setup ]]; then
        failures+=("$doc, \"$section\": no set-up command in its code")
        continue
    fi
    setup=$(sed -E 's/[[:space:]]+# .*//; s/^sudo //; s/[[:space:]]+$//' <<<"$setup")
    # A script that serves or plays goes as far as its set-up and build (the stand-ins stop there).
    rm -f "$work/apt-calls"
    (cd "$repo" && PATH=$work/bin bash -c "$setup" >"$work/setup.log" 2>&1) || true
    if [[ ! -s $work/apt-calls ]]; then
        failures+=("$doc, \"$section\": '$setup' asked apt-get for nothing: $(cat "$work/setup.log")")
        continue
    fi
    : >"$work/present"
    printf '%s\n' "${base[@]}" >>"$work/present"
    while read -r -a call; do
        [[ ${call[0]} == install ]] || continue
        # Several sections share a set-up: each request is resolved once.
        if [[ ! -v brought["${call[*]}"] ]]; then
            apt-get --simulate -o Dir::State::status="$work/empty-status" -o Debug::NoLocking=1 \
                "${call[@]}" >"$work/simulate.log" 2>&1 ||
                fail "apt-get --simulate ${call[*]}: $(tail -3 "$work/simulate.log") (apt-get update?)"
            brought["${call[*]}"]=$(awk '/^Inst / { print $2 }' "$work/simulate.log")
        fi
        echo "${brought["${call[*]}"]}" >>"$work/present"
    done <"$work/apt-calls"
    needs=()
    for kind in $kinds; do
        declare -n list=$kind
        needs+=("${list[@]}")
        unset -n list
    done
    missing=()
    for need in "${needs[@]}"; do
        mapfile -t shipped < <(sort -u <<<"${owners_of[$need]:-}" | grep -v '^$')
        if (( ${#shipped[@]} == 0 )); then
            failures+=("$doc, \"$section\": no installed package here ships $need (scripts/setup.sh --test installs them)")
            continue
        fi
        found=""
        for owner in "${shipped[@]}"; do
            grep -qx "$owner" "$work/present" && found=$owner && break
        done
        [[ -n $found ]] || missing+=("$need (${shipped[*]})")
    done
    extra=()
    if [[ -n $unwanted ]]; then
        declare -n list=$unwanted
        for need in "${list[@]}"; do
            mapfile -t shipped < <(sort -u <<<"${owners_of[$need]:-}" | grep -v '^$')
            for owner in "${shipped[@]}"; do
                grep -qx "$owner" "$work/present" && extra+=("$need ($owner)") && break
            done
        done
        unset -n list
    fi
    if (( ${#missing[@]} > 0 )); then
        failures+=("$doc, \"$section\": after '$setup' a fresh machine lacks: ${missing[*]}")
    elif (( ${#extra[@]} > 0 )); then
        failures+=("$doc, \"$section\": '$setup' also installs what only the tests use: ${extra[*]}")
    else
        echo "$doc, \"$section\": '$setup' brings all ${#needs[@]} tools and files"
    fi
done

if (( ${#failures[@]} > 0 )); then
    printf 'FAIL: %s\n' "${failures[@]}" >&2
    exit 1
fi
echo "every set-up of the README and HACKING brings what its commands need"
