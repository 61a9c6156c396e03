// Letting go of what a page connected to its fields' completion (Return, or the field left): the
// fields lose their focus while the page is destroyed, after its controller has gone.
#pragma once

#include <QLineEdit>
#include <QWidget>

// Disconnects every line edit under `page` from `context`, the object its completion slots were
// connected with.
inline void ForgetFieldCompletions(const QWidget* page, const QObject* context)
{
    for (QLineEdit* field : page->findChildren<QLineEdit*>())
        field->disconnect(context);
}
