{ Integer and float division, div and mod of negatives, precedence, 64-bit integers. }
function Line(const name, value: string): string;
begin
  Result := name + '=' + value + #10;
end;

function Calculate: string;
var
  a, b: Integer;
  big: Int64;
  x, y: Double;
begin
  a := 7; b := 2;
  Result := Line('7/2', FloatToStr(a / b));
  Result := Result + Line('7 div 2', IntToStr(a div b));
  Result := Result + Line('-7 div 2', IntToStr(-a div b));
  Result := Result + Line('-7 mod 2', IntToStr(-a mod b));
  Result := Result + Line('7 mod -2', IntToStr(a mod -b));
  Result := Result + Line('-7 mod -2', IntToStr(-a mod -b));
  Result := Result + Line('6/3', FloatToStr(6 / 3));
  Result := Result + Line('1/3', FloatToStr(1 / 3));
  Result := Result + Line('2/3', FloatToStr(2 / 3));
  Result := Result + Line('prec1', IntToStr(2 + 3 * 4 - 10 div 3));
  Result := Result + Line('prec2', IntToStr((2 + 3) * (4 - 10) div 3));
  Result := Result + Line('prec3', FloatToStr(1 + 2 / 4 * 3));
  Result := Result + Line('unary', IntToStr(-3 * -4 - -2));
  big := 3000000000;
  big := big * 3;
  Result := Result + Line('big', IntToStr(big));
  big := 9223372036854775807;
  Result := Result + Line('max', IntToStr(big));
  Result := Result + Line('big div', IntToStr(big div 1000000007));
  Result := Result + Line('big mod', IntToStr(big mod 1000000007));
  x := 0.1; y := 0.2;
  Result := Result + Line('0.1+0.2', FloatToStr(x + y));
  Result := Result + Line('0.1*3', FloatToStr(x * 3));
  Result := Result + Line('1-0.9', FloatToStr(1 - 0.9));
  Result := Result + Line('small', FloatToStr(x / 3000));
  Result := Result + Line('tiny', FloatToStr(0.00005));
  Result := Result + Line('milli', FloatToStr(0.001234));
  Result := Result + Line('large', FloatToStr(123456789.0 * 1000000000));
  Result := Result + Line('huge', FloatToStr(1.5e300 * 1e10));
  Result := Result + Line('e15', FloatToStr(999999999999999.0 + 1));
  Result := Result + Line('neg', FloatToStr(-x * 12.5));
  Result := Result + Line('mix', FloatToStr(a * 1.5 + b));
  Result := Result + Line('div0', FloatToStr(x / 0));
  Result := Result + Line('ndiv0', FloatToStr(-x / 0));
  Result := Result + Line('nan', FloatToStr(0 / x * (1 / 0)));
  Result := Result + Line('shl', IntToStr(1 shl 20));
  Result := Result + Line('shr', IntToStr(1000000 shr 3));
  Result := Result + Line('and', IntToStr(12 and 10));
  Result := Result + Line('or', IntToStr(12 or 3));
  Result := Result + Line('xor', IntToStr(12 xor 10));
  Result := Result + Line('not', IntToStr(not 5));
  Result := Result + Line('hex', IntToStr($FF + $10));
end;
