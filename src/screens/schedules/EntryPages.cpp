/*
 * Builds the widget trees that the small entry screens fill with their own edits. Each page's
 * constructor lays out the fixed parts and leaves an empty column, `fields`, to which AddField
 * appends afterwards, so edits appear in the order of the calls and stay inside the card. Both
 * pages share the helpers for the labelled edit, the card and the tool header. Parts are held as
 * plain pointers and belong to their Qt parents, some of which are set only when a layout takes
 * the widget in.
 */
#include "screens/schedules/EntryPages.h"

#include "components/ContentHeader.h"
#include "components/CorvaneButton.h"
#include "components/IconFont.h"
#include "components/PartNavigationHeader.h"
#include "components/UCorvaneEdit.h"
#include "screens/common/SubViewFrame.h"
#include "screens/start/SyncScreenParts.h"
#include "shell/PartColors.h"
#include "shell/Sidebar.h"
#include "shell/ToolHeaders.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

constexpr TAlphaColor kPageGrey = 0xFFEEEEEE;
constexpr TAlphaColor kErrorRed = 0xFFBF4343;
constexpr int kEntryColumnWidth = 600;

// A labelled edit in the column, the caption above the edit.
TCorvaneEdit* AddLabelledEdit(QVBoxLayout& column, const QString& label, const QString& objectName)
{
    // Neither the label nor the edit is given a parent here; the layout passes them to the widget
    // it is installed on. The returned pointer is therefore for use, not for deleting.
    column.addWidget(NewTextLabel(label, 16));
    auto* edit = new TCorvaneEdit;
    edit->setObjectName(objectName);
    edit->setMinimumHeight(40);
    QFont font = edit->font();
    font.setPixelSize(16);
    edit->setFont(font);
    column.addWidget(edit);
    return edit;
}

// A white panel with a grey border.
QWidget* NewCard(const char* objectName)
{
    auto* card = new QWidget;
    card->setObjectName(QLatin1String(objectName));
    // Has the widget paint the background that its style sheet sets.
    card->setAttribute(Qt::WA_StyledBackground);
    // The rule selects by object name, so the border is drawn around the card alone and not around
    // each label and edit inside it. The name set above and the one in the rule have to stay the
    // same.
    card->setStyleSheet(QStringLiteral("#%1 { background-color: white; border: 1px solid #B3B3B3; }").arg(QLatin1String(objectName)));
    return card;
}

}

// The parent may be left out: TNewEntryPage does so and hands the header to LayOutCentredColumn,
// while TEditEntryPage passes itself.
TToolHeader* NewToolHeader(QWidget* parent)
{
    auto* header = new TToolHeader(parent);
    header->setObjectName(QStringLiteral("ToolHeader1"));
    header->btnSwitchCase->setObjectName(QStringLiteral("btnSwitchCase"));
    return header;
}

TPlainDetail::TPlainDetail(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("PlainDetail1"));
    setFixedHeight(56);
    lblIcon = new QLabel(this);
    lblIcon->setFont(IconFont::Font(36));
    lblIcon->setFixedWidth(48);
    lblIcon->setAlignment(Qt::AlignCenter);
    lblTitle = new QLabel(this);
    QFont font = lblTitle->font();
    font.setPixelSize(18);
    font.setBold(true);
    lblTitle->setFont(font);
    for (QLabel* label : {lblIcon, lblTitle})
        SetTextColor(label, 0xFF4A4A4A);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 12, 0);
    row->addWidget(lblIcon);
    // The stretch gives the title all the width that the fixed 48 pixels of the icon leave.
    row->addWidget(lblTitle, 1);
}

// The style rule is built from the object name at the time of the call, "#PlainDetail1" unless the
// strip was renamed. A strip renamed afterwards no longer matches its rule until SetLook is called
// again.
void TPlainDetail::SetLook(TAlphaColor fill, TAlphaColor border, const QString& title, const QString& iconGlyph)
{
    setStyleSheet(QStringLiteral("#%1 { background-color: %2; border-bottom: 1px solid %3; }")
                      .arg(objectName(), CssColor(fill), CssColor(border)));
    lblTitle->setText(title);
    lblIcon->setText(IconFont::Pictograms(iconGlyph));
}

TNewEntryPage::TNewEntryPage(const QString& frameName, const QString& caption, const QString& note, QWidget* parent)
    : QWidget(parent)
{
    // Named before SetFill, because the fill selects the frame by this name.
    setObjectName(frameName);
    SetFill(this, kPageGrey);
    ToolHeader1 = NewToolHeader();
    QVBoxLayout* column = LayOutCentredColumn(*this, ToolHeader1, kEntryColumnWidth);

    QWidget* card = NewCard("rectCard");
    auto* content = new QVBoxLayout(card);
    content->setContentsMargins(24, 24, 24, 24);
    content->setSpacing(8);
    lblCaption = NewTextLabel(caption, 24, Qt::AlignCenter);
    content->addWidget(lblCaption);
    // Placed in the card now, though still empty, so that edits added later land between the
    // caption and the error strip.
    fields = new QVBoxLayout;
    fields->setSpacing(8);
    content->addLayout(fields);

    // One widget wraps the error caption and its text, so a single hide or show covers both, and
    // while hidden the strip takes no room in the card.
    layoutError = new QWidget;
    layoutError->setObjectName(QStringLiteral("layoutError"));
    auto* errorRows = new QVBoxLayout(layoutError);
    errorRows->setContentsMargins(0, 8, 0, 0);
    QLabel* errorCaption = NewTextLabel(QStringLiteral("Error"), 16);
    lblError = NewTextLabel(QString(), 14);
    lblError->setObjectName(QStringLiteral("lblError"));
    for (QLabel* label : {errorCaption, lblError}) {
        SetTextColor(label, kErrorRed);
        errorRows->addWidget(label);
    }
    layoutError->hide();
    content->addWidget(layoutError);

    lblNote = NewTextLabel(note, 14, Qt::AlignCenter);
    SetTextColor(lblNote, 0xFF808080);
    content->addSpacing(8);
    content->addWidget(lblNote);

    btnContinue = NewTouchButton(QStringLiteral("Create"), QStringLiteral("btnContinue"));
    btnCancel = NewTouchButton(QStringLiteral("Cancel"), QStringLiteral("btnCancel"));
    btnCancel->SetBackgroundColor(kErrorRed);
    SetTextColor(btnCancel, TSubViewFrame::kCancelTextColor);  // as every dialog's Cancel reads
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnCancel);
    // The stretch between them keeps Cancel at the left edge and Create at the right.
    buttons->addStretch();
    buttons->addWidget(btnContinue);
    content->addSpacing(8);
    content->addLayout(buttons);

    column->addWidget(card);
    // Takes up the height left over, so the card keeps its own height at the top instead of being
    // stretched.
    column->addStretch();
}

TCorvaneEdit* TNewEntryPage::AddField(const QString& label, const QString& objectName)
{
    return AddLabelledEdit(*fields, label, objectName);
}

// Replaces the text of an earlier error. No method of this class hides the strip again.
void TNewEntryPage::ShowError(const QString& text)
{
    lblError->setText(text);
    layoutError->show();
}

TEditEntryPage::TEditEntryPage(const QString& frameName, QWidget* parent) : QWidget(parent)
{
    setObjectName(frameName);
    SetFill(this, kPageGrey);
    ToolHeader1 = NewToolHeader(this);
    NavigationHeader1 = new TNavigationHeader(this);
    NavigationHeader1->setObjectName(QStringLiteral("NavigationHeader1"));
    NavigationHeader1->btnRight->hide();
    ContentHeader1 = new TContentHeader(this);
    ContentHeader1->setObjectName(QStringLiteral("ContentHeader1"));
    Sidebar1 = new TSidebar(this);
    Sidebar1->setObjectName(QStringLiteral("Sidebar1"));

    QWidget* card = NewCard("rectFields");
    fields = new QVBoxLayout(card);
    fields->setContentsMargins(24, 16, 24, 24);
    fields->setSpacing(8);
    // The layouts from here on are made without a parent and nested from the inside out: the card
    // in the body, the body under the two headers, that column beside the side bar, and all of it
    // under the tool header.
    auto* body = new QVBoxLayout;
    body->setContentsMargins(16, 16, 16, 16);
    body->addWidget(card);
    body->addStretch();

    auto* content = new QVBoxLayout;
    content->setSpacing(0);
    content->addWidget(NavigationHeader1);
    content->addWidget(ContentHeader1);
    // The body alone has a stretch factor, so spare height goes to it and the two headers above
    // keep theirs.
    content->addLayout(body, 1);
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    // The same across the page: the content takes the spare width and the side bar keeps its own.
    row->addLayout(content, 1);
    row->addWidget(Sidebar1);
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(0);
    frame->addWidget(ToolHeader1);
    // Joining the page's own layout is what gives the card its parent; the headers and the side
    // bar were created with the page as theirs.
    frame->addLayout(row, 1);
}

TCorvaneEdit* TEditEntryPage::AddField(const QString& label, const QString& objectName)
{
    return AddLabelledEdit(*fields, label, objectName);
}
