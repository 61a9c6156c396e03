// A stored record of an area item the user used recently, kept outside the case data.
#pragma once

#include "model/BOBaseObject.h"

class TFORecentlyUsedAreaItem : public TBOBaseObject {
    QIRA_CLASS(TFORecentlyUsedAreaItem)
    QIRA_ID
    QIRA_PROPERTY(QString, Detail2)
    QIRA_PROPERTY(QString, Detail1)
    QIRA_PROPERTY(QString, Title)
    QIRA_PROPERTY(QString, Tag)
    QIRA_PROPERTY(TDateTime, LastUsed)
    QIRA_PROPERTY(bool, IsControlItem)
    QIRA_PROPERTY(QString, JSONContent)
    QIRA_PROPERTY(QString, HashID)
    QIRA_PROPERTY(QString, ItemClassName)
};
