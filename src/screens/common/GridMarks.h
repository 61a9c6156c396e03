// The glyphs of the tap-to-act columns of the screens' grids.
#pragma once

#include <QString>

inline const QString kDeleteMark = QStringLiteral("\u2716");
inline const QString kAddMark = QStringLiteral("\u271A");
