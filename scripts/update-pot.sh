#!/usr/bin/env bash
# Collects the program's German texts into the templates translators start a catalogue from:
#   locale/notaro.pot         the program's texts, default text domain: the window texts (N_, Translate) and the
#                             libraries' messages (TolvaneText, TolvaneFormat, T_)
#   locale/notaro-export.pot  the list export's texts, text domain "notaro-export" (ModuleText, NX_)
# Every source file of the program is searched, so that a folder that gains texts is never missed; the galleries
# (developer tools) and tests are not part of the program. Texts are referred to by file, not by line, so that
# the templates change only when texts do.
# To start a catalogue: msginit -i locale/notaro.pot -l en -o locale/en.po, translate, then
#   msgfmt -o <program folder>/locale/en/LC_MESSAGES/notaro.mo locale/en.po
#
# scripts/update-pot.sh --check writes nothing and fails when a template is out of date (its creation date aside).
set -euo pipefail
cd "$(dirname "$0")/.."

check=false
if [ "${1:-}" = "--check" ]; then
    check=true
fi

version=$(sed -n 's/^project(Notaro VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
mapfile -t sources < <(find app core grid model persistence shell ui update views \
    -path '*/gallery' -prune -o \( -name '*.cpp' -o -name '*.h' \) -print | LC_ALL=C sort)

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

collect() { # template keyword...
    local template=$1
    shift
    local keywords=()
    for keyword in "$@"; do
        keywords+=("--keyword=$keyword")
    done
    xgettext --from-code=UTF-8 --language=C++ --keyword= "${keywords[@]}" --sort-by-file --add-location=file \
        --package-name=Notaro --package-version="$version" --msgid-bugs-address= \
        --copyright-holder="Brenntal Software" -o "$out/$template" "${sources[@]}"
}
collect notaro.pot N_ Translate TolvaneText TolvaneFormat:1 T_
collect notaro-export.pot ModuleText NX_

same() { # template: the new one differs from the kept one in its creation date at most
    diff -u <(grep -v '^"POT-Creation-Date:' "locale/$1" 2>/dev/null) <(grep -v '^"POT-Creation-Date:' "$out/$1")
}
stale=0
for template in notaro.pot notaro-export.pot; do
    if $check; then
        if ! same "$template"; then
            echo "locale/$template is out of date: run scripts/update-pot.sh" >&2
            stale=1
        fi
    elif ! same "$template" >/dev/null; then
        # A template whose texts are unchanged keeps its date, so that it changes only when texts do.
        cp "$out/$template" "locale/$template"
    fi
done
if $check; then
    exit $stale
fi
for template in notaro.pot notaro-export.pot; do
    echo "locale/$template: $(grep -c '^msgid ' "locale/$template") Texte"
done
