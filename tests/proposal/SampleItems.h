// Area identities and stored item texts the proposal tests build their files and measures from.
#pragma once

#include "model/Entities.h"
#include "orm/AreaItemStrings.h"

#include <QString>

namespace prop {

// The compare identity of test area n: {ABCDEF00-0000-0000-0000-00000000000n}.
inline QString AreaId(int n)
{
    return QStringLiteral("{ABCDEF00-0000-0000-0000-%1}").arg(n, 12, 10, QLatin1Char('0'));
}

// An item as a recommendation carries it: the given name, class and material cost, labour 12.5.
inline QString ItemText(const QString& name, NDouble materialCost = {}, const QString& cls = QStringLiteral("Lamp"))
{
    auto item = TBOBaseObject::Create<TIBF_AreaItem>();
    item->SetName(name);
    item->SetClassIdentifier(cls);
    item->SetMaterialCost(materialCost);
    item->SetLaborCost(NDouble(12.5));
    return SerializeAreaItemToBase64(item);
}

}
