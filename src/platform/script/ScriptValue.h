// The variant of the script language: Empty, Null, 64-bit Integer, Double, Boolean or String.
#pragma once

#include <QString>
#include <QtGlobal>

namespace script {

enum class ValueKind { Empty, Null, Integer, Double, Boolean, String };

class Value {
public:
    Value() noexcept : kind_(ValueKind::Empty), i_(0) {}
    static Value null() { Value v; v.kind_ = ValueKind::Null; return v; }
    Value(qint64 v) noexcept : kind_(ValueKind::Integer), i_(v) {}
    Value(int v) noexcept : kind_(ValueKind::Integer), i_(v) {}
    Value(double v) noexcept : kind_(ValueKind::Double), d_(v) {}
    Value(bool v) noexcept : kind_(ValueKind::Boolean), i_(0) { b_ = v; }
    Value(QString v) noexcept : kind_(ValueKind::String), i_(0), s_(std::move(v)) {}
    Value(const char* v) : kind_(ValueKind::String), i_(0), s_(QString::fromUtf8(v)) {}

    ValueKind kind() const { return kind_; }
    bool isEmpty() const { return kind_ == ValueKind::Empty; }
    bool isNull() const { return kind_ == ValueKind::Null; }
    bool isNumber() const { return kind_ == ValueKind::Integer || kind_ == ValueKind::Double; }

    // Lenient conversions that never fail: what cannot be converted gives 0, false or "".
    // A Double becomes an Integer by rounding halves to the even neighbour; True is -1 as a number.
    qint64 toInteger() const;
    double toDouble() const;
    bool toBoolean() const;
    // Numbers through the system's general number format; Booleans "True"/"False"; Empty and Null "".
    QString toString() const;

    // Direct access for the evaluator (the kind must match).
    qint64 integer() const { return i_; }
    double real() const { return d_; }
    bool boolean() const { return b_; }
    const QString& string() const { return s_; }
    QString& string() { return s_; }

private:
    ValueKind kind_;
    union {
        qint64 i_;
        double d_;
        bool b_;
    };
    QString s_;
};

}
