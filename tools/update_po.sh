#!/usr/bin/env bash
# The translations in po/ against the sources, with gettext's own tools:
# po/korva.pot is every text of Korva in Brazilian Portuguese (the native
# sources through xgettext's C++ reader, the pages' scripts through its
# JavaScript reader, the pages' markup through tools/html_messages.mjs, the
# desktop entry and the metainfo through its Desktop and ITS readers), and each
# po/<language>.po of po/LINGUAS is that template merged with the language's
# translations (msgmerge; msginit starts a new language's file). The pages'
# catalogue, dist/js/translations.js, is made from the .po files as they end
# up: each one's texts whose place is in dist/, compiled by msgfmt and written
# as a module by tools/page_catalogue.mjs.
#
#   tools/update_po.sh           writes po/korva.pot, the .po files and
#                                dist/js/translations.js
#   tools/update_po.sh --check   writes nothing; fails when the template or a
#                                .po file is behind the sources, a .po file
#                                lacks a translation or has a fuzzy one, or the
#                                pages' catalogue is not what po/ makes
set -euo pipefail
cd "$(dirname "$0")/.."
# The tools' output, and the letters looked for below, the same everywhere.
export LC_ALL=C.UTF-8
check=false
[[ ${1:-} == --check ]] && check=true

work=$(mktemp -d "${TMPDIR:-/tmp}/korva-po.XXXXXX")
trap 'rm -rf "$work"' EXIT

version=$(sed -n 's/^project(korva VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
common=(--from-code=UTF-8 --add-comments=TRANSLATORS: --package-name=korva --package-version="$version"
        --msgid-bugs-address=developers@korva.app --copyright-holder="The Korva developers")

mapfile -t native < <(find host/src -name '*.cpp' -o -name '*.hpp' | LC_ALL=C sort)
# The pages' scripts, but for their catalogue, which this makes.
mapfile -t scripts < <(find dist/js -name '*.js' ! -path dist/js/translations.js | LC_ALL=C sort)
mapfile -t pages < <(find dist -name '*.html' | LC_ALL=C sort)

# One run over every kind of file (each read by its name's reader), so that a
# text used in several places is one entry with all of them.
node tools/html_messages.mjs "${pages[@]}" >"$work/pages.pot"
xgettext "${common[@]}" --sort-by-file --keyword=tr --keyword=tr_context:1c,2 --keyword=trContext:1c,2 \
  --keyword=N_ --keyword=NC_:1c,2 -o "$work/korva.pot" "${native[@]}" "${scripts[@]}" "$work/pages.pot" \
  packaging/app.korva.Korva.desktop packaging/app.korva.Korva.metainfo.xml

# A text written in Portuguese but not marked for the catalogues: any literal
# of the native sources and the pages' scripts with a Portuguese letter, or
# one of the little words of Portuguese that English does not have, that is
# no text of the template.
xgettext --from-code=UTF-8 --extract-all --language=C++ -o "$work/native-all.pot" "${native[@]}" 2>/dev/null
xgettext --from-code=UTF-8 --extract-all --language=JavaScript -o "$work/scripts-all.pot" "${scripts[@]}" 2>/dev/null
# The texts (msgids) of a catalogue, each ended by a NUL.
texts_of() { msgexec -i "$1" printenv -0 MSGEXEC_MSGID; }
declare -A marked
while IFS= read -r -d '' text; do
  if [[ -n $text ]]; then marked[$text]=1; fi
done < <(texts_of "$work/korva.pot")
portuguese_letter='[ãõçáéíóúâêôàÃÕÇÁÉÍÓÚÂÊÔÀ]'
portuguese_word='(^|[^[:alnum:]_])([Dd]e|[Dd]as?|[Dd]os|[Uu]ma|[Pp]ara|[Cc]om|[Ss]em|[Ff]oi|[Pp]el[oa]|[Aa]os?|[Ee]m|[Pp]or|[Qq]ue|[Nn]em|[Ss]eu|[Ss]ua|[Ii]magem|[Aa]rquivo|[Pp]asta)([^[:alnum:]_]|$)'
unmarked=()
while IFS= read -r -d '' text; do
  if [[ ($text =~ $portuguese_letter || $text =~ $portuguese_word) && -z ${marked[$text]+x} ]]; then
    unmarked+=("\"$text\"")
  fi
done < <(texts_of "$work/native-all.pot"; texts_of "$work/scripts-all.pot")

# Two versions of a catalogue alike but for the date the template was made;
# the check also lets the texts' line numbers differ (an edit elsewhere in a
# file moves them), which writing brings up to date.
same() {
  local drop='^"POT-Creation-Date:'
  if $check; then drop+='|^#: '; fi
  cmp -s <(grep -Ev "$drop" "$1") <(grep -Ev "$drop" "$2")
}

problems=()
((${#unmarked[@]} == 0)) ||
  problems+=("texts in Portuguese not marked for translation (tr, tr_context or N_; in the pages' scripts also trContext or NC_): ${unmarked[*]}")
if ! [[ -f po/korva.pot ]] || ! same "$work/korva.pot" po/korva.pot; then
  if $check; then problems+=("po/korva.pot is behind the sources"); else cp "$work/korva.pot" po/korva.pot; fi
fi

mapfile -t languages < <(grep -v '^#' po/LINGUAS | tr -s ' \t' '\n' | grep .)
for language in "${languages[@]}"; do
  po=po/$language.po
  if [[ ! -f $po ]]; then
    if $check; then problems+=("$po is missing"); continue; fi
    # msginit takes the texts for English ones and copies them into an
    # English file: every translation starts empty instead.
    msginit --no-translator --locale="$language" --input="$work/korva.pot" --output-file="$work/new.po"
    msgfilter --keep-header --input="$work/new.po" --output-file="$po" sed -e d
  fi
  msgmerge --quiet --previous -o "$work/merged.po" "$po" "$work/korva.pot"
  msgattrib --no-obsolete -o "$work/$language.po" "$work/merged.po"
  if ! same "$work/$language.po" "$po"; then
    if $check; then problems+=("$po is behind the sources"); else cp "$work/$language.po" "$po"; fi
  fi
  # What a translator still has to do, in the file as it is now.
  missing=$(msgattrib --untranslated --no-obsolete "$work/$language.po" | grep -c '^msgid "..*"\|^msgid ""$' || true)
  fuzzy=$(msgattrib --only-fuzzy --no-obsolete "$work/$language.po" | grep -c '^msgid ' || true)
  if ((missing > 1 || fuzzy > 0)); then
    problems+=("$po: $((missing - 1)) texts without a translation, $fuzzy fuzzy")
  fi
  msgfmt --check -o /dev/null "$work/$language.po" || problems+=("$po: msgfmt --check fails")
done

# The pages' catalogue: of each language's texts those found in dist/ (the
# pages' markup and scripts), compiled as the native side's are.
page_catalogues=()
for language in "${languages[@]}"; do
  [[ -f $work/$language.po ]] || continue
  msggrep --location='dist/*' --location='dist/*/*' -o "$work/pages-$language.po" "$work/$language.po"
  if msgfmt --check -o "$work/pages-$language.mo" "$work/pages-$language.po"; then
    page_catalogues+=("$language=$work/pages-$language.mo")
  else
    problems+=("po/$language.po: the pages' texts do not compile")
  fi
done
node tools/page_catalogue.mjs "${page_catalogues[@]}" >"$work/translations.js"
if ! cmp -s "$work/translations.js" dist/js/translations.js; then
  if $check; then
    problems+=("dist/js/translations.js is not what po/ makes")
  else
    cp "$work/translations.js" dist/js/translations.js
  fi
fi

if ((${#problems[@]})); then
  printf '%s\n' "${problems[@]}" >&2
  $check && echo "Run tools/update_po.sh, translate what it lists and commit po/ and dist/js/translations.js." >&2
  exit 1
fi
$check && echo "po/ and the pages' catalogue are up to date: ${#languages[@]} languages, $(grep -c '^msgid ' po/korva.pot) texts"
exit 0
