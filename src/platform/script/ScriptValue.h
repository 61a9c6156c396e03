// The variant of the script language: Empty, Null, 64-bit Integer, Double, Boolean or String.
#pragma once

#include <QString>
#include <QtGlobal>
#include <new>
#include <utility>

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
    Value(QString v) noexcept : kind_(ValueKind::String) { new (&s_) QString(std::move(v)); }
    Value(const char* v) : kind_(ValueKind::String) { new (&s_) QString(QString::fromUtf8(v)); }

    // The text lives in the union, so values of the other kinds copy and end without touching it.
    Value(const Value& o) : kind_(o.kind_)
    {
        if (kind_ == ValueKind::String)
            new (&s_) QString(o.s_);
        else
            i_ = o.i_;
    }
    Value(Value&& o) noexcept : kind_(o.kind_)
    {
        if (kind_ == ValueKind::String)
            new (&s_) QString(std::move(o.s_));
        else
            i_ = o.i_;
    }
    Value& operator=(const Value& o)
    {
        if (this != &o) {
            if (kind_ == ValueKind::String && o.kind_ == ValueKind::String) {
                s_ = o.s_;
            } else {
                Value copy(o);
                *this = std::move(copy);
            }
        }
        return *this;
    }
    Value& operator=(Value&& o) noexcept
    {
        if (this != &o) {
            if (kind_ == ValueKind::String) {
                if (o.kind_ == ValueKind::String) {
                    s_ = std::move(o.s_);
                    return *this;
                }
                s_.~QString();
            }
            kind_ = o.kind_;
            if (kind_ == ValueKind::String)
                new (&s_) QString(std::move(o.s_));
            else
                i_ = o.i_;
        }
        return *this;
    }
    ~Value()
    {
        if (kind_ == ValueKind::String)
            s_.~QString();
    }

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
        QString s_;
    };
};

}
