{ 1-based Copy and Pos, Length, case conversion, trimming, replacing, comparison, characters. }
function Quote(const s: string): string;
begin
  Result := '[' + s + ']';
end;

function Calculate: string;
var
  s, t: string;
  i: Integer;
begin
  s := 'Energy Efficiency';
  Result := IntToStr(Length(s)) + ' ' + Quote(Copy(s, 1, 6)) + Quote(Copy(s, 8, 100)) + Quote(Copy(s, 0, 3)) +
    Quote(Copy(s, 17, 5)) + Quote(Copy(s, 18, 5)) + Quote(Copy(s, 3, 0)) + Quote(Copy(s, 3, -1)) + #10;
  Result := Result + IntToStr(Pos('E', s)) + ' ' + IntToStr(Pos('ff', s)) + ' ' + IntToStr(Pos('x', s)) + ' ' +
    IntToStr(Pos('Efficiency', s)) + ' ' + IntToStr(Pos('energy', s)) + #10;
  Result := Result + UpperCase(s) + ' ' + LowerCase(s) + ' ' + Quote(Trim('  a b ' + #9)) + Quote(TrimLeft('  x  ')) +
    Quote(TrimRight('  x  ')) + Quote(Trim('   ')) + #10;
  Result := Result + StringReplace('a-b-c', '-', '+', []) + ' ' + StringReplace('a-b-c', '-', '+', [rfReplaceAll]) + ' ' +
    StringReplace('Abc aBC abc', 'abc', 'x', [rfReplaceAll, rfIgnoreCase]) + ' ' + StringReplace('Abc abc', 'abc', 'x', [rfIgnoreCase]) + ' ' +
    StringReplace('aaa', 'a', 'aa', [rfReplaceAll]) + ' ' + StringReplace('abc', 'abc', '', [rfReplaceAll]) + #10;
  Result := Result + BoolToStr('abc' < 'abd', True) + BoolToStr('abc' < 'ab', True) + BoolToStr('B' < 'a', True) +
    BoolToStr('a' = 'a', True) + BoolToStr('a' <> 'A', True) + BoolToStr('' < 'a', True) + BoolToStr('Z' >= 'Z', True) + #10;
  t := 'It''s ' + #65#66 + #$43 + '''';
  Result := Result + t + ' ' + IntToStr(Length(t)) + ' ' + t[1] + t[Length(t)] + ' ' + IntToStr(Ord(t[2])) + ' ' + Chr(72) + Chr($69) + #10;
  t := '';
  for i := Length(s) downto 1 do
    t := t + s[i];
  Result := Result + t + #10;
  t := s;
  for i := 1 to Length(t) do
    if t[i] = 'e' then t[i] := '3';
  Result := Result + t + #10;
  t := '';
  for i := 1 to 300 do
    t := t + IntToStr(i mod 10);
  Result := Result + IntToStr(Length(t)) + ' ' + Copy(t, 95, 12);
end;
