// The looks the inventory's list rows share.
#pragma once

#include "components/ControlTypes.h"

// The border of a row, plain and selected.
inline constexpr TAlphaColor kRowBorder = 0xFFB3B3B3;
