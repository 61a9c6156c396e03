#include "screens/casefile/SideBarCaseData.h"

#include "components/CaseHelpersLooks.h"

#include <QVBoxLayout>

namespace {
constexpr int kButtonWidth = 100;
constexpr int kButtonHeight = 90;
// Room below the glyph for a caption of two lines ("Undo Mark File as Done").
constexpr qreal kCaptionRoom = 24;

TCorvaneImageButton* NewButton(const QString& name, const QString& caption, const QString& glyph, QWidget* parent)
{
    auto* button = new TCorvaneImageButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    StyleSidebarImageButton(*button);
    button->SetForegoundGlyph(glyph);
    button->SetGlyphMargins(TBounds(0, 0, 0, kCaptionRoom));
    button->setFixedSize(kButtonWidth, kButtonHeight);
    return button;
}
}

TSideBarCaseData::TSideBarCaseData(QWidget* parent) : TSidebar(parent)
{
    btnCaseComplete = NewButton(QStringLiteral("btnCaseComplete"), QStringLiteral("Mark File as Done"), QStringLiteral("o"), rectBackground);
    btnCreateMeasure = NewButton(QStringLiteral("btnCreateMeasure"), QStringLiteral("Checklist"), QStringLiteral("-"), rectBackground);
    btnCreateProposal = NewButton(QStringLiteral("btnCreateProposal"), QStringLiteral("Add Proposal"), QStringLiteral("c"), rectBackground);
    btnCreateProposal->hide();  // no function on the overview
    btnMaterialList = NewButton(QStringLiteral("btnMaterialList"), QStringLiteral("Material List"), QStringLiteral("x"), rectBackground);
    btnOrphanChecklist = NewButton(QStringLiteral("btnOrphanChecklist"), QStringLiteral("Drawings"), QStringLiteral("B"), rectBackground);
    btnPhotoNotes = NewButton(QStringLiteral("btnPhotoNotes"), QStringLiteral("Photo Notes"), QStringLiteral("z"), rectBackground);
    btnNotesAndMeasures = NewButton(QStringLiteral("btnNotesAndMeasures"), QStringLiteral("Text Notes"), QStringLiteral("L"), rectBackground);

    auto* column = static_cast<QVBoxLayout*>(rectBackground->layout());
    int at = 0;
    column->insertSpacing(at++, 8);
    for (QWidget* button : {btnCaseComplete, btnCreateMeasure, btnCreateProposal, btnMaterialList, btnOrphanChecklist,
                            btnPhotoNotes, btnNotesAndMeasures})
        column->insertWidget(at++, button, 0, Qt::AlignHCenter);
}
