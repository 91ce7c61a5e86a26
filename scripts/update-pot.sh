#!/usr/bin/env bash
# Collects the program's German texts into locale/notaro.pot, the template translators start a catalogue from:
#   msginit -i locale/notaro.pot -l en -o locale/en.po   (then translate, and build it with
#   msgfmt -o <program folder>/locale/en/LC_MESSAGES/notaro.mo locale/en.po)
set -euo pipefail
cd "$(dirname "$0")/.."
xgettext --from-code=UTF-8 --language=C++ --keyword= --keyword=N_ --keyword=Translate --sort-by-file \
    --package-name=Notaro --package-version="$(sed -n 's/^project(Notaro VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)" \
    --msgid-bugs-address= --copyright-holder="Brenntal Software" \
    -o locale/notaro.pot shell/*.cpp ui/*.cpp
echo "locale/notaro.pot: $(grep -c '^msgid ' locale/notaro.pot) Texte"
