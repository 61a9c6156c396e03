/*
 * Converts single model values to JSON and back, and settles what happens to a value of the wrong
 * kind. Reading has two routes: ReadValue takes a value from a parsed tree and throws
 * JsonModelError, while ReadDirect takes it straight from the UTF-16 text and answers false. Both
 * must accept the same values, and both read null as the empty value of a plain kind, so a change
 * to one route belongs in the other too. Values that cannot be read are reported once per file
 * through a log shared by all threads, unless the current thread reads strictly.
 */
#include "model/json/JsonModel.h"

#include "model/json/JsonParse.h"
#include "model/json/StrictReading.h"
#include "model/json/JsonUtf16Parse.h"
#include "platform/core/NumberFormat.h"
#include "platform/core/Trace.h"

#include <QDate>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTime>

#include <algorithm>
#include <mutex>
#include <cmath>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <typeindex>
#include <typeinfo>

namespace jsonmodel::detail {

namespace {


// Being [[noreturn]] lets a function such as ReadName end in this call without a return value.
[[noreturn]] void Fail(const std::string& what)
{
    throw JsonModelError(what);
}

// The date-time as written, "yyyy-mm-ddThh:nn:ss.zzzZ": the stored clock value with a "Z",
// never converted between zones (the day-count value has no zone of its own).
std::string DateTimeText(TDateTime value)
{
    return (value.Date().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('T')
            + value.Time().toString(QStringLiteral("HH:mm:ss.zzz")) + QLatin1Char('Z')).toStdString();
}

// Reads the ISO 8601 forms a date-time arrives in; any zone designator is passed over, so the
// clock value is taken as written. None for a text in no such form.
std::optional<TDateTime> TryDateTimeFromText(const QString& text)
{
    // Groups 1 to 3 are the date, 4 to 6 the time and 7 the fraction. Time, seconds and fraction
    // may each be missing, and a zone may follow even a bare date.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2})(?:\.(\d{1,9}))?)?)?(?:Z|[+-]\d{2}(?::?\d{2})?)?$)"));
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // A group that did not take part gives an empty text, which toInt() turns into 0, so
    // "2024-03-05" becomes midnight of that day.
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    // Brings the fraction to exactly three digits of milliseconds: "5" becomes "500", "1234567" is
    // cut to "123" without rounding, and no fraction gives "000".
    const QString fraction = match.captured(7).left(3).leftJustified(3, QLatin1Char('0'));
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt(),
                     fraction.toInt());
    // The pattern checks digits only; 2024-02-30 or 25:00 matches it and is turned away here.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    // UTC has no daylight-saving jumps, so each valid clock time exists in it; local time could
    // shift one that falls in the skipped hour.
    return TDateTime::FromQDateTime(QDateTime(date, time, Qt::UTC));
}

TDateTime DateTimeFromText(const QString& text)
{
    const auto value = TryDateTimeFromText(text);
    if (!value)
        Fail("not a date-time: " + text.toStdString());
    return *value;
}

// A number the tree would take as a 32-bit whole number.
bool WholeNumber(double number)
{
    // 3.0 passes and 3.5 does not. NaN fails the first comparison and infinity the range, so a
    // caller may cast to qint32 after this test without overflow.
    return number == std::trunc(number) && number >= std::numeric_limits<qint32>::min()
           && number <= std::numeric_limits<qint32>::max();
}

}

void ExpectKind(const nlohmann::json& j, nlohmann::json::value_t kind, std::string_view what)
{
    // Compares the exact kind. The library keeps signed, unsigned and floating numbers as three
    // kinds, which is why the number readers test is_number() instead.
    if (j.type() != kind)
        Fail("expected " + std::string(what) + ", found " + j.type_name());
}

void WriteValue(JsonTextWriter& w, const QString& value)
{
    w.String(value);
}

void WriteValue(JsonTextWriter& w, qint32 value)
{
    w.Integer(value);
}

void WriteValue(JsonTextWriter& w, double value)
{
    w.Number(value);
}

void WriteValue(JsonTextWriter& w, bool value)
{
    w.Bool(value);
}

void WriteValue(JsonTextWriter& w, TDateTime value)
{
    // A date-time is written as text even when it is the default value; null is accepted in
    // reading but not produced here.
    w.String(DateTimeText(value));
}

void WriteValue(JsonTextWriter& w, const NDouble& value)
{
    // No value becomes null rather than 0, so reading it back keeps the two apart.
    if (value.HasValue())
        w.Number(value.Value());
    else
        w.Null();
}

void WriteValue(JsonTextWriter& w, const NInt& value)
{
    if (value.HasValue())
        w.Integer(value.Value());
    else
        w.Null();
}

void ReadValue(const nlohmann::json& j, NDouble& value)
{
    // Cleared before anything can throw, so after a failed read the old value is gone and none is
    // held.
    value.Clear();
    if (j.is_null())
        return;
    double number = 0;
    ReadValue(j, number);
    value = number;
}

void ReadValue(const nlohmann::json& j, NInt& value)
{
    value.Clear();
    if (j.is_null())
        return;
    // Null has been dealt with above, so the plain reader's rule of null as 0 cannot turn a
    // missing value into 0.
    qint32 number = 0;
    ReadValue(j, number);
    value = number;
}

// The TryReadValue forms accept what the matching ReadValue accepts, but answer false instead of
// throwing and then leave `value` as it was.
bool TryReadValue(const nlohmann::json& j, double& value)
{
    if (!j.is_null() && !j.is_number())
        return false;
    value = j.is_null() ? 0 : j.get<double>();
    return true;
}

bool TryReadValue(const nlohmann::json& j, qint32& value)
{
    if (j.is_null()) {
        value = 0;
        return true;
    }
    // The kind is tested first because get<double>() throws on a text or an object. A number
    // written as 3.0 or 1e3 still counts as whole.
    if (!j.is_number() || !WholeNumber(j.get<double>()))
        return false;
    value = qint32(j.get<double>());
    return true;
}

bool TryReadValue(const nlohmann::json& j, bool& value)
{
    if (!j.is_null() && !j.is_boolean())
        return false;
    value = !j.is_null() && j.get<bool>();
    return true;
}


namespace {

// A number written as a text: the text without surrounding spaces, finite; none otherwise.
std::optional<double> NumberInText(const QString& text)
{
    // Parsing alone is not enough: should the parser take a text for infinity or NaN, it still
    // counts as no number.
    double number = 0;
    if (numfmt::ParseDouble(text.trimmed(), number) && std::isfinite(number))
        return number;
    return std::nullopt;
}

// The ordinal of a value name, or names.size() for a name not among them.
size_t OrdinalOfName(std::span<const std::string_view> names, std::string_view name)
{
    // The search is exact, including letter case; a miss leaves find() at the end, whose distance
    // from the start is names.size().
    return size_t(std::find(names.begin(), names.end(), name) - names.begin());
}

}

double ReadNumberOrText(const nlohmann::json& j, std::string_view key)
{
    // Anything but a text follows the plain rules: null gives 0, and true or an array throws.
    if (!j.is_string()) {
        double number = 0;
        ReadValue(j, number);
        return number;
    }
    const QString text = ToQString(j.get_ref<const std::string&>()).trimmed();
    if (const std::optional<double> number = NumberInText(text))
        return *number;
    // A text that is no number does not stop the reading: "n/a" leaves a trace line and gives 0,
    // while " 12 " gives 12.
    trace::Write(QStringLiteral("Not a number in \"") + QString::fromUtf8(key.data(), qsizetype(key.size()))
                 + QStringLiteral("\", taken as 0: ") + text);
    return 0;
}

void WriteName(JsonTextWriter& w, std::span<const std::string_view> names, int ordinal, std::string_view key)
{
    // Throws std::out_of_range, not JsonModelError, so a handler for unreadable JSON does not
    // catch it. With 12 names, 11 is the last ordinal accepted.
    if (ordinal < 0 || size_t(ordinal) >= names.size())
        throw std::out_of_range("no value name for ordinal " + std::to_string(ordinal) + " of \"" + std::string(key) + "\"");
    w.String(names[size_t(ordinal)]);
}

void ReadValue(const nlohmann::json& j, QString& value)
{
    if (j.is_null()) {
        value.clear();
        return;
    }
    ExpectKind(j, nlohmann::json::value_t::string, "a string");
    value = ToQString(j.get_ref<const std::string&>());
}

void ReadValue(const nlohmann::json& j, qint32& value)
{
    if (j.is_null()) {
        value = 0;
        return;
    }
    if (!j.is_number())
        Fail(std::string("expected a whole number, found ") + j.type_name());
    const double number = j.get<double>();
    if (!WholeNumber(number))
        Fail("not a 32-bit whole number: " + j.dump());
    value = qint32(number);
}

void ReadValue(const nlohmann::json& j, double& value)
{
    if (j.is_null()) {
        value = 0;
        return;
    }
    if (!j.is_number())
        Fail(std::string("expected a number, found ") + j.type_name());
    value = j.get<double>();
}

void ReadValue(const nlohmann::json& j, bool& value)
{
    if (j.is_null()) {
        value = false;
        return;
    }
    ExpectKind(j, nlohmann::json::value_t::boolean, "true or false");
    value = j.get<bool>();
}

void ReadValue(const nlohmann::json& j, TDateTime& value)
{
    if (j.is_null()) {
        value = TDateTime{};
        return;
    }
    ExpectKind(j, nlohmann::json::value_t::string, "a date-time text");
    const QString text = ToQString(j.get_ref<const std::string&>());
    // An empty text means no date, just as null does; any other text must be a date-time or the
    // read throws.
    value = text.isEmpty() ? TDateTime{} : DateTimeFromText(text);
}

int ReadName(const nlohmann::json& j, std::span<const std::string_view> names, std::string_view key)
{
    // Null is refused here, unlike in the plain readers: a name has no empty value to fall back
    // on.
    ExpectKind(j, nlohmann::json::value_t::string, "a value name");
    const std::string& name = j.get_ref<const std::string&>();
    if (const size_t ordinal = OrdinalOfName(names, name); ordinal < names.size())
        return int(ordinal);
    Fail("unknown value \"" + name + "\" of \"" + std::string(key) + "\"");
}

nlohmann::json ParseObject(const QString& text, jsonparse::LeftOutMembers leftOut)
{
    nlohmann::json j;
    try {
        // Models nest (an expression's operand holds an expression): reading recurses with the text.
        // Read where the text lies: its UTF-8 copy would take up to three bytes a letter beside it.
        // A broken surrogate pair goes through the conversion, which replaces it; the quick reader
        // leaves such a text to that.
        const std::u16string_view utf16 = Utf16(text);
        // The quick reader gives no reason when it declines a text. The full parser then reads it
        // again and either succeeds or throws with the message. `leftOut` is passed to the quick
        // reader alone.
        if (auto quick = jsonparse::TryParseWellFormed(utf16, jsonparse::kMaxNesting, leftOut)) {
            j = std::move(*quick);
        } else if (QStringView(text).isValidUtf16()) {
            j = jsonparse::Parse<nlohmann::json>(utf16);
        } else {
            // The parser gets only a view of these bytes, so they need a variable that outlives
            // the call.
            const QByteArray utf8 = text.toUtf8();
            j = jsonparse::Parse<nlohmann::json>(std::string_view(utf8.constData(), size_t(utf8.size())));
        }
    } catch (const nlohmann::json::exception& e) {
        // Library errors are turned into JsonModelError, so callers have one kind to catch for
        // text that is not JSON.
        Fail(std::string("not JSON: ") + e.what());
    } catch (const jsonparse::NestingTooDeep& e) {
        Fail(e.what());
    }
    // Texts such as "[1]" or "null" are valid JSON and get this far, but are no model.
    ExpectKind(j, nlohmann::json::value_t::object, "a JSON object");
    return j;
}

// In the ReadDirect forms false means that the value at the cursor does not fit the wanted kind;
// nothing is logged or thrown here.
bool ReadDirect(jsonparse::Utf16Cursor& c, QString& value)
{
    if (c.AtNull()) {
        value.clear();
        return c.Null();
    }
    return c.String(value);
}

bool ReadDirect(jsonparse::Utf16Cursor& c, double& value)
{
    if (c.AtNull()) {
        value = 0;
        return c.Null();
    }
    jsonparse::JsonNumber number;
    if (!c.Number(number))
        return false;
    value = number.AsDouble();
    return true;
}

bool ReadDirect(jsonparse::Utf16Cursor& c, qint32& value)
{
    // Read as a double first, so 1e3 is accepted as 1000 and null as 0; 2.5 or 2147483648 gives
    // false and leaves `value` alone.
    double number = 0;
    if (!ReadDirect(c, number) || !WholeNumber(number))
        return false;
    value = qint32(number);
    return true;
}

bool ReadDirect(jsonparse::Utf16Cursor& c, bool& value)
{
    if (c.AtNull()) {
        value = false;
        return c.Null();
    }
    return c.Bool(value);
}

bool ReadDirect(jsonparse::Utf16Cursor& c, TDateTime& value)
{
    if (c.AtNull()) {
        value = TDateTime{};
        return c.Null();
    }
    QString text;
    if (!c.String(text))
        return false;
    if (text.isEmpty()) {
        value = TDateTime{};
        return true;
    }
    // Uses the form that does not throw, so a text that is no date-time gives false here where the
    // tree route throws.
    const auto read = TryDateTimeFromText(text);
    if (read)
        value = *read;
    return read.has_value();
}

// A nullable number: null, or the number as its plain kind reads it.
template <class T>
bool ReadNullableDirect(jsonparse::Utf16Cursor& c, Nullable<T>& value)
{
    // Cleared first, so null and a failed read both leave no value. The null test must come before
    // ReadDirect, which would read null as 0.
    value.Clear();
    if (c.AtNull())
        return c.Null();
    T number{};
    if (!ReadDirect(c, number))
        return false;
    value = number;
    return true;
}

bool ReadDirect(jsonparse::Utf16Cursor& c, NDouble& value) { return ReadNullableDirect(c, value); }

bool ReadDirect(jsonparse::Utf16Cursor& c, NInt& value) { return ReadNullableDirect(c, value); }

bool ReadNameDirect(jsonparse::Utf16Cursor& c, std::span<const std::string_view> names, int& ordinal)
{
    std::string name;
    if (!c.String(name))
        return false;
    const size_t found = OrdinalOfName(names, name);
    // Set even for an unknown name, to names.size(), which is no valid ordinal: use it only when
    // the result is true.
    ordinal = int(found);
    return found < names.size();
}

bool ReadNumberOrTextDirect(jsonparse::Utf16Cursor& c, double& value)
{
    if (!c.AtString())
        return ReadDirect(c, value);
    QString text;
    if (!c.String(text))
        return false;
    // Unlike ReadNumberOrText, a text such as "n/a" gives false and no trace line instead of 0.
    const std::optional<double> number = NumberInText(text);
    if (number)
        value = *number;
    return number.has_value();
}

std::u16string_view Utf16(const QString& text)
{
    // The view shares the string's own memory, so it holds only while `text` lives and stays
    // unchanged.
    return std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size()));
}

QString ToQString(const std::string& utf8)
{
    // A text that starts with U+FEFF keeps it: the plain conversion takes it for a byte-order mark.
    if (utf8.starts_with("\xEF\xBB\xBF")) {
        // With this flag the bytes EF BB BF 41 give two characters, U+FEFF and "A". decode()
        // returns an object that still refers to the decoder; it becomes a QString in the return
        // statement, while the decoder is alive.
        QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
        return decoder.decode(QByteArrayView(utf8.data(), qsizetype(utf8.size())));
    }
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

namespace {

// The file being read and the fields (of which model, under which key) logged for it.
struct UnreadLog {
    // Guards both members below; take it before reading or changing either.
    std::mutex lock;
    QString file;
    std::set<std::pair<std::type_index, std::string>> logged;
};

UnreadLog& TheUnreadLog()
{
    // One log for the whole program, so the file name set by one thread also appears in lines
    // logged by another.
    static UnreadLog log;
    return log;
}

}

namespace {

// One flag per thread, so a strict reading does not make readings on other threads throw.
thread_local bool strictReading = false;

}

void LogUnread(const std::type_info& model, std::string_view key, const std::string& json)
{
    // A strict reading keeps nothing it cannot read.
    if (strictReading)
        Fail("a value of the wrong kind for \"" + std::string(key) + "\": " + json);
    // Filled under the lock but written after its release, so other threads do not wait for the
    // trace.
    QString line;
    {
        UnreadLog& log = TheUnreadLog();
        const std::lock_guard guard(log.lock);
        // emplace() reports true only for a model and key not yet logged for this file; a repeat
        // leaves `line` empty and nothing is written.
        if (log.logged.emplace(std::type_index(model), std::string(key)).second) {
            constexpr qsizetype kShown = 80;
            QString shown = QString::fromUtf8(json.data(), qsizetype(json.size()));
            if (shown.size() > kShown)
                shown = shown.left(kShown) + QStringLiteral("...");
            // Both texts go in with one arg() call: with two calls, a "%2" inside the shown value
            // would be replaced as well.
            line = (log.file.isEmpty() ? QString() : QStringLiteral("File %1: ").arg(log.file))
                   + QStringLiteral("the value %1 of \"%2\" cannot be read; it counts as absent and is written back as it came")
                         .arg(shown, QString::fromUtf8(key.data(), qsizetype(key.size())));
        }
    }
    if (!line.isEmpty())
        trace::Write(line);
}

// A readable value loses its spacing, so { "a": 1 } becomes {"a":1}. The replace handler keeps
// dump() from throwing on invalid UTF-8.
std::string UnreadText(std::u16string_view text)
{
    // Compact as the library writes it, as the tree's reading keeps it; a value holding a number the
    // library cannot hold stays as it stands.
    if (const auto tree = jsonparse::TryParseWellFormed(text, jsonparse::kMaxNesting))
        return tree->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // Borrows the characters without copying them, which is enough because toStdString() makes its
    // own copy before `text` can go away.
    const QString verbatim = QString::fromRawData(reinterpret_cast<const QChar*>(text.data()), qsizetype(text.size()));
    return verbatim.toStdString();
}

std::optional<QString> AsLibraryReadsIt(const QString& text)
{
    // None means the text already is what the library would read, so the usual case costs no
    // conversion or copy.
    if (!text.startsWith(QChar(0xFEFF)) && QStringView(text).isValidUtf16())
        return std::nullopt;
    // The plain conversion drops a leading byte-order mark as the library's reader passes over it.
    return QString::fromUtf8(text.toUtf8());
}

}

namespace jsonmodel {

// Remembers the flag it found, so readings can nest: when an inner one ends, the outer one is
// still strict. It must end on the thread where it began, since the flag belongs to that thread.
StrictReading::StrictReading() : m_wasStrict(detail::strictReading)
{
    detail::strictReading = true;
}

StrictReading::~StrictReading()
{
    detail::strictReading = m_wasStrict;
}

void ReadingFile(const QString& name)
{
    auto& log = detail::TheUnreadLog();
    const std::lock_guard guard(log.lock);
    // Naming the same file again keeps what was logged, so its fields are not reported twice.
    // Changing the name empties the set, so going from A to B and back to A reports A's fields
    // anew.
    if (log.file == name)
        return;
    log.file = name;
    log.logged.clear();
}

}
