#!/usr/bin/env bash
# Reads morvinta.auf's headers with objdump and checks what a host sees of it:
# one entry under two names and nothing else exported, and imports from
# Windows system DLLs only, never from a compiler runtime.
# Usage: check_module_tables.sh OBJDUMP MODULE
set -uo pipefail
objdump=$1
module=$2

headers=$("$objdump" -p "$module") || { echo "objdump -p $module failed"; exit 1; }
symbols=$("$objdump" -t "$module") || { echo "objdump -t $module failed"; exit 1; }
sections=$("$objdump" -h "$module") || { echo "objdump -h $module failed"; exit 1; }

# "[   0] GetFilterTable" rows of the name table.
exports=$(sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$headers" | sed -n 's/^\s*\[ *[0-9]*\] //p' | sort)
# "[   0] +base[   1] 14c0 Export RVA" rows of the address table.
export_addresses=$(sed -n 's/^\s*\[ *[0-9]*\] +base\[ *[0-9]*\] *\([0-9a-f]*\) Export RVA.*/\1/p' <<<"$headers" | sort -u)
imports=$(sed -n 's/^\s*DLL Name: //p' <<<"$headers")
system_dlls='^(KERNEL32\.dll|msvcrt\.dll)$'

# The section a symbol lives in: objdump -t numbers sections from 1.
section_of() {
  local number
  number=$(sed -n "s/.*(sec *\([0-9]*\)).* $1\$/\1/p" <<<"$symbols" | head -n 1)
  [ -n "$number" ] || return 1
  awk -v n=$((number - 1)) '$1 == n { print $2 }' <<<"$sections"
}

is_dll() {
  local flags
  flags=$(sed -n 's/^Characteristics 0x\([0-9a-f]*\)$/\1/p' <<<"$headers")
  [ -n "$flags" ] && (((16#$flags & 0x2000) != 0))
}

# shellcheck source=check_table.sh
source "$(dirname "$0")/check_table.sh"

check "a 32-bit PE file" grep -qE '^Magic[[:space:]]+010b[[:space:]]+\(PE32\)$' <<<"$headers"
check "for the i386" grep -q 'file format pei-i386' <<<"$headers"
check "a DLL" is_dll
check "named morvinta.auf in its export table" grep -qE '^Name[[:space:]]+[0-9a-f]+ morvinta\.auf$' <<<"$headers"
check "exports GetFilterTable" grep -qx 'GetFilterTable' <<<"$exports"
check "exports GetFilterTable@0" grep -qx 'GetFilterTable@0' <<<"$exports"
check "exports nothing else" test "$exports" = $'GetFilterTable\nGetFilterTable@0'
check "both names lead to one function" test "$(wc -l <<<"$export_addresses")" -eq 1 -a -n "$export_addresses"
check "imports something" test -n "$imports"
check "imports only KERNEL32.dll and msvcrt.dll" bash -c '! grep -viE "$1" <<<"$2"' _ "$system_dlls" "$imports"
for runtime in 'libgcc_s' 'libstdc++' 'libwinpthread'; do
  check "imports no $runtime DLL" bash -c '! grep -qiF "$1" <<<"$2"' _ "$runtime" "$imports"
done
# morvinta::engine::AngleTable, by its mangled name.
check "AngleTable lies in .rdata" test "$(section_of __ZN8morvinta6engine10AngleTableE)" = .rdata

finish_checks
