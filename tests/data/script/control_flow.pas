{ if/else, case with lists and ranges, for to/downto, while, repeat, Break, Continue, Exit. }
function Classify(n: Integer): string;
begin
  case n of
    0: Result := 'zero';
    1, 2, 3: Result := 'few';
    4..9: Result := 'some';
    10, 20..29, 100: Result := 'odd set';
  else
    Result := 'many';
  end;
end;

function Grade(const s: string): Integer;
begin
  case s[1] of
    'a': Result := 1;
    'b', 'c': Result := 2;
  else
    Result := 0;
  end;
end;

function FirstSquareAbove(limit: Integer): Integer;
var i: Integer;
begin
  Result := -1;
  for i := 1 to 1000 do
    if i * i > limit then
    begin
      Result := i;
      Exit;
    end;
end;

function Collatz(n: Int64): Integer;
begin
  Result := 0;
  while n <> 1 do
  begin
    if n mod 2 = 0 then n := n div 2 else n := 3 * n + 1;
    Inc(Result);
  end;
end;

function Calculate: string;
var
  i, j, sum: Integer;
begin
  Result := '';
  for i := -1 to 30 do
    Result := Result + Classify(i) + ',';
  Result := Result + Classify(100) + #10;
  Result := Result + IntToStr(Grade('a')) + IntToStr(Grade('c')) + IntToStr(Grade('z')) + #10;
  sum := 0;
  for i := 10 downto 1 do
  begin
    if i = 3 then Continue;
    if i = 1 then Break;
    sum := sum + i;
  end;
  Result := Result + IntToStr(sum) + #10;
  sum := 0;
  for i := 1 to 10 do
    for j := i to 10 do
    begin
      if (i + j) mod 3 = 0 then Continue;
      sum := sum + i * j;
    end;
  Result := Result + IntToStr(sum) + #10;
  i := 0;
  repeat
    Inc(i, 3);
  until i > 20;
  Result := Result + IntToStr(i) + #10;
  i := 100;
  while i > 0 do
  begin
    Dec(i, 7);
    if i < 50 then Break;
  end;
  Result := Result + IntToStr(i) + #10;
  for i := 5 to 1 do
    Result := Result + 'never';
  Result := Result + IntToStr(FirstSquareAbove(50)) + ' ' + IntToStr(FirstSquareAbove(-1)) + ' ' + IntToStr(Collatz(27)) + ' ' + IntToStr(Collatz(837799)) + #10;
  if (1 < 2) and not (3 < 2) then Result := Result + 'yes' else Result := Result + 'no';
  if (1 > 2) or (2 > 3) then Result := Result + 'yes' else if 2 = 2 then Result := Result + 'elseif' else Result := Result + 'no';
end;
