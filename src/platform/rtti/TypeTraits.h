// How each C++ member type maps to a member kind and to and from the generic Value.
#pragma once

#include "platform/rtti/ClassInfo.h"

#include <stdexcept>
#include <type_traits>

namespace rtti {

template <class T> struct IsNullable : std::false_type {};
// Inner exists only in this specialisation, so it may be used only once IsNullable has been
// tested.
template <class T> struct IsNullable<Nullable<T>> : std::true_type { using Inner = T; };

// Left undefined on purpose of the mapping: a member type without a specialisation fails to
// compile.
template <class T>
struct KindOf;
template <> struct KindOf<QString> { static constexpr Kind value = Kind::Text; };
template <> struct KindOf<qint32> { static constexpr Kind value = Kind::Integer; };
template <> struct KindOf<qint64> { static constexpr Kind value = Kind::Int64; };
template <> struct KindOf<double> { static constexpr Kind value = Kind::Double; };
template <> struct KindOf<Currency> { static constexpr Kind value = Kind::Currency; };
template <> struct KindOf<bool> { static constexpr Kind value = Kind::Boolean; };
template <> struct KindOf<TDateTime> { static constexpr Kind value = Kind::DateTime; };
template <> struct KindOf<QUuid> { static constexpr Kind value = Kind::Guid; };

template <class T>
constexpr Kind SimpleKind()
{
    // Enumerations must be caught first, because KindOf has no entry for them.
    if constexpr (std::is_enum_v<T>)
        return Kind::Enumeration;
    else
        return KindOf<T>::value;
}

[[noreturn]] void ThrowValueMismatch(const char* expected);

// Plain (non-nullable) values.
template <class T>
Value ToValue(const T& v)
{
    // An enumeration travels as its ordinal, and an empty nullable becomes the null Value.
    if constexpr (std::is_enum_v<T>)
        return Value(qint32(v));
    else if constexpr (IsNullable<T>::value)
        return v.HasValue() ? ToValue(v.Value()) : Value();
    else
        return Value(v);
}

// A null Value resets out to its empty or zero state; a mismatch throws and leaves out unchanged.
template <class T>
void FromValue(const Value& v, T& out)
{
    if constexpr (IsNullable<T>::value) {
        using Inner = typename IsNullable<T>::Inner;
        // Must come before the inner conversion, which would turn null into 0 and so yield a
        // nullable that has a value.
        if (IsNull(v)) { out = T(); return; }
        Inner inner{};
        FromValue(v, inner);
        out = T(inner);
    } else if constexpr (std::is_enum_v<T>) {
        qint32 ordinal = 0;
        FromValue(v, ordinal);
        out = T(ordinal);
    } else if constexpr (std::is_same_v<T, double>) {
        // Integers widen to doubles; every other mismatch is a programming error.
        if (auto d = std::get_if<double>(&v)) out = *d;
        else if (auto i = std::get_if<qint32>(&v)) out = *i;
        else if (auto l = std::get_if<qint64>(&v)) out = double(*l);
        else if (IsNull(v)) out = 0;
        else ThrowValueMismatch("double");
    } else if constexpr (std::is_same_v<T, qint64>) {
        // A qint32 widens without loss; a double is refused.
        if (auto l = std::get_if<qint64>(&v)) out = *l;
        else if (auto i = std::get_if<qint32>(&v)) out = *i;
        else if (IsNull(v)) out = 0;
        else ThrowValueMismatch("int64");
    } else {
        // Needs the exact alternative: a qint64 does not go into a qint32 member, even if it is
        // small.
        if (auto p = std::get_if<T>(&v)) out = *p;
        else if (IsNull(v)) out = T{};
        else ThrowValueMismatch(typeid(T).name());
    }
}

}
