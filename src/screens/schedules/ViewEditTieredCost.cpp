/*
 * Builds the page for editing a tiered cost and ties it to its controller. The fields are made
 * first, then the controller is created and registered, and last the back button and the fields'
 * editingFinished signals are connected to it.
 */
#include "screens/schedules/ViewEditTieredCost.h"

#include "app/FOApplication.h"
#include "components/CaseHelpersLooks.h"
#include "components/ContentHeader.h"
#include "components/CorvaneButton.h"
#include "components/PartNavigationHeader.h"
#include "components/UCorvaneEdit.h"
#include "screens/common/GuardedConnect.h"
#include "screens/common/FieldCompletion.h"

TViewEditTieredCost::TViewEditTieredCost(QWidget* parent) : TEditEntryPage(QStringLiteral("ViewEditTieredCost1"), parent)
{
    edtName = AddField(QStringLiteral("Name"), QStringLiteral("edtName"));
    edtCostPerUnit = AddField(QStringLiteral("Cost Per Unit"), QStringLiteral("edtCostPerUnit"));
    edtMaxUnits = AddField(QStringLiteral("Max Units"), QStringLiteral("edtMaxUnits"));
    for (TCorvaneEdit* number : {edtMaxUnits, edtCostPerUnit})
        number->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    NavigationHeader1->btnLeft->SetBackgroundGlyphColor(0xFF287D25);
    ContentHeader1->lblTitle->setText(QStringLiteral("View/Edit a Tiered Cost"));
    ContentHeader1->lblSubTitle->hide();
    ContentHeader1->SetIconGlyph(QStringLiteral("q"));
    ContentHeader1->SetBackgroundFill(0xFFFFFABD);

    controller = std::make_unique<TControllerViewEditTieredCost>(*this);
    FOApplication().presentationController.RegisterViewController(TViewEnum::ViewEditTieredCost, controller.get());
    connectGuarded(NavigationHeader1->btnLeft, &QPushButton::clicked, this, [this] { controller->BackClicked(); });
    // One handler serves the three fields and does not say which was completed; the controller has
    // the page it was constructed with to read from.
    for (TCorvaneEdit* field : {edtName, edtCostPerUnit, edtMaxUnits})
        connectGuarded(field, &QLineEdit::editingFinished, this, [this] { controller->FieldCompleted(); });
}

TViewEditTieredCost::~TViewEditTieredCost()
{
    // This has to stay in the body, which runs before the controller member is destroyed.
    ForgetFieldCompletions(this, this);
}

// Passes this page's own header to the free function of the same name.
void TViewEditTieredCost::ShowClientTitle()
{
    ::ShowClientTitle(*NavigationHeader1);
}
