{ Functions and procedures with value, const and var parameters, recursion, Result and the
  function name, Exit with a value, global variables and constants. }
const
  Base = 10;
  Name = 'calc';
  Rate = 0.075;

var
  Calls: Integer;

function Fib(n: Integer): Int64;
begin
  Inc(Calls);
  if n < 2 then
    Fib := n
  else
    Fib := Fib(n - 1) + Fib(n - 2);
end;

function Ackermann(m, n: Integer): Integer;
begin
  if m = 0 then Exit(n + 1);
  if n = 0 then Exit(Ackermann(m - 1, 1));
  Result := Ackermann(m - 1, Ackermann(m, n - 1));
end;

procedure Swap(var a, b: Integer);
var t: Integer;
begin
  t := a;
  a := b;
  b := t;
end;

procedure Accumulate(var total: Double; amount: Double; times: Integer);
begin
  while times > 0 do
  begin
    total := total + amount;
    times := times - 1;
  end;
end;

procedure Append(var s: string; const part: string);
begin
  if s <> '' then s := s + ',';
  s := s + part;
end;

function IsEven(n: Integer): Boolean; forward;

function IsOdd(n: Integer): Boolean;
begin
  if n = 0 then Result := False else Result := IsEven(n - 1);
end;

function IsEven(n: Integer): Boolean;
begin
  if n = 0 then Result := True else Result := IsOdd(n - 1);
end;

function Gcd(a, b: Integer): Integer;
begin
  while b <> 0 do
  begin
    Result := b;
    b := a mod b;
    a := Result;
  end;
  Result := a;
end;

function Tax(amount: Double): Double;
begin
  Result := amount * Rate;
end;

function Calculate: string;
var
  x, y, times: Integer;
  total: Double;
  list: string;
begin
  Calls := 0;
  Result := IntToStr(Fib(20)) + ' ' + IntToStr(Calls) + ' ' + IntToStr(Ackermann(2, 3)) + #10;
  x := 1; y := 2;
  Swap(x, y);
  Result := Result + IntToStr(x) + IntToStr(y) + #10;
  total := 0;
  times := 4;
  Accumulate(total, 2.5, times);
  Result := Result + FloatToStr(total) + ' ' + IntToStr(times) + #10;
  list := '';
  for x := 1 to 5 do
    Append(list, IntToStr(x * Base));
  Result := Result + list + ' ' + Name + #10;
  Result := Result + BoolToStr(IsEven(10), True) + BoolToStr(IsOdd(7), True) + BoolToStr(IsEven(7), True) + ' ' +
    IntToStr(Gcd(1071, 462)) + ' ' + FloatToStr(Tax(200)) + ' ' + FloatToStr(Tax(Tax(1000)));
end;
