// The errors of reading entity-graph JSON: every one leaves the local entities as they were.
#pragma once

#include <QString>
#include <stdexcept>

// A document that cannot be read: not JSON, nested too deeply, or an inconsistent numbering.
class EJsonReadError : public std::runtime_error {
public:
    explicit EJsonReadError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// A value of a kind its member cannot take, or a malformed special form.
class EIncompatibleJsonValueType : public EJsonReadError {
public:
    explicit EIncompatibleJsonValueType(const QString& detail)
        : EJsonReadError(QStringLiteral("Incompatible json value. Cannot serialize to the proper type.\r\n") + detail)
    {
    }
};

// A text that does not read as the number, date-time or GUID its member needs.
class EJsonConvertError : public EJsonReadError {
public:
    using EJsonReadError::EJsonReadError;
};

// A document whose root is not of the class the caller reads.
class EInvalidCast : public EJsonReadError {
public:
    EInvalidCast() : EJsonReadError(QStringLiteral("Invalid class typecast")) {}
};
