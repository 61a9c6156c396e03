{ Text to number and back, Format with %d %s %f %.Nf and widths, Booleans as text. }
function Calculate: string;
begin
  Result := IntToStr(StrToInt('42')) + ' ' + IntToStr(StrToInt('-17')) + ' ' + IntToStr(StrToInt(' 12')) + ' ' + IntToStr(StrToInt('$1F')) + ' ' +
    IntToStr(StrToIntDef('x', -1)) + ' ' + IntToStr(StrToIntDef('12a', 5)) + ' ' + IntToStr(StrToIntDef('99', 5)) + #10;
  Result := Result + FloatToStr(StrToFloat('2.5')) + ' ' + FloatToStr(StrToFloat('-0.125')) + ' ' + FloatToStr(StrToFloat('1E3')) + ' ' +
    FloatToStr(StrToFloat('1.5e-7')) + ' ' + FloatToStr(StrToFloatDef('abc', 7.25)) + ' ' + FloatToStr(StrToFloatDef('3', 0)) + #10;
  Result := Result + Format('%d|%5d|%-5d|%s|%8s|%-8s|', [42, -42, 7, 'text', 'right', 'left']) + #10;
  Result := Result + Format('%f|%.0f|%.1f|%.3f|%.2f|%10.2f|%-10.2f|', [3.14159, 2.5, 0.05, 2.0005, 1234.5678, -3.14159, 2.0]) + #10;
  Result := Result + Format('%.2f|%.2f|%.2f|%.0f|%.0f|%.1f|%.4f', [0.125, 0.375, 1.005, 0.5, 1.5, 0.25, 1 / 3]) + #10;
  Result := Result + Format('%.2f|%.2f|%.3f|%f', [-0.125, 100.0, 123456.7891, 1e10]) + #10;
  Result := Result + Format('100%% of %s is %d', ['x', 3]) + #10;
  Result := Result + BoolToStr(True) + ' ' + BoolToStr(False) + ' ' + BoolToStr(True, True) + ' ' + BoolToStr(False, True) + #10;
  Result := Result + IntToStr(Round(StrToFloat('2.5'))) + ' ' + IntToStr(Round(StrToFloat('3.5'))) + ' ' + FloatToStr(StrToInt('7') / 2);
end;
