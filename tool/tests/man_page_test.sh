#!/usr/bin/env bash
# The man page agrees with --help: the same options, the same ranges and
# defaults, the same presets, the same y4m colour spaces, and it renders
# without warnings.
set -euo pipefail
tool=$1 page=$2
help=$("$tool" --help)
# The page's text with troff's escaped dashes and font changes undone.
text=$(sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' -e 's/\\(aq/'"'"'/g' "$page")
failed=0
fail() { echo "man page: $*"; failed=1; }

# Options: the first column of --help's option lines; in the page, the lines
# that follow a .TP in the OPTIONS section.
help_options=$(printf '%s\n' "$help" | grep -E '^ +-' | sed -E 's/^ +([^ ]+).*/\1/' |
               tr ',' '\n' | sort -u)
page_options=$(printf '%s\n' "$text" | awk '/^\.SH /{section=$2} section=="OPTIONS" && after_tp {print} {after_tp = /^\.TP/}' |
               grep -oE '(^|[ "])--?[a-zA-Z][a-zA-Z0-9-]*' | tr -d ' "' | sort -u)
[ -n "$help_options" ] || fail "found no options in --help"
missing=$(comm -23 <(printf '%s\n' "$help_options") <(printf '%s\n' "$page_options"))
extra=$(comm -13 <(printf '%s\n' "$help_options") <(printf '%s\n' "$page_options"))
[ -z "$missing" ] || fail "options in --help but not in OPTIONS:" $missing
[ -z "$extra" ] || fail "options in OPTIONS but not in --help:" $extra

# Every "(LOW-HIGH, default N)" of --help stands in that option's paragraph.
while read -r option range; do
  paragraph=$(printf '%s\n' "$text" | awk -v opt="$option" '
    /^\.TP/ {inside = 0; head = 1; next}
    head {inside = $0 ~ ("(^|[ \"])" opt "([^a-z-]|$)"); head = 0}
    inside {print}')
  printf '%s\n' "$paragraph" | tr '\n' ' ' | grep -qF "$range" || fail "$option: --help says '$range'"
done < <(printf '%s\n' "$help" | sed -nE 's/^ +(--[a-z-]+) .*\(([0-9]+-[0-9]+, default [0-9]+)\).*/\1 \2/p')

# The colour spaces --help lists are all in the page.
tags=$(printf '%s\n' "$help" | sed -nE 's/.*C tags: //p' | tr -d ',')
[ -n "$tags" ] || fail "found no C tags in --help"
joined=$(printf '%s\n' "$text" | tr '\n' ' ')
for tag in $tags; do
  printf '%s' "$joined" | grep -qE "(^|[ ,])$tag([ ,;.]|$)" || fail "colour space $tag is missing"
done

# Every preset --help lists stands in the PRESETS section with the same values.
presets=$(printf '%s\n' "$help" | sed -n '/^Presets/,/^$/p' |
          sed -nE 's/^  ([a-z]+) +([0-9]+) +([0-9]+) +([0-9]+) +([0-9]+) +([0-9]+) .*/\1 \2 \3 \4 \5 \6/p')
[ -n "$presets" ] || fail "found no presets in --help"
section=$(printf '%s\n' "$text" | awk '/^\.SH /{s=$2} s=="PRESETS"' | tr '\n' ' ')
while read -r name a b angle strength passes; do
  printf '%s' "$section" | grep -qF ".B $name $a, $b, $angle, $strength, $passes:" ||
    fail "preset $name: --help gives $a, $b, $angle, $strength, $passes"
done <<<"$presets"

# The page renders without a warning from groff.
warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null || true)
[ -z "$warnings" ] || fail "rendering warns: $warnings"

[ "$failed" = 0 ] && echo "man page agrees with --help"
exit "$failed"
