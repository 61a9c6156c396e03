/*
 * Builds the side bar's image buttons and puts them at the top of the column that the base class
 * provides. One helper makes them all, so size, style and caption room stay the same. The captions
 * given here are starting values; the overview's controller works out the texts and states for the
 * current file.
 */
#include "screens/casefile/SideBarCaseData.h"

#include "components/CaseHelpersLooks.h"

#include <QVBoxLayout>

namespace {
constexpr int kCaseDataButtonWidth = 100;
constexpr int kCaseDataButtonHeight = 90;
// Room below the glyph for a caption of two lines ("Undo Mark File as Done").
constexpr qreal kCaptionRoom = 24;

TCorvaneImageButton* NewCaseDataButton(const QString& name, const QString& caption, const QString& glyph, QWidget* parent)
{
    auto* button = new TCorvaneImageButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    StyleSidebarImageButton(*button);
    button->SetForegoundGlyph(glyph);
    // The bottom margin keeps the glyph clear of the caption: of the 90 in height, at most 66 are
    // left for it.
    button->SetGlyphMargins(TBounds(0, 0, 0, kCaptionRoom));
    button->setFixedSize(kCaseDataButtonWidth, kCaseDataButtonHeight);
    return button;
}
}

TSideBarCaseData::TSideBarCaseData(QWidget* parent) : TSidebar(parent)
{
    btnCaseComplete = NewCaseDataButton(QStringLiteral("btnCaseComplete"), QStringLiteral("Mark File as Done"), QStringLiteral("o"), rectBackground);
    btnCreateMeasure = NewCaseDataButton(QStringLiteral("btnCreateMeasure"), QStringLiteral("Checklist"), QStringLiteral("-"), rectBackground);
    btnCreateProposal = NewCaseDataButton(QStringLiteral("btnCreateProposal"), QStringLiteral("Add Proposal"), QStringLiteral("c"), rectBackground);
    btnCreateProposal->hide();  // no function on the overview
    btnMaterialList = NewCaseDataButton(QStringLiteral("btnMaterialList"), QStringLiteral("Material List"), QStringLiteral("x"), rectBackground);
    btnOrphanChecklist = NewCaseDataButton(QStringLiteral("btnOrphanChecklist"), QStringLiteral("Drawings"), QStringLiteral("B"), rectBackground);
    btnPhotoNotes = NewCaseDataButton(QStringLiteral("btnPhotoNotes"), QStringLiteral("Photo Notes"), QStringLiteral("z"), rectBackground);
    btnNotesAndMeasures = NewCaseDataButton(QStringLiteral("btnNotesAndMeasures"), QStringLiteral("Text Notes"), QStringLiteral("L"), rectBackground);

    // Relies on rectBackground having a QVBoxLayout; with another layout class this cast would no
    // longer hold.
    auto* column = static_cast<QVBoxLayout*>(rectBackground->layout());
    // Counted inserts put the spacing at 0 and the buttons from 1 on, ahead of what the base class
    // already placed in the column. A hidden button keeps its position but takes up no room.
    int at = 0;
    column->insertSpacing(at++, 8);
    for (QWidget* button : {btnCaseComplete, btnCreateMeasure, btnCreateProposal, btnMaterialList, btnOrphanChecklist,
                            btnPhotoNotes, btnNotesAndMeasures})
        column->insertWidget(at++, button, 0, Qt::AlignHCenter);
}
