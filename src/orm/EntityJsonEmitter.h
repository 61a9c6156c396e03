// Streaming text emitter of the entity-graph JSON: compact, the format's own escaping, numbers in
// the system's general format, and only valid JSON whatever the values.
#pragma once

#include <QString>
#include <QtGlobal>
#include <string>
#include <string_view>

class EntityJsonEmitter {
public:
    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    // A key given as its finished text, quotes, escapes and colon included (see QuotedKey).
    void Key(std::string_view quotedKeyWithColon);
    void String(const QString& text);
    void Utf8String(std::string_view utf8);
    void Integer(qint64 value);
    // Not-a-number and infinities have no JSON form; they are written as null.
    void Number(double value);
    void Bool(bool value);
    void Null();

    std::string Take() { return std::move(m_out); }

    // The text of a key as Key() takes it: "name": with the name escaped.
    static std::string QuotedKey(const QString& name);

private:
    void BeforeValue();

    std::string m_out;
    bool m_needsComma = false;
};
