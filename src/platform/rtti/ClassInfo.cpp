/*
 * Resolves names along a chain of class declarations and derives store names from the declared
 * ones. Seal maps each folded name to a position, and the Find methods fold the name they are
 * given in the same way and walk from the class to its parents, so the nearest class wins. A class
 * that was not sealed finds none of its own names. The pointers handed out lead into the member
 * and method vectors, which must therefore stay unchanged after sealing.
 */
#include "platform/rtti/ClassInfo.h"

namespace rtti {

QString AsciiLower(const QString& text)
{
    QString result = text;
    for (QChar& c : result)
        if (c.unicode() >= 'A' && c.unicode() <= 'Z')
            c = QChar(c.unicode() + ('a' - 'A'));
    return result;
}

QString AutomaticName(const QString& name)
{
    QString result;
    result.reserve(name.size() + 8);
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        const bool upperOrDigit = (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
        if (i > 0 && upperOrDigit) {
            const QChar prev = name[i - 1];
            // Only a small letter before it earns an underscore, so "S100_1" stays as it is and
            // "FileV2" becomes "FILE_V2".
            if (prev >= u'a' && prev <= u'z')
                result += u'_';
        }
        result += (c >= u'a' && c <= u'z') ? QChar(c.unicode() - ('a' - 'A')) : c;
    }
    return result;
}

QUuid ObjectId(const Object& object)
{
    const MemberInfo* id = object.GetClassInfo().IdMember();
    if (!id)
        return QUuid();
    const Value v = id->read(object);
    // An identity that holds anything but a QUuid counts as none.
    return std::holds_alternative<QUuid>(v) ? std::get<QUuid>(v) : QUuid();
}

QString MemberInfo::StoredName() const
{
    return fieldName.startsWith(u'F') ? fieldName.mid(1) : fieldName;
}

QString MemberInfo::ColumnName() const
{
    // "FAreaItem" without an explicit column gives "AreaItem" and then "AREA_ITEM".
    return column.isEmpty() ? AutomaticName(StoredName()) : column;
}

void ClassInfo::Seal()
{
    for (int i = 0; i < int(members.size()); ++i) {
        members[size_t(i)].owner = this;
        // Positions are stored instead of pointers. Names that differ only in ASCII case share a
        // key, and insert keeps the later one.
        m_fieldIndex.insert(AsciiLower(members[size_t(i)].fieldName), i);
        if (members[size_t(i)].HasProperty())
            m_propertyIndex.insert(AsciiLower(members[size_t(i)].propertyName), i);
    }
    for (int i = 0; i < int(methods.size()); ++i)
        m_methodIndex.insert(AsciiLower(methods[size_t(i)].name), i);
}

const MemberInfo* ClassInfo::FindField(const QString& name) const
{
    const QString key = AsciiLower(name);
    for (const ClassInfo* c = this; c; c = c->parent)
        if (auto it = c->m_fieldIndex.constFind(key); it != c->m_fieldIndex.constEnd())
            return &c->members[size_t(*it)];
    return nullptr;
}

const MemberInfo* ClassInfo::FindProperty(const QString& name) const
{
    const QString key = AsciiLower(name);
    for (const ClassInfo* c = this; c; c = c->parent)
        if (auto it = c->m_propertyIndex.constFind(key); it != c->m_propertyIndex.constEnd())
            return &c->members[size_t(*it)];
    return nullptr;
}

const MethodInfo* ClassInfo::FindMethod(const QString& name) const
{
    const QString key = AsciiLower(name);
    for (const ClassInfo* c = this; c; c = c->parent)
        if (auto it = c->m_methodIndex.constFind(key); it != c->m_methodIndex.constEnd())
            return &c->methods[size_t(*it)];
    return nullptr;
}

const MemberInfo* ClassInfo::IdMember() const
{
    for (const ClassInfo* c = this; c; c = c->parent)
        for (const MemberInfo& m : c->members)
            if (m.isId)
                return &m;
    return nullptr;
}

std::vector<const MemberInfo*> ClassInfo::AllMembers() const
{
    std::vector<const MemberInfo*> result;
    for (const ClassInfo* c = this; c; c = c->parent)
        for (const MemberInfo& m : c->members)
            result.push_back(&m);
    return result;
}

bool ClassInfo::InheritsFrom(const ClassInfo& other) const
{
    for (const ClassInfo* c = this; c; c = c->parent)
        if (c == &other)
            return true;
    return false;
}

QString ClassInfo::TypeName() const
{
    return name.startsWith(u'T') ? name.mid(1) : name;
}

QString ClassInfo::TableName() const
{
    // "TIBF_AreaItem" loses its "T" and becomes "IBF_AREA_ITEM".
    return table.isEmpty() ? AutomaticName(TypeName()) : table;
}

}
