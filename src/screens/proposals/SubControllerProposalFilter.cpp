/*
 * Runs one round trip of the filter text. FillView splits the text in dto into identifiers and
 * ticks the rows that match, and Accept joins the ticked rows back into the same field. The rows
 * come from the current file, not from the text, so a chosen identifier the file does not have
 * gets no row and drops out on Accept.
 */
#include "screens/proposals/SubControllerProposalFilter.h"
#include "components/FingerTickDelegate.h"

#include "app/FOApplication.h"
#include "model/Entities.h"
#include "proposal/FundingSourceHelper.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>
#include <algorithm>

TSubControllerProposalFilter::TSubControllerProposalFilter(QObject* owner) : TSubControllerBase(owner)
{
    frameShare = {0.8, 0.8};
}

// Walks areas, then items, and gives an empty list for a null file, so the dialog opens without
// rows when there is no current file.
QStringList TSubControllerProposalFilter::ClassIdentifiersOf(const TIBF_File* file)
{
    QStringList identifiers;
    if (!file)
        return identifiers;
    // A null area counts as one with no items: the empty vector has the type of the other branch,
    // as the conditional needs.
    for (const auto& area : file->Areas().ToVector())
        for (const auto& item : area ? area->AreaItems().ToVector() : decltype(area->AreaItems().ToVector()){}) {
            if (!item)
                continue;
            const QString identifier = item->ClassIdentifier();
            // With "Pump", "PUMP" and "Fan" met in that order, "Pump" and "Fan" are kept, and
            // sorting then puts "Fan" first.
            if (!identifiers.contains(identifier, Qt::CaseInsensitive))
                identifiers << identifier;
        }
    std::stable_sort(identifiers.begin(), identifiers.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return identifiers;
}

void TSubControllerProposalFilter::FillView()
{
    view->lblTitle->setText(QStringLiteral("Select Class Type Filter"));
    auto* hint = new QLabel(QStringLiteral("Unselect all to stop filtering."), view->content);
    hint->setMinimumHeight(50);
    lbCheckListBox = new QListWidget(view->content);
    // A row is only its class's tick: a tap on its name ticks it too.
    lbCheckListBox->setItemDelegate(new TFingerTickDelegate(lbCheckListBox, TFingerTickDelegate::Reach::Row));
    lbCheckListBox->setObjectName(QStringLiteral("lbCheckListBox"));
    lbCheckListBox->setAlternatingRowColors(true);
    lbCheckListBox->setStyleSheet(QStringLiteral("QListWidget::item { min-height: 40px; }"));
    const QStringList chosen = commatext::Split(dto.filterString);
    for (const QString& identifier : ClassIdentifiersOf(FOApplication().CurrentFile().get())) {
        // Giving the list as parent appends the row and makes the list its owner.
        auto* row = new QListWidgetItem(identifier, lbCheckListBox);
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(chosen.contains(identifier, Qt::CaseInsensitive) ? Qt::Checked : Qt::Unchecked);
    }
    auto* column = new QVBoxLayout(view->content);
    column->setContentsMargins(10, 0, 10, 0);
    column->addWidget(hint);
    column->addWidget(lbCheckListBox, 1);
}

bool TSubControllerProposalFilter::Accept()
{
    QStringList chosen;
    for (int i = 0; i < lbCheckListBox->count(); ++i)
        if (lbCheckListBox->item(i)->checkState() == Qt::Checked)
            chosen << lbCheckListBox->item(i)->text();
    // Rows carry the file's spelling, so a filter of "pump" that ticked "Pump" is stored as
    // "Pump".
    dto.filterString = commatext::Join(chosen);
    return true;
}
