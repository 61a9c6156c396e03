// The one mechanism behind every JSON model kept in an entity text field: a model declares its
// fields once, as (JSON key, member) in field order, and the generic writer and reader below do the rest.
#pragma once

#include "model/json/JsonParse.h"
#include "model/json/JsonTextWriter.h"
#include "model/json/JsonUtf16Cursor.h"
#include "model/json/JsonUtf16Parse.h"
#include "platform/core/DateTime.h"
#include "platform/core/Nullable.h"

#include <QString>
#include <QtGlobal>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <concepts>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <type_traits>
#include <typeinfo>
#include <vector>

// A nested model object a model owns: null in JSON when absent.
template <class T>
using Owned = std::unique_ptr<T>;
// A list of model objects a model owns, in order: [] in JSON when empty.
template <class T>
using OwnedList = std::vector<std::unique_ptr<T>>;

namespace jsonmodel {

// A text that cannot be read into a model: not a JSON object, or a value of the wrong kind.
class JsonModelError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A number, whole-number or truth-value field of a file's model, read leniently: a value of the
// wrong kind, or a number past the field's range, reads as the zero value (what an absent key gives),
// is logged once per file and field, and is kept as the JSON text it came as. That text is written
// back while the field has not been set since it was read; any set, to the zero value too, drops it.
// A copy of the field carries its text along, so a model's copy goes back as its source would.
template <class T>
class Lenient {
public:
    constexpr Lenient() = default;
    constexpr Lenient(T value) : m_value(value) {}
    Lenient(const Lenient& other)
        : m_value(other.m_value), m_unread(other.m_unread ? std::make_unique<std::string>(*other.m_unread) : nullptr)
    {
    }
    Lenient& operator=(const Lenient& other)
    {
        if (this != &other)
            *this = Lenient(other);
        return *this;
    }
    Lenient(Lenient&&) noexcept = default;
    Lenient& operator=(Lenient&&) noexcept = default;
    Lenient& operator=(T value)
    {
        m_value = value;
        m_unread.reset();
        return *this;
    }
    Lenient& operator+=(T value) { return *this = T(m_value + value); }
    // Stores what an editor holds for the field among the others it stores with it: the value the
    // field holds already, which the editor showed, is no set, and the field keeps what it came as.
    void Update(T value)
    {
        if (value != m_value)
            *this = value;
    }

    constexpr operator T() const { return m_value; }
    constexpr T Value() const { return m_value; }
    // The JSON text the value came as while it could not be read and the field was not set since.
    const std::string* Unread() const { return m_unread.get(); }
    void KeepUnread(std::string json)
    {
        m_value = T{};
        m_unread = std::make_unique<std::string>(std::move(json));
    }

private:
    T m_value{};
    // Most fields keep nothing: they hold no more than an empty pointer.
    std::unique_ptr<std::string> m_unread;
};

// Unreadable values are logged once per field while one file is read: a file of another name (the
// application's current file) starts afresh, and its name leads each line.
void ReadingFile(const QString& name);

// The names of an enumeration's values, in ordinal order; enumerations are written by name.
template <class E>
struct EnumNames;

// One declared field: its JSON key and the member that holds it.
template <class Model, class Member>
struct JsonField {
    std::string_view key;
    Member Model::*member;
};

// A field whose member holds an enumeration value or ordinal, written as the name at that position.
template <class Model, class Member>
struct NamedField {
    std::string_view key;
    Member Model::*member;
    std::span<const std::string_view> names;
};

template <class Model, class Member>
constexpr auto Field(std::string_view key, Member Model::*member)
{
    if constexpr (std::is_enum_v<Member>)
        return NamedField<Model, Member>{key, member, EnumNames<Member>::names};
    else
        return JsonField<Model, Member>{key, member};
}

// An integer member holding the ordinal of an enumeration declared elsewhere, written by name.
template <class Model, std::size_t N>
constexpr NamedField<Model, qint32> Field(std::string_view key, qint32 Model::*member,
                                          const std::array<std::string_view, N>& names)
{
    return {key, member, names};
}

// A number the service may also send as a text ("7.5"): a text is parsed with "." (the empty text
// or one that is no number gives 0, traced); written as a number.
template <class Model>
struct NumberOrTextField {
    std::string_view key;
    double Model::*member;
};

template <class Model>
constexpr NumberOrTextField<Model> LenientNumberField(std::string_view key, double Model::*member)
{
    return {key, member};
}

// A key that is always written as the empty text and never read: it keeps the document's shape
// for a value that must not leave the device.
struct EmptyTextField {
    std::string_view key;
};

template <class T>
concept Model = requires { T::JsonFields(); };

namespace detail {

void WriteValue(JsonTextWriter& w, const QString& value);
void WriteValue(JsonTextWriter& w, qint32 value);
void WriteValue(JsonTextWriter& w, double value);
void WriteValue(JsonTextWriter& w, bool value);
void WriteValue(JsonTextWriter& w, TDateTime value);
void WriteValue(JsonTextWriter& w, const NDouble& value);
void WriteValue(JsonTextWriter& w, const NInt& value);
void WriteName(JsonTextWriter& w, std::span<const std::string_view> names, int ordinal, std::string_view key);

void ReadValue(const nlohmann::json& j, QString& value);
void ReadValue(const nlohmann::json& j, qint32& value);
void ReadValue(const nlohmann::json& j, double& value);
void ReadValue(const nlohmann::json& j, bool& value);
void ReadValue(const nlohmann::json& j, TDateTime& value);
void ReadValue(const nlohmann::json& j, NDouble& value);
void ReadValue(const nlohmann::json& j, NInt& value);
double ReadNumberOrText(const nlohmann::json& j, std::string_view key);

template <class T>
constexpr bool kLenient = false;
template <class T>
constexpr bool kLenient<Lenient<T>> = true;

// The value when the tree's value is of its kind and within its range (null gives the zero value).
bool TryReadValue(const nlohmann::json& j, double& value);
bool TryReadValue(const nlohmann::json& j, qint32& value);
bool TryReadValue(const nlohmann::json& j, bool& value);
// A value that could not be read, logged once per file and field; a strict reading keeps nothing it
// cannot read and throws JsonModelError here.
void LogUnread(const std::type_info& model, std::string_view key, const std::string& json);
// Kept in its field as its JSON text: compact, as the library writes it, or as it stands where the
// library holds no such number.
template <class T>
void KeepUnread(Lenient<T>& field, const std::type_info& model, std::string_view key, std::string json)
{
    LogUnread(model, key, json);
    field.KeepUnread(std::move(json));
}
std::string UnreadText(std::u16string_view text);

template <class T>
void ReadLenient(const nlohmann::json& j, const std::type_info& model, std::string_view key, Lenient<T>& field)
{
    T value{};
    if (TryReadValue(j, value))
        field = value;
    else
        KeepUnread(field, model, key, j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

int ReadName(const nlohmann::json& j, std::span<const std::string_view> names, std::string_view key);
void ExpectKind(const nlohmann::json& j, nlohmann::json::value_t kind, std::string_view what);

nlohmann::json ParseObject(const QString& text, jsonparse::LeftOutMembers leftOut = {});
// The text as the library reads it when that differs from the text: without its byte-order mark,
// each surrogate out of its pair replaced.
std::optional<QString> AsLibraryReadsIt(const QString& text);
QString ToQString(const std::string& utf8);

template <Model M>
void WriteModel(JsonTextWriter& w, const M& model);
template <Model M>
void ReadModel(const nlohmann::json& j, M& model);

template <Model M>
void WriteValue(JsonTextWriter& w, const Owned<M>& value)
{
    if (value)
        WriteModel(w, *value);
    else
        w.Null();
}

template <class T>
void WriteValue(JsonTextWriter& w, const std::vector<T>& list)
{
    w.BeginArray();
    for (const auto& element : list)
        WriteValue(w, element);
    w.EndArray();
}

template <class Owner, class Base, class Member>
void WriteField(JsonTextWriter& w, const Owner& model, const JsonField<Base, Member>& field)
{
    w.PlainKey(field.key);
    if constexpr (kLenient<Member>) {
        const Member& value = model.*(field.member);
        if (const std::string* kept = value.Unread())
            w.Raw(*kept);
        else
            WriteValue(w, value.Value());
    } else {
        WriteValue(w, model.*(field.member));
    }
}

template <class Owner, class Base, class Member>
void WriteField(JsonTextWriter& w, const Owner& model, const NamedField<Base, Member>& field)
{
    w.PlainKey(field.key);
    WriteName(w, field.names, static_cast<int>(model.*(field.member)), field.key);
}

template <class Owner, class Base>
void WriteField(JsonTextWriter& w, const Owner& model, const NumberOrTextField<Base>& field)
{
    w.PlainKey(field.key);
    WriteValue(w, model.*(field.member));
}

template <class Owner>
void WriteField(JsonTextWriter& w, const Owner&, const EmptyTextField& field)
{
    w.PlainKey(field.key);
    w.String(std::string_view());
}

// Keys of ASCII letters that JSON text holds as they are, with no letter to escape: written
// without a look at each, and found in a text's UTF-16 a letter for a letter.
template <Model M>
constexpr bool DeclaresPlainKeys()
{
    return std::apply(
        [](const auto&... fields) {
            const std::array<std::string_view, sizeof...(fields)> keys{fields.key...};
            for (std::string_view key : keys)
                if (!std::all_of(key.begin(), key.end(), [](char c) { return IsPlainJsonLetter(c) && static_cast<unsigned char>(c) < 0x80; }))
                    return false;
            return true;
        },
        M::JsonFields());
}

template <Model M>
void WriteModel(JsonTextWriter& w, const M& model)
{
    static_assert(DeclaresPlainKeys<M>());
    w.BeginObject();
    std::apply([&](const auto&... fields) { (WriteField(w, model, fields), ...); }, M::JsonFields());
    w.EndObject();
}

template <Model M>
void ReadValue(const nlohmann::json& j, Owned<M>& value)
{
    if (j.is_null()) {
        value.reset();
        return;
    }
    value = std::make_unique<M>();
    ReadModel(j, *value);
}

template <class T>
void ReadValue(const nlohmann::json& j, std::vector<T>& list)
{
    list.clear();
    if (j.is_null())
        return;
    ExpectKind(j, nlohmann::json::value_t::array, "an array");
    list.resize(j.size());
    for (std::size_t i = 0; i < j.size(); ++i)
        ReadValue(j[i], list[i]);
}

template <class Owner, class Base, class Member>
void ReadField(const nlohmann::json& object, Owner& model, const JsonField<Base, Member>& field)
{
    const auto found = object.find(field.key);
    if (found == object.end())
        return;
    if constexpr (kLenient<Member>)
        ReadLenient(*found, typeid(Owner), field.key, model.*(field.member));
    else
        ReadValue(*found, model.*(field.member));
}

template <class Owner, class Base, class Member>
void ReadField(const nlohmann::json& object, Owner& model, const NamedField<Base, Member>& field)
{
    const auto found = object.find(field.key);
    if (found == object.end())
        return;
    Member& value = model.*(field.member);
    value = found->is_null() ? Member{} : static_cast<Member>(ReadName(*found, field.names, field.key));
}

template <class Owner, class Base>
void ReadField(const nlohmann::json& object, Owner& model, const NumberOrTextField<Base>& field)
{
    const auto found = object.find(field.key);
    if (found != object.end())
        model.*(field.member) = ReadNumberOrText(*found, field.key);
}

template <class Owner>
void ReadField(const nlohmann::json&, Owner&, const EmptyTextField&)
{
}

template <Model M>
void ReadModel(const nlohmann::json& j, M& model)
{
    ExpectKind(j, nlohmann::json::value_t::object, "an object");
    std::apply([&](const auto&... fields) { (ReadField(j, model, fields), ...); }, M::JsonFields());
}

// Reading straight from the text, without the tree: false (the model then half read) leaves the
// text to the tree, which reads it as it always did or gives its error. Each step reads what the
// tree's step above reads from the value at the cursor.
bool ReadDirect(jsonparse::Utf16Cursor& c, QString& value);
bool ReadDirect(jsonparse::Utf16Cursor& c, qint32& value);
bool ReadDirect(jsonparse::Utf16Cursor& c, double& value);
bool ReadDirect(jsonparse::Utf16Cursor& c, bool& value);
bool ReadDirect(jsonparse::Utf16Cursor& c, TDateTime& value);
bool ReadDirect(jsonparse::Utf16Cursor& c, NDouble& value);
bool ReadDirect(jsonparse::Utf16Cursor& c, NInt& value);
bool ReadNameDirect(jsonparse::Utf16Cursor& c, std::span<const std::string_view> names, int& ordinal);
// A text that is no number is left to the tree, which traces it.
bool ReadNumberOrTextDirect(jsonparse::Utf16Cursor& c, double& value);
std::u16string_view Utf16(const QString& text);

template <Model M>
bool ReadModelDirect(jsonparse::Utf16Cursor& c, M& model);

template <Model M>
bool ReadDirect(jsonparse::Utf16Cursor& c, Owned<M>& value)
{
    if (c.AtNull()) {
        value.reset();
        return c.Null();
    }
    value = std::make_unique<M>();
    return ReadModelDirect(c, *value);
}

// A member type the straight reading knows (a model's own value types are left to the tree).
template <class T>
constexpr bool kDirectlyReadable = requires(jsonparse::Utf16Cursor& c, T& value) {
    { ReadDirect(c, value) } -> std::same_as<bool>;
};
template <class T>
constexpr bool kDirectlyReadable<std::vector<T>> = kDirectlyReadable<T>;

template <class T>
    requires kDirectlyReadable<T>
bool ReadDirect(jsonparse::Utf16Cursor& c, std::vector<T>& list)
{
    list.clear();
    if (c.AtNull())
        return c.Null();
    if (!c.OpenArray())
        return false;
    if (c.CloseAtOnce(u']'))
        return true;
    for (bool more = true; more;) {
        list.emplace_back();
        if (!ReadDirect(c, list.back()) || !c.AfterEntry(u']', more))
            return false;
    }
    return true;
}

// A value of its kind read as ReadDirect reads it; any other well-formed value passed over and
// kept as ReadLenient keeps it.
template <class T>
bool ReadLenientDirect(jsonparse::Utf16Cursor& c, const std::type_info& model, std::string_view key, Lenient<T>& field)
{
    const char16_t* const start = c.Position();
    T value{};
    if (ReadDirect(c, value)) {
        field = value;
        return true;
    }
    c.Rewind(start);
    std::u16string_view text;
    if (!c.Skip(text))
        return false;
    KeepUnread(field, model, key, UnreadText(text));
    return true;
}

template <class Owner, class Base, class Member>
bool ReadFieldDirect(jsonparse::Utf16Cursor& c, Owner& model, const JsonField<Base, Member>& field)
{
    if constexpr (kLenient<Member>)
        return ReadLenientDirect(c, typeid(Owner), field.key, model.*(field.member));
    else if constexpr (kDirectlyReadable<Member>)
        return ReadDirect(c, model.*(field.member));
    else
        return false;
}

template <class Owner, class Base, class Member>
bool ReadFieldDirect(jsonparse::Utf16Cursor& c, Owner& model, const NamedField<Base, Member>& field)
{
    Member& value = model.*(field.member);
    if (c.AtNull()) {
        value = Member{};
        return c.Null();
    }
    int ordinal = 0;
    if (!ReadNameDirect(c, field.names, ordinal))
        return false;
    value = static_cast<Member>(ordinal);
    return true;
}

template <class Owner, class Base>
bool ReadFieldDirect(jsonparse::Utf16Cursor& c, Owner& model, const NumberOrTextField<Base>& field)
{
    return ReadNumberOrTextDirect(c, model.*(field.member));
}

template <class Owner>
bool ReadFieldDirect(jsonparse::Utf16Cursor& c, Owner&, const EmptyTextField&)
{
    return c.Skip();
}

// Each key read once: a model declaring one key twice would read it into both members.
template <Model M>
constexpr bool DeclaresEachKeyOnce()
{
    return std::apply(
        [](const auto&... fields) {
            const std::array<std::string_view, sizeof...(fields)> keys{fields.key...};
            for (size_t i = 0; i < keys.size(); ++i)
                for (size_t j = i + 1; j < keys.size(); ++j)
                    if (keys[i] == keys[j])
                        return false;
            return true;
        },
        M::JsonFields());
}

template <Model M>
bool ReadModelDirect(jsonparse::Utf16Cursor& c, M& model)
{
    static_assert(DeclaresEachKeyOnce<M>() && DeclaresPlainKeys<M>());
    if (!c.OpenObject())
        return false;
    if (c.CloseAtOnce(u'}'))
        return true;
    static constexpr auto fields = M::JsonFields();
    constexpr size_t count = std::tuple_size_v<decltype(fields)>;
    static constexpr auto keys = std::apply([](const auto&... f) { return std::array<std::string_view, count>{f.key...}; }, fields);
    jsonparse::Utf16Key key;
    // The key of the field after the one just read is looked for first, where it lies: a text
    // written from a model holds its keys in field order, so most keys are matched at one
    // comparison, without being taken apart and compared with every key before theirs.
    size_t expected = 0;
    for (bool more = true; more;) {
        bool read = false;
        bool ok = true;
        // A field's value is read once its key matched: reading it may read keys of its own.
        const auto readField = [&](auto index) {
            constexpr size_t i = decltype(index)::value;
            read = true;
            expected = i + 1;
            ok = ReadFieldDirect(c, model, std::get<i>(fields));
        };
        size_t at = expected;
        if (expected >= count || !c.KeyIs(keys[expected])) {
            if (!c.Key(key))
                return false;
            at = size_t(std::find_if(keys.begin(), keys.end(), [&](std::string_view k) { return key.Is(k); }) - keys.begin());
        }
        if (at < count && !c.LeftOut(keys[at]))
            [&]<size_t... I>(std::index_sequence<I...>) {
                ((I == at ? (readField(std::integral_constant<size_t, I>{}), true) : false) || ...);
            }(std::make_index_sequence<count>{});
        if (!read)
            ok = c.Skip();
        if (!ok || !c.AfterEntry(u'}', more))
            return false;
    }
    return true;
}

}

// The model as compact JSON text in UTF-8, keys in field order; expectedBytes sizes the text's
// buffer at once (an earlier text of the model tells it).
template <Model M>
std::string ToJsonUtf8(const M& model, size_t expectedBytes = 0, NonFiniteNumbers nonFinite = NonFiniteNumbers::AsNull)
{
    JsonTextWriter w(nonFinite);
    w.Reserve(expectedBytes);
    detail::WriteModel(w, model);
    return w.TakeText();
}

// The model as compact JSON text, keys in field order.
template <Model M>
QString ToJson(const M& model, NonFiniteNumbers nonFinite = NonFiniteNumbers::AsNull)
{
    return detail::ToQString(ToJsonUtf8(model, 0, nonFinite));
}

// A new model read from JSON text; the empty text gives an empty model. Keys the model does not
// declare are ignored, declared keys the text lacks keep their zero values. Throws JsonModelError.
// Members named in leftOut may be left unread, at any depth (a well-formed text is read without
// them): for a caller that needs none of what they hold.
template <Model M>
std::unique_ptr<M> FromJson(const QString& text, jsonparse::LeftOutMembers leftOut = {})
{
    auto model = std::make_unique<M>();
    if (text.isEmpty())
        return model;
    const auto readDirect = [&](const QString& readable) {
        jsonparse::Utf16Cursor cursor(detail::Utf16(readable), jsonparse::kMaxNesting, leftOut);
        return detail::ReadModelDirect(cursor, *model) && cursor.AtEnd();
    };
    if (readDirect(text))
        return model;
    // A byte-order mark or a surrogate out of its pair: read as the library reads it (its UTF-8),
    // so that such a text too holds a number past the library's range.
    if (const auto readable = detail::AsLibraryReadsIt(text)) {
        model = std::make_unique<M>();
        if (readDirect(*readable))
            return model;
    }
    model = std::make_unique<M>();
    detail::ReadModel(detail::ParseObject(text, leftOut), *model);
    return model;
}

}
