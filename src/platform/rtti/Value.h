// The generic value of one member, as every metadata-driven mechanism reads and writes it.
#pragma once

#include "platform/core/DateTime.h"
#include "platform/core/Nullable.h"

#include <QString>
#include <QUuid>
#include <memory>
#include <variant>

namespace rtti {

class Object;
using ObjectPtr = std::shared_ptr<Object>;

// Fixed-point money with four decimals, kept as the scaled integer.
struct Currency {
    qint64 scaled = 0;
    friend bool operator==(Currency a, Currency b) { return a.scaled == b.scaled; }
};

// monostate stands for "no value" (an empty nullable, or no referenced object).
using Value = std::variant<std::monostate, bool, qint32, qint64, double, Currency, QString, QUuid, TDateTime, ObjectPtr>;

inline bool IsNull(const Value& v) { return std::holds_alternative<std::monostate>(v); }

}
