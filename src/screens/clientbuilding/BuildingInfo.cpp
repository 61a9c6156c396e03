/*
 * Builds the widgets of the building screen and carries out its controller's orders on them. The
 * constructor lays out the page, creates and registers the controller, then wires three touches to
 * it: the add button, a choice in the fuel menu and a row's button. Data comes back as finished
 * row texts and fuel names. A tapped row is reported by its position, so the list must show the
 * controller's rows in the controller's order.
 */
#include "screens/clientbuilding/BuildingInfo.h"

#include "app/FOApplication.h"
#include "app/MessageService.h"
#include "components/CorvaneButton.h"
#include "components/FOListView.h"
#include "components/KeyboardRoom.h"
#include "components/PartNavigationHeader.h"
#include "screens/clientbuilding/EditorHost.h"
#include "screens/common/GuardedConnect.h"
#include "screens/common/FieldCompletion.h"

#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Makes a new object for each row, because FillRow gives up its ownership to the item.
std::unique_ptr<TFOActionButtonInstanceData> EditButton()
{
    auto button = std::make_unique<TFOActionButtonInstanceData>();
    button->Visible = true;
    button->Text = QStringLiteral("Edit...");
    button->BackgroundGlyph = QStringLiteral("C");
    button->ForegroundGlyph = QStringLiteral("#");
    button->BackgroundGlyphColor = 0xFFEEEEEE;
    button->ForegroundGlyphColor = 0xFF000000;
    return button;
}

void FillRow(TFOListViewItem& item, const TUtilityRowTexts& row)
{
    item.Text = row.text;
    item.SetData(QStringLiteral("det1"), row.accountLine);
    // ShowUtilities builds its rows afresh, so no earlier note can linger when det2 is skipped.
    if (!row.missing.isEmpty())
        item.SetData(QStringLiteral("det2"), row.missing);
    auto background = std::make_unique<TFOBackgroundInstanceData>();
    background->Color = 0;
    background->SelectedColor = 0xFFFFFABD;
    background->borderColor = background->borderSelectedColor = 0xFFB3B3B3;
    background->borderSides = Qt::BottomEdge;
    item.SetData(QStringLiteral("Background"), std::move(background));
    // DoOnButtonClick compares the tapped button's name with this same constant and ignores a tap
    // that differs.
    item.SetData(kEditUtilityButton, EditButton());
}

}

TBuildingInfo::TBuildingInfo(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("BuildingInfo"));
    const TEditorPage page = NewEditorPage(this);
    NavigationHeader1 = page.header;
    VertScrollBox1 = page.scrollBox;
    layGeneratedContent = page.generatedContent;
    QVBoxLayout* pageLayout = page.column;

    lblNoDetails = NewNoDetailsNote(QStringLiteral("This program asks for no building details."), layGeneratedContent->parentWidget());
    pageLayout->addWidget(lblNoDetails);

    layUtilities = new QWidget(layGeneratedContent->parentWidget());
    layUtilities->setObjectName(QStringLiteral("layUtilities"));
    auto* utilities = new QVBoxLayout(layUtilities);
    utilities->setContentsMargins(10, 0, 10, 0);
    utilities->setSpacing(0);
    lblUtilityBills = new QLabel(QStringLiteral("Utility Bills"), layUtilities);
    lblUtilityBills->setObjectName(QStringLiteral("lblUtilityBills"));
    QFont captionFont = lblUtilityBills->font();
    captionFont.setPointSize(16);
    lblUtilityBills->setFont(captionFont);
    lblUtilityBills->setStyleSheet(QStringLiteral("color: #B3B3B3;"));
    utilities->addWidget(lblUtilityBills);
    btnAddUtility = new TCorvaneImageButton(layUtilities);
    btnAddUtility->setObjectName(QStringLiteral("btnAddUtility"));
    btnAddUtility->setFixedSize(52, 52);
    btnAddUtility->setText(QString());
    btnAddUtility->SetTextColor(0xFFFFFFFF);
    btnAddUtility->SetBackgroundColor(0xFFFFFFFF);
    btnAddUtility->SetBackgroundGlyphColor(0xFFFFFFFF);
    btnAddUtility->SetForegroundColor(0xFFFFFFFF);
    btnAddUtility->SetBackgroundGlyphSize(48);
    btnAddUtility->SetMiddleGlyph(QStringLiteral("C"));
    btnAddUtility->SetMiddleGlyphSize(32);
    btnAddUtility->SetMiddleGlyphColor(0xFF287D25);
    btnAddUtility->SetForegoundGlyph(QStringLiteral("c"));
    btnAddUtility->SetForegroundGlyphSize(32);
    utilities->addWidget(btnAddUtility);
    fuelTypePicker = new QMenu(this);
    fuelTypePicker->setObjectName(QStringLiteral("fuelTypePicker"));
    fuelTypePicker->setStyleSheet(QStringLiteral("QMenu::item { min-width: 200px; min-height: 40px; padding: 0 10px; }"));
    lvUtilities = new TFOListView(layUtilities);
    lvUtilities->setObjectName(QStringLiteral("lvUtilities"));
    // ShowUtilities makes the list as tall as its rows, so a bar of its own would have nothing to
    // scroll.
    lvUtilities->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    utilities->addWidget(lvUtilities);
    pageLayout->addWidget(layUtilities);
    // This is the room FitEditorAboveUtilities takes away from the editor; both must use the same
    // height.
    pageLayout->addSpacing(KeyboardRoom::kHeight);
    pageLayout->addStretch(1);

    // The controller reaches straight into this frame's widgets, so it is made after all of them
    // exist.
    controller = std::make_unique<TControllerBuildinginfo>(*this);
    FOApplication().presentationController.RegisterViewController(TViewEnum::BuildingInfo, controller.get());

    TControllerBuildinginfo* building = controller.get();
    connectGuarded(btnAddUtility, &QPushButton::clicked, this, [building] { building->DoAddUtilityClick(); });
    // The entry's text is itself the fuel type; a decorated caption would no longer match what
    // AddUtility looks up.
    connectGuarded(fuelTypePicker, &QMenu::triggered, this,
                   [building](QAction* chosen) { building->AddUtility(chosen->text()); });
    // OnButtonClick is a plain callback and not a Qt signal, so the guard is applied inside it.
    lvUtilities->OnButtonClick = [building](TFOListView*, TFOListViewItem* item, TFOListItemActionButton* button) {
        RunGuarded([&] { building->DoOnButtonClick(item->Index(), button->Name()); });
    };
}

TBuildingInfo::~TBuildingInfo()
{
    // Has to run in this body, while layGeneratedContent still exists; Qt deletes child widgets
    // later, in the QWidget destructor.
    ForgetFieldCompletions(layGeneratedContent, layGeneratedContent);
}

void TBuildingInfo::ShowUtilities(const std::vector<TUtilityRowTexts>& rows)
{
    lvUtilities->BeginUpdate();
    // The selection goes before the rows, so that it never points at a removed one.
    lvUtilities->SetItemIndex(-1);
    lvUtilities->Items().Clear();
    for (const TUtilityRowTexts& row : rows)
        FillRow(*lvUtilities->Items().Add(), row);
    lvUtilities->EndUpdate();
    // Three rows of 60 pixels give 180; an empty list takes no height.
    lvUtilities->setFixedHeight(int(rows.size()) * lvUtilities->ItemHeight());
}

void TBuildingInfo::FitEditorAboveUtilities()
{
    // With a keyboard room of 300, a minimum height of 500 becomes 200 and one of 250 becomes 0.
    // setFixedHeight also sets the minimum, so a second call for the same editor would subtract
    // the room again.
    layGeneratedContent->setFixedHeight(std::max(0, layGeneratedContent->minimumHeight() - KeyboardRoom::kHeight));
}

void TBuildingInfo::OfferFuelTypes(const QStringList& fuelTypes, bool canAdd)
{
    fuelTypePicker->clear();
    for (const QString& fuelType : fuelTypes)
        fuelTypePicker->addAction(fuelType);
    // The button does not depend on the number of fuel types: with none left it still answers, and
    // the controller explains why.
    btnAddUtility->setEnabled(canAdd);
}

void TBuildingInfo::ShowFuelTypePicker()
{
    fuelTypePicker->popup(btnAddUtility->mapToGlobal(QPoint(0, btnAddUtility->height())));
}
