#include "screens/inventory/ItemDistinctions.h"

#include "model/AreaItem.h"
#include "model/BOAttributes.h"
#include "model/ClassMappingHelpers.h"
#include "model/MD5HashHelpers.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <limits>

namespace {

// How one item's class shows its properties: the name and place the class mapping gives each.
class ShownNames {
public:
    explicit ShownNames(const TIBF_AreaItem& item)
    {
        const TAreaItemClassMappingAccessor mapping(&item);
        for (int i = 0; i < mapping.PropertyCount(); ++i)
            if (const auto accessor = mapping.GetPropertyAccessor(i); accessor && !byProperty.contains(accessor->RTTIProperty().propertyName))
                byProperty.insert(accessor->RTTIProperty().propertyName, {accessor->Name(), i});
    }
    // The mapping's name, else the property's caption, else its own name.
    QString NameOf(const rtti::MemberInfo& property) const
    {
        if (const auto found = byProperty.constFind(property.propertyName); found != byProperty.constEnd())
            return found->name;
        if (const auto* caption = property.FindAttribute<DisplayNameAttribute>(); caption && !caption->name.isEmpty())
            return caption->name;
        return property.propertyName;
    }
    // Where the item's editor shows it; properties the mapping leaves out come last.
    int PlaceOf(const rtti::MemberInfo& property) const
    {
        const auto found = byProperty.constFind(property.propertyName);
        return found == byProperty.constEnd() ? std::numeric_limits<int>::max() : found->place;
    }

private:
    struct Shown {
        QString name;
        int place = 0;
    };
    QHash<QString, Shown> byProperty;
};

// The value as the user knows it: the text the identity hash takes of it, Booleans as words, and
// no value said in words.
QString ShownValue(const rtti::MemberInfo& property, const rtti::Value& value)
{
    if (property.kind == rtti::Kind::Boolean && !rtti::IsNull(value))
        return std::get<bool>(value) ? QStringLiteral("Yes") : QStringLiteral("No");
    const QString text = MD5HashHelpers::HashValueToString(property, value);
    return text.isEmpty() ? QStringLiteral("not set") : text;
}

// The texts of the items standing for the hashes under one name: each item's own values of the
// identity properties that are not the same in all of them.
std::vector<QString> DistinctionsAmong(const std::vector<const TIBF_AreaItem*>& items)
{
    struct Differing {
        QString property;
        int place = 0;
    };
    const ShownNames firstNames(*items.front());
    std::vector<Differing> differing;
    // The items are nearly always of one class: each class's properties are gathered once.
    std::vector<const rtti::ClassInfo*> classes;
    for (const TIBF_AreaItem* item : items)
        if (std::find(classes.begin(), classes.end(), &item->GetClassInfo()) == classes.end())
            classes.push_back(&item->GetClassInfo());
    QSet<QString> seen;
    for (const rtti::ClassInfo* type : classes)
        for (const rtti::MemberInfo* property : MD5HashHelpers::HashedProperties(*type)) {
            if (seen.contains(property->propertyName))
                continue;
            seen.insert(property->propertyName);
            QString first;
            bool differs = false;
            for (size_t i = 0; i < items.size() && !differs; ++i) {
                const rtti::MemberInfo* own = items[i]->GetClassInfo().FindProperty(property->propertyName);
                const QString text = own ? MD5HashHelpers::HashValueToString(*own, own->read(*items[i])) : QString();
                if (i == 0)
                    first = text;
                else
                    differs = text != first;
            }
            if (differs)
                differing.push_back({property->propertyName, firstNames.PlaceOf(*property)});
        }
    std::stable_sort(differing.begin(), differing.end(), [](const Differing& a, const Differing& b) { return a.place < b.place; });

    std::vector<QString> texts;
    for (const TIBF_AreaItem* item : items) {
        const ShownNames names(*item);
        QStringList parts;
        for (const Differing& each : differing)
            if (const rtti::MemberInfo* property = item->GetClassInfo().FindProperty(each.property))
                parts << names.NameOf(*property) + QStringLiteral(": ") + ShownValue(*property, property->read(*item));
        texts.push_back(parts.join(QStringLiteral("; ")));
    }
    return texts;
}

}

std::vector<QString> ItemDistinctions(const std::vector<TItemRowIdentity>& rows)
{
    std::vector<QString> texts(rows.size());
    // The rows under each name, in first-seen order.
    QHash<QString, std::vector<size_t>> rowsOfName;
    std::vector<QString> names;
    for (size_t i = 0; i < rows.size(); ++i) {
        auto& under = rowsOfName[rows[i].name];
        if (under.empty())
            names.push_back(rows[i].name);
        under.push_back(i);
    }
    for (const QString& name : names) {
        const std::vector<size_t>& under = rowsOfName[name];
        // One item per hash under the name: the first row's that has one.
        std::vector<QString> hashes;
        std::vector<const TIBF_AreaItem*> items;
        for (size_t i : under) {
            if (!rows[i].item || std::find(hashes.begin(), hashes.end(), rows[i].hash) != hashes.end())
                continue;
            hashes.push_back(rows[i].hash);
            items.push_back(rows[i].item);
        }
        if (items.size() < 2)
            continue;
        const std::vector<QString> distinctions = DistinctionsAmong(items);
        for (size_t i : under) {
            const auto at = std::find(hashes.begin(), hashes.end(), rows[i].hash);
            if (at != hashes.end())
                texts[i] = distinctions[size_t(at - hashes.begin())];
        }
    }
    return texts;
}

QString WithDistinction(const QString& detail, const QString& distinction)
{
    if (detail.isEmpty() || distinction.isEmpty())
        return detail + distinction;
    return detail + QStringLiteral("; ") + distinction;
}
