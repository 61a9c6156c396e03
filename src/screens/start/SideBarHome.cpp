/*
 * Fills the side bar with its buttons and the lines about the last synchronisation, and lays a
 * count badge over the Sync button. The constructor makes the widgets inside rectBackground, which
 * the base class provides, and puts them at the head of the layout already there. Afterwards
 * ShowBadge and ShowLastSync change the contents; until they are called the badge is hidden and
 * the date and time are blank.
 */
#include "screens/start/SideBarHome.h"

#include "components/CaseHelpersLooks.h"
#include "components/IconFont.h"
#include "shell/PartColors.h"

#include <QVBoxLayout>

namespace {
constexpr int kHomeButtonWidth = 100;
constexpr int kHomeButtonHeight = 80;
constexpr int kBadgeSize = 30;

TCorvaneImageButton* NewHomeButton(const QString& name, const QString& caption, const QString& glyph, QWidget* parent)
{
    auto* button = new TCorvaneImageButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    StyleSidebarImageButton(*button);
    button->SetForegoundGlyph(glyph);
    button->setFixedSize(kHomeButtonWidth, kHomeButtonHeight);
    return button;
}

QLabel* NewWhiteLabel(QWidget* parent, int pixelSize)
{
    auto* label = new QLabel(parent);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    SetTextColor(label, 0xFFFFFFFF);
    return label;
}
}

TSideBarHome::TSideBarHome(QWidget* parent) : TSidebar(parent)
{
    btnAccount = NewHomeButton(QStringLiteral("btnAccount"), QStringLiteral("Account"), QStringLiteral("a"), rectBackground);
    btnSync = NewHomeButton(QStringLiteral("btnSync"), QStringLiteral("Sync"), QStringLiteral("s"), rectBackground);
    btnNewFile = NewHomeButton(QStringLiteral("btnNewFile"), QStringLiteral("New File"), QStringLiteral("b"), rectBackground);
    btnNewFile->hide();  // new files are not made on the device yet

    // The badge sits on the Sync button's upper right corner and lets touches through to it.
    badge = new QWidget(btnSync);
    badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Left edge 100 - 30 - 4 = 66, so the badge covers 66 to 96 and leaves 4 pixels at the right.
    // This holds because NewHomeButton fixes the button's size.
    badge->setGeometry(kHomeButtonWidth - kBadgeSize - 4, 2, kBadgeSize, kBadgeSize);
    lblBadgeBackground = new QLabel(IconFont::Pictograms(QStringLiteral("C")), badge);
    lblBadgeBackground->setFont(IconFont::Font(kBadgeSize));
    lblBadgeBackground->setAlignment(Qt::AlignCenter);
    SetTextColor(lblBadgeBackground, 0xFFF0962C);
    lblBadgeBackground->setGeometry(0, 0, kBadgeSize, kBadgeSize);
    // Made after the background glyph and given the same rectangle, so the number is drawn on top
    // of it.
    lblBadgeText = NewWhiteLabel(badge, 13);
    lblBadgeText->setGeometry(0, 0, kBadgeSize, kBadgeSize);
    badge->hide();

    Label1 = NewWhiteLabel(rectBackground, 13);
    Label1->setText(QStringLiteral("Last Sync"));
    lblLastSyncDate = NewWhiteLabel(rectBackground, 13);
    lblLastSyncTime = NewWhiteLabel(rectBackground, 13);

    // An unchecked cast: it relies on rectBackground having a vertical box layout.
    auto* column = static_cast<QVBoxLayout*>(rectBackground->layout());
    // Spacings take a place in the layout just as widgets do: spacing at 0, buttons at 1 to 3,
    // spacing at 4, labels at 5 to 7. Whatever the layout held before moves below them. The hidden
    // New File button keeps its place but takes up no room.
    int at = 0;
    column->insertSpacing(at++, 8);
    for (QWidget* button : {btnAccount, btnSync, btnNewFile})
        column->insertWidget(at++, button, 0, Qt::AlignHCenter);
    column->insertSpacing(at++, 16);
    for (QWidget* label : {Label1, lblLastSyncDate, lblLastSyncTime})
        column->insertWidget(at++, label);
}

void TSideBarHome::ShowBadge(int count)
{
    lblBadgeText->setText(QString::number(count));
    badge->setVisible(count > 0);
}

void TSideBarHome::ShowLastSync(const QString& date, const QString& time)
{
    lblLastSyncDate->setText(date);
    lblLastSyncTime->setText(time);
}
