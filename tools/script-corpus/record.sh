#!/usr/bin/env bash
# Records the expected output of every script of the interpreter's corpus (tests/data/script/*.pas)
# by compiling it with Free Pascal in Delphi mode: tools/script-corpus/record.sh
# Each script's function Calculate returns a string; its text goes to <name>.expected beside it.
# Floats are printed by GeneralFormat.inc, the system's general number format written in Pascal.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
data="${1:-$here/../../tests/data/script}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for source in "$data"/*.pas; do
  name="$(basename "$source" .pas)"
  cat > "$work/corpus_$name.pas" <<PASCAL
program corpus_$name;
{\$mode delphi}{\$H+}
uses SysUtils, Math, Variants;
{\$I GeneralFormat.inc}
{\$I $source}
begin
  SetExceptionMask([exInvalidOp, exDenormalized, exZeroDivide, exOverflow, exUnderflow, exPrecision]);
  Write(Calculate);
end.
PASCAL
  (cd "$work" && fpc -Mdelphi -v0 -Fi"$here" "corpus_$name.pas") > "$work/$name.log" || { cat "$work/$name.log"; exit 1; }
  "$work/corpus_$name" > "$data/$name.expected"
  echo "$name: recorded"
done
