/*
 * Builds the entry page for a band from three edits and hands their raw texts to the controller it
 * owns when Continue is clicked. The controller reads the numbers, so the page holds no values of
 * its own.
 */
#include "screens/schedules/NewTieredCost.h"

#include "app/FOApplication.h"
#include "components/CorvaneButton.h"
#include "components/UCorvaneEdit.h"
#include "screens/common/GuardedConnect.h"

TNewTieredCost::TNewTieredCost(QWidget* parent)
    : TNewEntryPage(QStringLiteral("NewTieredCost1"), QStringLiteral("New Tiered Cost"), QStringLiteral("This Creates a New Tiered Cost"), parent)
{
    edtName = AddField(QStringLiteral("Name"), QStringLiteral("edtName"));
    edtMaxUnits = AddField(QStringLiteral("Max Units"), QStringLiteral("edtMaxUnits"));
    edtCostPerUnit = AddField(QStringLiteral("Cost Per Unit"), QStringLiteral("edtCostPerUnit"));
    for (TCorvaneEdit* number : {edtMaxUnits, edtCostPerUnit})
        number->setInputMethodHints(Qt::ImhFormattedNumbersOnly);

    // Made after the edits, which the controller reaches through its reference to this page; the
    // registration gets a plain pointer.
    controller = std::make_unique<TControllerNewTieredCost>(*this);
    FOApplication().presentationController.RegisterViewController(TViewEnum::NewTieredCost, controller.get());
    connectGuarded(btnContinue, &QPushButton::clicked, this,
                   [this] { controller->Create(edtName->text(), edtMaxUnits->text(), edtCostPerUnit->text()); });
    connectGuarded(btnCancel, &QPushButton::clicked, this, [this] { controller->Cancel(); });
}

TNewTieredCost::~TNewTieredCost() = default;

void TNewTieredCost::Clear()
{
    // Error texts need no clearing here, because the controller reports refusals through
    // MessageService.
    for (TCorvaneEdit* edit : {edtName, edtMaxUnits, edtCostPerUnit})
        edit->clear();
}
