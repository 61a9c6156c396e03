#include "app/MessageService.h"

#include "platform/core/Trace.h"

#include <QApplication>
#include <QMessageBox>
#include <exception>

namespace {
TDialogMessageService dialogService;
IMessageService* installed = nullptr;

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

IMessageService& MessageService()
{
    return installed ? *installed : dialogService;
}

void InstallMessageService(IMessageService* service)
{
    installed = service;
}

bool RunGuarded(const std::function<void()>& work)
{
    QString text;
    try {
        work();
        return true;
    } catch (const std::exception& e) {
        text = QString::fromUtf8(e.what());
    } catch (...) {
        text = QStringLiteral("An unexpected error occurred.");
    }
    trace::Write(QStringLiteral("Error: ") + text);
    MessageService().ShowMessage(text);
    return false;
}
