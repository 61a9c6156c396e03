{ Round (halves to even), Trunc and Int towards zero, Frac, Abs, Sqr, Sqrt, Power, Exp, Ln, Min, Max. }
function Calculate: string;
var
  values: string;
  d: Double;
  i: Integer;
begin
  Result := '';
  for i := -6 to 6 do
  begin
    d := i / 2;
    Result := Result + FloatToStr(d) + ':' + IntToStr(Round(d)) + ',' + IntToStr(Trunc(d)) + ',' +
      FloatToStr(Int(d)) + ',' + FloatToStr(Frac(d)) + ' ';
  end;
  Result := Result + #10;
  Result := Result + IntToStr(Round(2.4999)) + ' ' + IntToStr(Round(-2.5001)) + ' ' + IntToStr(Round(1234567.5)) + ' ' +
    IntToStr(Trunc(-7.99)) + ' ' + IntToStr(Trunc(7.99)) + ' ' + FloatToStr(Int(-7.99)) + ' ' + FloatToStr(Frac(-7.25)) + #10;
  Result := Result + IntToStr(Abs(-17)) + ' ' + FloatToStr(Abs(-2.75)) + ' ' + IntToStr(Sqr(12)) + ' ' + FloatToStr(Sqr(1.5)) + ' ' +
    FloatToStr(Sqrt(2)) + ' ' + FloatToStr(Sqrt(144)) + #10;
  Result := Result + FloatToStr(Power(2, 10)) + ' ' + FloatToStr(Power(2, 0.5)) + ' ' + FloatToStr(Power(10, -2)) + ' ' +
    FloatToStr(Power(1.5, 3)) + ' ' + FloatToStr(Exp(1)) + ' ' + FloatToStr(Exp(-2)) + ' ' + FloatToStr(Ln(10)) + ' ' + FloatToStr(Ln(0.5)) + #10;
  Result := Result + IntToStr(Min(3, -4)) + ' ' + IntToStr(Max(3, -4)) + ' ' + FloatToStr(Min(2.5, 3.5)) + ' ' + FloatToStr(Max(2.5, 3.5)) + ' ' +
    FloatToStr(Max(2, 3.5)) + #10;
  values := '';
  d := 0.0;
  for i := 1 to 10 do
  begin
    d := d + 0.1;
    values := values + FloatToStr(d) + ';';
  end;
  Result := Result + values + #10;
  d := 1;
  for i := 1 to 25 do
  begin
    d := d * 7.3;
    Result := Result + FloatToStr(d) + ' ';
  end;
  d := 1;
  for i := 1 to 12 do
  begin
    d := d / 9.7;
    Result := Result + FloatToStr(d) + ' ';
  end;
end;
