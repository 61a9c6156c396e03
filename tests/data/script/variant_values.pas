{ Variant variables: kinds chosen by the value, numeric text in arithmetic, Null and Empty. }
function Calculate: string;
var
  v, w: Variant;
begin
  v := 5;
  w := 2;
  Result := VarToStr(v / w) + ' ' + VarToStr(v div w) + ' ' + VarToStr(v * w) + #10;
  v := 'ab';
  w := 'cd';
  Result := Result + VarToStr(v + w) + ' ' + BoolToStr(v < w, True) + #10;
  v := '3';
  Result := Result + VarToStr(v + 4) + ' ' + VarToStr(v * 2) + #10;
  v := Null;
  Result := Result + BoolToStr(VarIsNull(v), True) + BoolToStr(VarIsEmpty(v), True) + '[' + VarToStr(v) + ']' + #10;
  v := Unassigned;
  Result := Result + BoolToStr(VarIsNull(v), True) + BoolToStr(VarIsEmpty(v), True) + '[' + VarToStr(v) + ']' + #10;
  v := True;
  Result := Result + VarToStr(v) + ' ' + VarToStr(not v) + #10;
  v := 7;
  v := v + 0.5;
  Result := Result + VarToStr(v) + ' ' + IntToStr(Round(v)) + #10;
end;
