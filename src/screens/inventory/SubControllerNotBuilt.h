// The dialog a row action opens while the dialog it leads to is not part of the program yet: its
// title and one line saying so; Done (or a click beside it) closes it and changes nothing.
#pragma once

#include "screens/common/SubControllerBase.h"

class TSubControllerNotBuilt : public TSubControllerBase {
    Q_OBJECT
public:
    TSubControllerNotBuilt(QObject* owner, QString title);

    const QString title;
    static QString Text() { return QStringLiteral("This dialog is not built yet."); }

protected:
    void FillView() override;
};
