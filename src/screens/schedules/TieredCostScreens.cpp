/*
 * Builds two entry pages, one for adding a tiered cost and one for editing an existing one, and
 * leaves their decisions to controllers. Each constructor lays out its fields first, then creates
 * the controller on the page, registers it under the page's view and connects the buttons. The new
 * page passes its typed texts to Create, while the edit page's back button passes on just the
 * click.
 */
#include "screens/schedules/TieredCostScreens.h"

#include "app/FOApplication.h"
#include "components/CaseHelpersLooks.h"
#include "components/ContentHeader.h"
#include "components/CorvaneButton.h"
#include "components/PartNavigationHeader.h"
#include "components/UCorvaneEdit.h"
#include "screens/common/GuardedConnect.h"

TNewTieredCost::TNewTieredCost(QWidget* parent)
    : TNewEntryPage(QStringLiteral("NewTieredCost1"), QStringLiteral("New Tiered Cost"), QStringLiteral("This Creates a New Tiered Cost"), parent)
{
    edtName = AddField(QStringLiteral("Name"), QStringLiteral("edtName"));
    edtMaxUnits = AddField(QStringLiteral("Max Units"), QStringLiteral("edtMaxUnits"));
    edtCostPerUnit = AddField(QStringLiteral("Cost Per Unit"), QStringLiteral("edtCostPerUnit"));
    // The hint steers on-screen keyboards; it does not itself reject text that is no number.
    for (TCorvaneEdit* number : {edtMaxUnits, edtCostPerUnit})
        number->setInputMethodHints(Qt::ImhFormattedNumbersOnly);

    controller = std::make_unique<TControllerNewTieredCost>(*this);
    // The registration gets a plain pointer while the page keeps ownership, so the controller
    // lives no longer than the page.
    FOApplication().presentationController.RegisterViewController(TViewEnum::NewTieredCost, controller.get());
    // The texts are read at the click, not when connecting, so Create gets what the fields hold
    // then, unparsed.
    connectGuarded(btnContinue, &QPushButton::clicked, this,
                   [this] { controller->Create(edtName->text(), edtMaxUnits->text(), edtCostPerUnit->text()); });
    connectGuarded(btnCancel, &QPushButton::clicked, this, [this] { controller->Cancel(); });
}

TNewTieredCost::~TNewTieredCost() = default;

void TNewTieredCost::Clear()
{
    for (TCorvaneEdit* edit : {edtName, edtMaxUnits, edtCostPerUnit})
        edit->clear();
}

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
}

TViewEditTieredCost::~TViewEditTieredCost() = default;

// The leading :: is needed: without it the name finds this member, which takes no argument, and
// the call does not compile.
void TViewEditTieredCost::ShowClientTitle()
{
    ::ShowClientTitle(*NavigationHeader1);
}
