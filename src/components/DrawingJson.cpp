/*
 * Turns a drawings document into JSON text and back. Writing walks the document top down into a
 * streaming writer, while reading checks the nesting, parses the whole text into a tree and
 * converts it with one checked reader per value kind. Both directions share the key spellings and
 * the type name table, so a change on one side needs its counterpart on the other. Missing members
 * keep the defaults of their fields, whereas a present member of the wrong kind makes the read
 * throw DrawingJsonError; an unusable colour number is the exception and becomes 0.
 */
#include "components/DrawingJson.h"

#include "model/json/JsonTextWriter.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace {

using jsonmodel::JsonTextWriter;
using Json = nlohmann::ordered_json;

// The position in this table is the numeric value of TPathDataEntryType: the writer indexes by it
// and ReadEntryType casts the index back. Entries must stay in the order of the enum.
constexpr const char* kEntryTypeNames[] = {"path", "line", "rect", "ellipse", "text"};

// The deepest the document's own structure goes is 7 (a rectangle's corner point inside an element
// inside a drawing); anything nested much deeper is not a drawings document.
constexpr int kMaxNesting = 16;

// ---- writing

void WriteNumber(JsonTextWriter& w, float value) { w.Number(double(value)); }

// The coordinates appear twice, as a nested pair and then singly: the point 3, 4 becomes
// [[3,4],3,4]. ReadPoint requires this shape.
void WritePoint(JsonTextWriter& w, TPointF p)
{
    w.BeginArray();
    w.BeginArray();
    WriteNumber(w, p.x);
    WriteNumber(w, p.y);
    w.EndArray();
    WriteNumber(w, p.x);
    WriteNumber(w, p.y);
    w.EndArray();
}

void WriteSize(JsonTextWriter& w, TSizeF s)
{
    w.BeginArray();
    WriteNumber(w, s.width);
    WriteNumber(w, s.height);
    w.EndArray();
}

// Six elements, the four edges and then two corner points. Left 1, top 2, right 5, bottom 6 gives
// [1,2,5,6,[[1,2],1,2],[[5,6],5,6]].
void WriteRect(JsonTextWriter& w, const TRectF& r)
{
    w.BeginArray();
    WriteNumber(w, r.left);
    WriteNumber(w, r.top);
    WriteNumber(w, r.right);
    WriteNumber(w, r.bottom);
    WritePoint(w, r.TopLeft());
    WritePoint(w, r.BottomRight());
    w.EndArray();
}

// The cast keeps the bits and changes only the sign, so 0xFFFFFFFF is written as -1. ReadColor
// accepts just this signed range.
void WriteColor(JsonTextWriter& w, TAlphaColor color) { w.Integer(qint32(color)); }

// Keys are matched case-sensitively on reading, so their capitals have to stay exactly as in
// ReadElement, even where the field name differs.
void WriteElement(JsonTextWriter& w, const TPathDataDTO& e)
{
    w.BeginObject();
    w.Key("pathType");
    w.String(std::string_view(kEntryTypeNames[int(e.pathType)]));
    w.Key("pathData");
    w.String(e.pathData);
    w.Key("foreGroundColor");
    WriteColor(w, e.foreGroundColor);
    w.Key("backGroundColor");
    WriteColor(w, e.BackGroundColor);
    w.Key("lineThickness");
    WriteNumber(w, e.LineThickness);
    w.Key("noFill");
    w.Bool(e.NoFill);
    w.Key("boundingRectangle");
    WriteRect(w, e.BoundingRectangle);
    w.EndObject();
}

void WriteLink(JsonTextWriter& w, const TLinkAreaDTO& link)
{
    w.BeginObject();
    w.Key("areaCompareID");
    w.String(link.areaCompareID);
    w.Key("name");
    w.String(link.name);
    w.Key("position");
    WritePoint(w, link.position);
    w.Key("scale");
    WriteSize(w, link.scale);
    w.EndObject();
}

void WriteDrawing(JsonTextWriter& w, const TDrawingDTO& d)
{
    w.BeginObject();
    w.Key("title");
    w.String(d.title);
    w.Key("id");
    w.String(d.id);
    w.Key("data");
    w.BeginArray();
    for (const TPathDataDTO& e : d.data)
        WriteElement(w, e);
    w.EndArray();
    w.Key("areaLinks");
    w.BeginArray();
    for (const TLinkAreaDTO& link : d.areaLinks)
        WriteLink(w, link);
    w.EndArray();
    w.Key("targetSize");
    WriteSize(w, d.targetSize);
    w.EndObject();
}

// ---- reading

[[noreturn]] void Fail(const std::string& what)
{
    throw DrawingJsonError("The drawings text is not valid: " + what);
}

// True when no bracket nesting of the text (outside strings) goes deeper than the limit.
bool NestingWithin(const std::string& text, int limit)
{
    // Works on the raw text before a tree is built. With a limit of 16, sixteen open brackets pass
    // and the seventeenth ends the scan. Whether brackets match in kind is left to the parser.
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skipping the escaped character keeps an escaped quote from ending the string;
            // otherwise brackets in the rest of a title would be counted as structure.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit)
                return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

// Null means that the key is absent. A key with the value null is still found, and the typed
// readers then refuse it.
const Json* Member(const Json& object, const char* key)
{
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

QString ReadString(const Json& value, const char* what)
{
    if (!value.is_string())
        Fail(std::string(what) + " is not a text.");
    return QString::fromStdString(value.get_ref<const std::string&>());
}

float ReadNumber(const Json& value, const char* what)
{
    if (!value.is_number())
        Fail(std::string(what) + " is not a number.");
    const double number = value.get<double>();
    // Narrowed before the check, so a number that fits a double but not a float, such as 1e39, is
    // refused instead of becoming infinite.
    const float single = float(number);
    if (!std::isfinite(single))
        Fail(std::string(what) + " is out of range.");
    return single;
}

TAlphaColor ReadColor(const Json& value, const char* what)
{
    if (!value.is_number())
        Fail(std::string(what) + " is not a number.");
    // Colours are the signed 32-bit integer of their bits; anything else is no colour at all.
    if (value.is_number_integer()) {
        // Unsigned values beyond the signed 64-bit range are capped first. Converted directly,
        // 18446744073709551615 would wrap to -1 and pass as a colour; capped, it fails the range
        // test and gives 0. The same holds for 4294967295, which is above the signed 32-bit
        // maximum.
        const qint64 number = value.is_number_unsigned() && value.get<quint64>() > quint64(std::numeric_limits<qint64>::max())
            ? std::numeric_limits<qint64>::max()
            : value.get<qint64>();
        if (number >= std::numeric_limits<qint32>::min() && number <= std::numeric_limits<qint32>::max())
            return TAlphaColor(qint32(number));
    }
    return 0;
}

bool ReadBool(const Json& value, const char* what)
{
    if (!value.is_boolean())
        Fail(std::string(what) + " is not true or false.");
    return value.get<bool>();
}

// Only a lower bound is checked, so surplus elements are ignored. The minimum must cover each
// index the caller uses afterwards.
const Json& ReadArray(const Json& value, size_t minimum, const char* what)
{
    if (!value.is_array())
        Fail(std::string(what) + " is not an array.");
    if (value.size() < minimum)
        Fail(std::string(what) + " has too few elements.");
    return value;
}

// A point's array fills x and y twice: from its first element and again from elements 2 and 3.
TPointF ReadPoint(const Json& value, const char* what)
{
    const Json& a = ReadArray(value, 3, what);
    const Json& pair = ReadArray(a[0], 2, what);
    TPointF p{ReadNumber(pair[0], what), ReadNumber(pair[1], what)};
    // The single numbers win: [[1,2],3,4] reads as 3, 4. The nested pair must still hold two valid
    // numbers, or the read fails before this line.
    p.x = ReadNumber(a[1], what);
    p.y = ReadNumber(a[2], what);
    return p;
}

TSizeF ReadSize(const Json& value, const char* what)
{
    const Json& a = ReadArray(value, 2, what);
    return {ReadNumber(a[0], what), ReadNumber(a[1], what)};
}

// A rectangle's corners are its fields' storage too: elements 5 and 6 overwrite elements 1 to 4.
TRectF ReadRect(const Json& value, const char* what)
{
    // The four edges are checked but do not survive: [0,0,9,9,[[1,2],1,2],[[5,6],5,6]] gives left
    // 1, top 2, right 5, bottom 6.
    const Json& a = ReadArray(value, 6, what);
    TRectF r{ReadNumber(a[0], what), ReadNumber(a[1], what), ReadNumber(a[2], what), ReadNumber(a[3], what)};
    const TPointF topLeft = ReadPoint(a[4], what);
    const TPointF bottomRight = ReadPoint(a[5], what);
    r.left = topLeft.x;
    r.top = topLeft.y;
    r.right = bottomRight.x;
    r.bottom = bottomRight.y;
    return r;
}

const Json& ReadObject(const Json& value, const char* what)
{
    if (!value.is_object())
        Fail(std::string(what) + " is not an object.");
    return value;
}

// The match is exact and case-sensitive. An unknown name fails the whole document rather than
// falling back to a default type.
TPathDataEntryType ReadEntryType(const Json& value)
{
    const QString name = ReadString(value, "pathType");
    for (int i = 0; i < int(std::size(kEntryTypeNames)); ++i)
        if (name == QLatin1String(kEntryTypeNames[i]))
            return TPathDataEntryType(i);
    Fail("pathType \"" + name.toStdString() + "\" is not a known element type.");
}

TPathDataDTO ReadElement(const Json& value)
{
    const Json& o = ReadObject(value, "A drawing element");
    TPathDataDTO e;
    if (const Json* m = Member(o, "pathType")) e.pathType = ReadEntryType(*m);
    if (const Json* m = Member(o, "pathData")) e.pathData = ReadString(*m, "pathData");
    if (const Json* m = Member(o, "foreGroundColor")) e.foreGroundColor = ReadColor(*m, "foreGroundColor");
    if (const Json* m = Member(o, "backGroundColor")) e.BackGroundColor = ReadColor(*m, "backGroundColor");
    if (const Json* m = Member(o, "lineThickness")) e.LineThickness = ReadNumber(*m, "lineThickness");
    if (const Json* m = Member(o, "noFill")) e.NoFill = ReadBool(*m, "noFill");
    if (const Json* m = Member(o, "boundingRectangle")) e.BoundingRectangle = ReadRect(*m, "boundingRectangle");
    return e;
}

TLinkAreaDTO ReadLink(const Json& value)
{
    const Json& o = ReadObject(value, "An area link");
    TLinkAreaDTO link;
    if (const Json* m = Member(o, "areaCompareID")) link.areaCompareID = ReadString(*m, "areaCompareID");
    if (const Json* m = Member(o, "name")) link.name = ReadString(*m, "name");
    if (const Json* m = Member(o, "position")) link.position = ReadPoint(*m, "position");
    if (const Json* m = Member(o, "scale")) link.scale = ReadSize(*m, "scale");
    return link;
}

// Elements and links are appended in text order, and a single invalid one throws, so no drawing is
// ever returned in part.
TDrawingDTO ReadDrawing(const Json& value)
{
    const Json& o = ReadObject(value, "A drawing");
    TDrawingDTO d;
    if (const Json* m = Member(o, "title")) d.title = ReadString(*m, "title");
    if (const Json* m = Member(o, "id")) d.id = ReadString(*m, "id");
    if (const Json* m = Member(o, "data"))
        for (const Json& e : ReadArray(*m, 0, "data"))
            d.data.push_back(ReadElement(e));
    if (const Json* m = Member(o, "areaLinks"))
        for (const Json& link : ReadArray(*m, 0, "areaLinks"))
            d.areaLinks.push_back(ReadLink(link));
    if (const Json* m = Member(o, "targetSize")) d.targetSize = ReadSize(*m, "targetSize");
    return d;
}

}

namespace drawingjson {

// fromLatin1 turns each byte into one character, so it relies on the writer escaping everything
// outside ASCII; with another escape mode this conversion would have to change too.
QString Write(const TDrawingDTOs& document)
{
    JsonTextWriter w(jsonmodel::NonFiniteNumbers::AsNull, jsonmodel::StringEscapes::ControlsAndNonAscii);
    w.BeginObject();
    w.Key("drawings");
    w.BeginArray();
    for (const TDrawingDTO& d : document.drawings)
        WriteDrawing(w, d);
    w.EndArray();
    w.EndObject();
    return QString::fromLatin1(w.Text().data(), qsizetype(w.Text().size()));
}

// Null stands for no document at all, from blank text or the word null. An object without
// "drawings" gives an empty document instead, so callers have to tell the two apart.
std::unique_ptr<TDrawingDTOs> Read(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed == QLatin1String("null"))
        return nullptr;
    const std::string utf8 = trimmed.toStdString();
    if (!NestingWithin(utf8, kMaxNesting))
        Fail("it is nested too deeply.");
    // With exceptions switched off, a syntax error yields a discarded value, which the next check
    // turns into the same DrawingJsonError as other failures.
    Json root = Json::parse(utf8, nullptr, false);
    if (root.is_discarded())
        Fail("it is not JSON.");
    ReadObject(root, "The document");
    auto document = std::make_unique<TDrawingDTOs>();
    if (const Json* m = Member(root, "drawings"))
        for (const Json& d : ReadArray(*m, 0, "drawings"))
            document->drawings.push_back(ReadDrawing(d));
    return document;
}

}
