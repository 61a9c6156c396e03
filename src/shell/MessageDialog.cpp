#include "shell/MessageDialog.h"

#include <QApplication>
#include <QMessageBox>

namespace {
QMessageBox* NewBox(QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons buttons)
{
    auto* box = new QMessageBox(icon, QStringLiteral("QIRA"), text, buttons, QApplication::activeWindow());
    box->setAttribute(Qt::WA_DeleteOnClose);
    return box;
}
}

void TDialogMessageService::ShowMessage(const QString& text)
{
    NewBox(QMessageBox::Information, text, QMessageBox::Ok)->open();
}

void TDialogMessageService::Confirm(const QString& question, std::function<void(bool yes)> answered)
{
    QMessageBox* box = NewBox(QMessageBox::Question, question, QMessageBox::Yes | QMessageBox::No);
    QObject::connect(box, &QMessageBox::finished, box, [box, answered = std::move(answered)](int) {
        const bool yes = box->clickedButton() == box->button(QMessageBox::Yes);
        RunGuarded([&] { answered(yes); });
    });
    box->open();
}
