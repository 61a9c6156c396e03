/*
 * Builds the widgets of a searchable list and the data objects that give its rows their look.
 * NewListScreen puts a navigation header into a new column on the frame and passes that column to
 * NewFilteredList, which adds strip, notice and list and returns plain pointers to them, each made
 * with the frame as its parent. ShowFilteredCount later updates strip and notice together. The row
 * functions touch no widget: each returns a fresh object that the caller owns.
 */
#include "screens/common/FilteredList.h"

#include "components/IconFont.h"
#include "components/PartNavigationHeader.h"
#include "shell/PartColors.h"
#include "shell/SearchHeaders.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>

TFilteredList NewFilteredList(QWidget* frame, QVBoxLayout& column, const QString& placeholder)
{
    TFilteredList list;
    list.searchHeader = new TSearchHeader(frame);
    list.searchHeader->setObjectName(QStringLiteral("SearchHeader1"));
    SetFill(list.searchHeader->Rectangle1, 0xFFFFFFFF);
    list.searchHeader->edtSearch->setObjectName(QStringLiteral("edtSearch"));
    list.searchHeader->edtSearch->setPlaceholderText(placeholder);
    list.searchHeader->btnSearchIcon->setText(IconFont::Pictograms(QStringLiteral("u")));
    list.searchHeader->btnSearchIcon->setFont(IconFont::Font(18));
    list.searchHeader->lblCount->setObjectName(QStringLiteral("lblCount"));
    list.searchHeader->lblAdditionalCount->hide();
    list.searchHeader->chbAdditional->hide();

    list.lblNoRows = new QLabel(frame);
    list.lblNoRows->setObjectName(QStringLiteral("lblNoRows"));
    list.lblNoRows->setWordWrap(true);
    list.lblNoRows->setAlignment(Qt::AlignCenter);
    list.lblNoRows->setContentsMargins(24, 24, 24, 24);
    QFont italic = list.lblNoRows->font();
    italic.setItalic(true);
    italic.setPixelSize(15);
    list.lblNoRows->setFont(italic);
    // The selector matches the object name set above, so renaming the label without changing it
    // here would lose the colours.
    list.lblNoRows->setStyleSheet(QStringLiteral("#lblNoRows { color: %1; background-color: white; }").arg(CssColor(0xFF5F5F5F)));
    // While hidden, the notice takes no room in the column; ShowFilteredCount shows it once there
    // is a text for it.
    list.lblNoRows->hide();

    list.listView = new TFOListView(frame);
    list.listView->setObjectName(QStringLiteral("FOListView1"));

    column.addWidget(list.searchHeader);
    column.addWidget(list.lblNoRows);
    column.addWidget(list.listView, 1);
    return list;
}

QString SearchText(const TSearchHeader& header)
{
    return header.edtSearch->text();
}

// The frame must not have a layout yet, as the column made here becomes its layout. `header` is an
// output: whatever it pointed to before is overwritten.
TFilteredList NewListScreen(QWidget* frame, TNavigationHeader*& header, const QString& placeholder)
{
    header = new TNavigationHeader(frame);
    header->btnRight->hide();
    header->btnLeft->SetBackgroundGlyphColor(0xFF287D25);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    return NewFilteredList(frame, *layout, placeholder);
}

// The list itself is neither hidden nor emptied here, so its rows stay below the notice until
// ShowFilteredRows clears them.
void ShowFilteredCount(const TFilteredList& list, const QString& count, const QString& notice)
{
    list.searchHeader->lblCount->setText(count);
    list.lblNoRows->setText(notice);
    list.lblNoRows->setVisible(!notice.isEmpty());
}

std::unique_ptr<TFOActionButtonInstanceData> ListRowButton(bool visible, const QString& caption, const QString& background,
                                                           TAlphaColor backgroundColor, const QString& glyph)
{
    auto button = std::make_unique<TFOActionButtonInstanceData>();
    button->Visible = visible;
    button->Text = caption;
    button->BackgroundGlyph = background;
    button->BackgroundGlyphColor = backgroundColor;
    button->ForegroundGlyph = glyph;
    button->ForegroundGlyphColor = 0xFF000000;
    return button;
}

std::unique_ptr<TFOActionButtonInstanceData> AreaCountButton(int areaCount)
{
    // A count of 3 gives "3x"; 0 or a negative count gives "1x".
    auto button = ListRowButton(true, QStringLiteral("%1x").arg(std::max(areaCount, 1)), QStringLiteral("C"), 0xFFEEEEEE,
                                QStringLiteral("v"));
    // Replaces the black that ListRowButton sets, which would compete with the caption.
    button->ForegroundGlyphColor = 0xFFD0D0D0;
    return button;
}

std::unique_ptr<TFOBackgroundInstanceData> ListRowBackground(TAlphaColor color)
{
    auto background = std::make_unique<TFOBackgroundInstanceData>();
    // With both colours equal, selecting a row does not change its background.
    background->Color = background->SelectedColor = color;
    background->borderColor = background->borderSelectedColor = 0xFFB3B3B3;
    background->borderSides = Qt::BottomEdge;
    return background;
}
