// A value with a has-value flag: two empty values are equal, an empty value and a value differ.
#pragma once

#include <QString>
#include <QUuid>
#include <utility>

template <class T>
class Nullable {
public:
    Nullable() = default;
    Nullable(const T& v) : m_value(v), m_hasValue(true) {}
    Nullable(T&& v) : m_value(std::move(v)), m_hasValue(true) {}

    bool HasValue() const { return m_hasValue; }
    const T& Value() const { return m_value; }
    // The stored value, or the type's zero value when there is none.
    T GetValueOrDefault() const { return m_hasValue ? m_value : T{}; }
    void Clear() { m_value = T{}; m_hasValue = false; }

    // Exact comparison of values (strings with letter case); what lies under an empty value is ignored.
    friend bool operator==(const Nullable& a, const Nullable& b)
    {
        if (a.m_hasValue != b.m_hasValue)
            return false;
        return !a.m_hasValue || a.m_value == b.m_value;
    }

private:
    T m_value{};
    bool m_hasValue = false;
};

using NString = Nullable<QString>;
using NInt = Nullable<qint32>;
using NDouble = Nullable<double>;
using NBool = Nullable<bool>;
using NGuid = Nullable<QUuid>;
