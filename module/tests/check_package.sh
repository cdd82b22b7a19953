#!/usr/bin/env bash
# Checks the user package: exactly the module, the readme and the licence,
# the module and licence as built, and a readme for Windows that covers the
# version, the licence and every setting by its label.
# Usage: check_package.sh ZIP MODULE LICENSE VERSION
set -uo pipefail
zip=$1
module=$2
license=$3
version=$4

listing=$(unzip -Z1 "$zip" | sort) || { echo "cannot list $zip"; exit 1; }
readme=$(unzip -p "$zip" readme.txt)

crlf_only() {
  local lines crlf
  lines=$(wc -l <<<"$readme")
  crlf=$(grep -c $'\r$' <<<"$readme")
  [ "$lines" -gt 1 ] && [ "$lines" -eq "$crlf" ]
}

# A settings line of the English part: the label, its English name, then
# its range and default.
describes_setting() {
  grep -qE "^$1  [A-Za-z ]+ \\($2\\)"$'\r$' <<<"$readme"
}

# shellcheck source=check_table.sh
source "$(dirname "$0")/check_table.sh"

check "holds morvinta.auf, readme.txt and LICENSE.txt only" \
  test "$listing" = $'LICENSE.txt\nmorvinta.auf\nreadme.txt'
check "morvinta.auf is the built module" cmp -s <(unzip -p "$zip" morvinta.auf) "$module"
check "LICENSE.txt is the repository's licence" cmp -s <(unzip -p "$zip" LICENSE.txt) "$license"
check "readme starts with a UTF-8 byte order mark" test "$(head -c 3 <<<"$readme" | od -An -tx1 | tr -d ' ')" = efbbbf
check "readme has Windows line ends only" crlf_only
check "readme names version $version" grep -qF "Morvinta $version" <<<"$readme"
check "readme names the MIT licence" grep -qF 'MIT' <<<"$readme"
while IFS='|' read -r label range; do
  check "readme gives $label as $range" describes_setting "$label" "$range"
done <<'SETTINGS'
閾値A|0 to 256, default 96
閾値B|0 to 256, default 96
角度マスク|0 to 45, default 8
ぼかし強さ|0 to 256, default 128
実行回数|1 to 8, default 1
エッジ部分確認|default off
閾値AとBを同期|default on
SETTINGS

finish_checks
