// Steps of the field technician's road through a case file's own screens, done on the widgets the
// user touches; each takes the screen shown now and tells whether the step could be done, so any
// road (any fixture) can call them.
#pragma once

#include "components/DefaultViewController.h"
#include "components/DetailViewLayoutGenerator.h"
#include "components/FOListView.h"
#include "components/PartNavigationHeader.h"
#include "screens/clientbuilding/BuildingInfo.h"
#include "screens/clientbuilding/ClientInfo.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTest>

namespace filescreens {

// On Home: taps "View File" (the right button) on the row.
inline bool OpenFileFromHome(QWidget* home, int row)
{
    const QString kViewFileButton = QStringLiteral("ButtonRight");
    auto* list = home ? home->findChild<TFOListView*>() : nullptr;
    if (!list || row >= list->Items().Count())
        return false;
    list->EnsureObjectLayout();
    const QRectF where = list->ObjectRect(row, kViewFileButton);
    if (where.isEmpty())
        return false;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, where.center().toPoint());
    return true;
}

// Taps the named button of a list's row as a finger does.
inline bool TapRowButton(TFOListView* list, int row, const QString& button)
{
    if (!list || row < 0 || row >= list->Items().Count())
        return false;
    list->EnsureObjectLayout();
    const QRectF where = list->ObjectRect(row, button);
    if (where.isEmpty())
        return false;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, where.center().toPoint());
    return true;
}

// The named detail of the list's row whose text is `text`; empty when no row has it.
inline QString RowDetail(TFOListView* list, const QString& text, const QString& detail)
{
    for (int row = 0; list && row < list->Items().Count(); ++row)
        if (list->Items()[row]->Text == text)
            return list->Items()[row]->DataText(detail);
    return QString();
}

// The frame of that kind on the window's page shown now.
template <class Frame>
Frame* FrameOn(QWidget* screen)
{
    if (auto* frame = qobject_cast<Frame*>(screen))
        return frame;
    return screen ? screen->findChild<Frame*>() : nullptr;
}

inline void Retype(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// On the client information screen: types the phone into the editor's "Cell Phone" field and
// goes back with the header's back button.
inline bool ChangeClientPhone(QWidget* screen, const QString& phone)
{
    auto* client = FrameOn<TClientInfo>(screen);
    if (!client || !client->Controller().Editor())
        return false;
    TBOEditorAdapterBinding* binding =
        client->Controller().Editor()->LayoutGenerator().GetBOEditorAdapter()->FindByPropertyName(QStringLiteral("Cell Phone"));
    auto* edit = binding ? qobject_cast<QLineEdit*>(binding->editor) : nullptr;
    if (!edit || !edit->isEnabled())
        return false;
    Retype(edit, phone);
    QTest::mouseClick(client->NavigationHeader1->btnLeft, Qt::LeftButton);
    return edit->text() == phone;
}

// On the building information screen: adds a utility of the fuel through the add button's
// chooser, picks the vendor from the program's list, types the unit cost, taps Done and goes back.
inline bool AddUtility(QWidget* screen, const QString& fuelType, const QString& vendor, const QString& unitCost)
{
    auto* building = FrameOn<TBuildingInfo>(screen);
    if (!building || !building->btnAddUtility->isEnabled())
        return false;
    QTest::mouseClick(building->btnAddUtility, Qt::LeftButton);
    QAction* chosen = nullptr;
    for (QAction* action : building->fuelTypePicker->actions())
        if (action->text() == fuelType)
            chosen = action;
    if (!chosen)
        return false;
    chosen->trigger();
    building->fuelTypePicker->hide();
    QPointer<TSubControllerEditUtility> dialog = building->Controller().OpenDialog();
    if (!dialog)
        return false;
    QComboBox* vendors = dialog->VendorEditor() == TVendorEditor::ChooseOnly ? dialog->cbVendor : dialog->ceVendor;
    const int index = vendors->findText(vendor);
    if (dialog->VendorEditor() == TVendorEditor::Free || index < 0)
        return false;
    vendors->setCurrentIndex(index);
    const qsizetype unitCostField = AmountEditNames().indexOf(QStringLiteral("EdtUnitCost"));
    Retype(dialog->amountEdits[size_t(unitCostField)], unitCost);
    QTest::mouseClick(dialog->view->btnDone, Qt::LeftButton);
    if (dialog && !dialog->IsClosed())
        return false;
    QTest::mouseClick(building->NavigationHeader1->btnLeft, Qt::LeftButton);
    return true;
}

}
