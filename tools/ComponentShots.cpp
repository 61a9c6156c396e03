// Renders every control and every list row appearance to PNG files, offscreen, so that a reviewer
// can look at them: qira_component_shots [folder] (default: component-shots).
#include "components/CaseHelpersLooks.h"
#include "components/CorvaneButton.h"
#include "components/FOListView.h"
#include "components/IconFont.h"
#include "components/MultiDetailAppearanceU.h"
#include "components/PartNavigationHeader.h"
#include "components/StyleBook.h"
#include "components/UCorvaneEdit.h"
#include "components/UCorvaneExpander.h"
#include "components/UCorvaneNumberBox.h"
#include "components/UCorvaneOperatingScheduleEditor.h"
#include "SampleRows.h"
#include "SampleEditorClasses.h"
#include "components/DefaultViewController.h"
#include "components/EditorGeometry.h"
#include "components/TypedDateTimeEdit.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <cstdio>
#include <functional>
#include <vector>

namespace {
// Builds sample widgets on throwaway pages, grabs each page as a picture and writes it as a PNG
// into one shared folder. The folder is set in main before anything is drawn, because both the
// widget pictures and the glyph sheet take their path from it. Each drawing function makes its own
// page on the stack, and the page owns the widgets created with it as parent, so nothing carries
// over from one picture to the next. A widget picture that cannot be written is reported on stderr
// and the run goes on.
QString folder;

// A white page with the style book, holding the widgets it is given.
class Page : public QWidget {
public:
    Page(int width, int height)
    {
        resize(width, height);
        setAutoFillBackground(true);
        // The widget's palette can only be read in place, so the colour is changed in a copy,
        // which has to be set back to take effect.
        QPalette p = palette();
        p.setColor(QPalette::Window, Qt::white);
        setPalette(p);
        // Installed in the constructor, so the style book is in place before any child widget is
        // created on the page.
        StyleBook::Install(this);
    }
};

// Shows the widget and grabs it as it then looks, so callers finish all their settings first. It
// can be called repeatedly on one widget, as the detail editor does for its enabled and disabled
// state.
void Save(QWidget& widget, const QString& name)
{
    widget.show();
    // Running the pending events lets layouts place and size the children before the grab.
    QApplication::processEvents();
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    // The grab is measured in device pixels, so the printed size can exceed the page's own: at a
    // scale factor of 2, a page of 620x300 gives 1240x600.
    const QPixmap shot = widget.grab();
    if (!shot.save(path))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    else
        std::printf("%s %dx%d\n", qPrintable(path), shot.width(), shot.height());
}

// The parent owns the label, so callers can hand the result straight to a layout without keeping
// the pointer.
QLabel* Caption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("color: #555; font-size: 11px;"));
    return label;
}

// Two rows of four samples: plain buttons above, image buttons below, each with a caption naming
// the setting it shows.
void Buttons()
{
    Page page(620, 300);
    auto* grid = new QGridLayout(&page);
    // Each sample row takes two grid rows, the widget above its caption: row 1 puts the widget in
    // grid row 2 and the caption in grid row 3. The fixed size keeps the grid from stretching a
    // button to the width of its column.
    auto place = [&](QWidget* w, int row, int col, const QString& what, QSize size) {
        w->setFixedSize(size);
        grid->addWidget(w, row * 2, col, Qt::AlignCenter);
        grid->addWidget(Caption(what, &page), row * 2 + 1, col, Qt::AlignHCenter | Qt::AlignTop);
    };
    auto* outline = new TCorvaneButton(&page);
    outline->setText(QStringLiteral("Outline"));
    place(outline, 0, 0, QStringLiteral("button (default)"), QSize(110, 32));
    auto* filled = new TCorvaneButton(&page);
    filled->setText(QStringLiteral("Filled"));
    filled->SetShowFill(true);
    filled->setStyleSheet(QStringLiteral("color: white;"));
    place(filled, 0, 1, QStringLiteral("ShowFill"), QSize(110, 32));
    auto* bare = new TCorvaneButton(&page);
    bare->setText(QStringLiteral("Caption only"));
    bare->SetShowBorder(false);
    place(bare, 0, 2, QStringLiteral("no border, no fill"), QSize(110, 32));
    auto* red = new TCorvaneButton(&page);
    red->setText(QStringLiteral("Disabled"));
    // Colours are written as alpha, red, green, blue: FF is fully opaque, then BF 43 43 gives the
    // red.
    red->SetBackgroundColor(0xFFBF4343);
    red->setEnabled(false);
    place(red, 0, 3, QStringLiteral("red, disabled"), QSize(110, 32));

    auto* image = new TCorvaneImageButton(&page);
    image->setText(QStringLiteral("Default"));
    place(image, 1, 0, QStringLiteral("image button (default)"), QSize(105, 65));
    auto* sidebar = new TCorvaneImageButton(&page);
    sidebar->setText(QStringLiteral("Proposals"));
    StyleSidebarImageButton(*sidebar);
    sidebar->SetForegoundGlyph(QStringLiteral("W"));
    place(sidebar, 1, 1, QStringLiteral("side-bar look"), QSize(105, 75));
    auto* light = new TCorvaneImageButton(&page);
    light->setText(QStringLiteral("Photos of the file"));
    StyleSidebarImageButtonLight(*light);
    light->SetForegoundGlyph(QStringLiteral("z"));
    light->SetBackgroundColor(0xFFFFFABD);
    place(light, 1, 2, QStringLiteral("light look, long caption"), QSize(105, 85));
    auto* action = new TCorvaneImageButton(&page);
    StyleActionImageButton(*action);
    place(action, 1, 3, QStringLiteral("action look"), QSize(60, 60));
    Save(page, QStringLiteral("buttons"));
}

// One open expander with every badge switched on and real editors inside, above one that is
// folded.
void Expanders()
{
    Page page(520, 420);
    auto* column = new QVBoxLayout(&page);
    auto* open = new TCorvaneExpander(&page);
    open->SetText(QStringLiteral("Lighting fixture"));
    open->SetHeight(220);
    open->SetShowValidation(true);
    open->SetValidationColor(0xFFE02020);
    open->SetValidationCount(12);
    open->SetShowListCount(true);
    open->SetListCountColor(0xFF1E64C8);
    open->SetListBadgeText(QStringLiteral("3"));
    open->SetShowCheck(true);
    // Created without a parent, because it goes to the expander through AddObject rather than into
    // the page's layout.
    auto* lines = new QWidget;
    auto* form = new QVBoxLayout(lines);
    auto* edit = new TCorvaneEdit;
    edit->setText(QStringLiteral("T8 4ft 32W"));
    form->addWidget(edit);
    auto* hours = new TOperatingScheduleEditor;
    hours->comboBox->addItems({QStringLiteral("Manual Entry"), QStringLiteral("Office hours")});
    hours->numberEdit->setText(QStringLiteral("2600"));
    form->addWidget(hours);
    // No layout of the page sizes this container, so it gets its size by hand: 480 fits the page
    // width of 520, and 140 stays below the expander's height of 220.
    lines->resize(480, 140);
    open->AddObject(lines);
    column->addWidget(open);
    auto* folded = new TCorvaneExpander(&page);
    folded->SetText(QStringLiteral("Controls (folded)"));
    folded->SetHeight(200);
    column->addWidget(folded);
    // The stretch takes the height left over, so the expanders stay at the top instead of being
    // spread over the page.
    column->addStretch();
    // Shown before the fold, so the second expander is folded as a visible widget that had its
    // full height of 200. The show in Save then changes nothing.
    page.show();
    folded->SetIsExpanded(false);
    Save(page, QStringLiteral("expanders"));
}

void Edits()
{
    Page page(420, 230);
    auto* column = new QVBoxLayout(&page);
    auto* edit = new TCorvaneEdit(&page);
    edit->setPlaceholderText(QStringLiteral("Search"));
    column->addWidget(Caption(QStringLiteral("edit (editstyle), empty with prompt"), &page));
    column->addWidget(edit);
    auto* number = new TCorvaneNumberBox(&page);
    number->SetStyleLookup(QStringLiteral("numberboxstyle"));
    number->SetValueType(TNumValueType::Float);
    // The limits are widened before the value is set, so 1234.5 already lies inside them when it
    // is assigned.
    number->SetMin(-1e30);
    number->SetMax(1e30);
    number->SetValue(1234.5);
    column->addWidget(Caption(QStringLiteral("number box (numberboxstyle), float 1234.5"), &page));
    column->addWidget(number);
    auto* schedule = new TOperatingScheduleEditor(&page);
    schedule->comboBox->addItems({QStringLiteral("Manual Entry"), QStringLiteral("24/7"), QStringLiteral("Office")});
    // Index 1 is the second entry, "24/7", which matches the hours typed below: 24 * 365 = 8760.
    schedule->comboBox->setCurrentIndex(1);
    schedule->numberEdit->setText(QStringLiteral("8760"));
    column->addWidget(Caption(QStringLiteral("operating-schedule editor"), &page));
    column->addWidget(schedule);
    Save(page, QStringLiteral("edits"));
}

// Drop-downs, the editor's drop-down lines and date editors, each enabled beside disabled (nothing
// to choose, or a file that is only looked at), at the size of a tablet lying down.
void DropDowns()
{
    Page page(1024, 768);
    auto* grid = new QGridLayout(&page);
    const QStringList lampTypes{QStringLiteral("T8"), QStringLiteral("T12"), QStringLiteral("LED")};
    // Makes a new box on each call; the flag adds the look that the detail editor gives its
    // drop-down lines.
    const auto comboBox = [&](bool editorLine) {
        auto* box = new QComboBox(&page);
        box->addItems(lampTypes);
        if (editorLine)
            StyleTextEditor(box);
        return box;
    };
    const auto dateEdit = [&] {
        auto* date = new TTypedDateTimeEdit(TTypedDateTimeEdit::Kind::Date, QStringLiteral("M/d/yyyy"), &page);
        date->setDate(QDate(2026, 3, 14));
        return date;
    };
    // The table holds functions that make a control, not controls, because each line needs two
    // separate instances: one stays enabled and the other is disabled.
    const std::vector<std::pair<QString, std::function<QWidget*()>>> rows{
        {QStringLiteral("drop-down"), [&] { return comboBox(false); }},
        {QStringLiteral("editor's drop-down line"), [&] { return comboBox(true); }},
        {QStringLiteral("date"), dateEdit},
    };
    int row = 0;
    for (const auto& [what, make] : rows) {
        for (const bool enabled : {true, false}) {
            QWidget* control = make();
            control->setEnabled(enabled);
            // Captions go into the even grid rows and controls into the odd rows below them;
            // enabled is column 0, disabled column 1. The third kind, with row 2, takes grid rows
            // 4 and 5.
            grid->addWidget(Caption(what + (enabled ? QStringLiteral(", enabled") : QStringLiteral(", disabled")), &page), row * 2,
                            enabled ? 0 : 1);
            grid->addWidget(control, row * 2 + 1, enabled ? 0 : 1);
        }
        ++row;
    }
    // After the loop row is 3, so this is grid row 6, which is empty. It takes all the spare
    // height and keeps the controls together at the top.
    grid->setRowStretch(row * 2, 1);
    Save(page, QStringLiteral("drop-downs"));
}

// The calendar a date editor opens, with and without the week numbers before its days.
void Calendars()
{
    for (const bool weeks : {false, true}) {
        // The page only carries the date editor, so 60 pixels of height are enough; the picture is
        // taken of the calendar itself.
        Page page(400, 60);
        auto* date = new TTypedDateTimeEdit(TTypedDateTimeEdit::Kind::Date, QStringLiteral("M/d/yyyy"), &page);
        date->setDate(QDate(2026, 3, 14));
        date->SetWeekNumbers(weeks);
        // The editor has to be on screen before it is asked to open its calendar.
        page.show();
        date->ShowCalendar();
        // The calendar is looked up by object name among the editor's children; if none is found,
        // this round writes no picture.
        if (auto* calendar = date->findChild<QWidget*>(QStringLiteral("calendar"))) {
            Save(*calendar, weeks ? QStringLiteral("calendar-week-numbers") : QStringLiteral("calendar"));
            // Closed while the editor and the page still exist, before both go at the end of the
            // round.
            calendar->close();
        }
    }
}

void Headers()
{
    Page page(768, 150);
    auto* column = new QVBoxLayout(&page);
    // Without margins the headers span the full 768 pixels, edge to edge.
    column->setContentsMargins(0, 0, 0, 0);
    // Left untouched, to show how a header looks before a screen fills it in.
    auto* fresh = new TNavigationHeader(&page);
    column->addWidget(fresh);
    auto* locked = new TNavigationHeader(&page);
    locked->lblTitle->setText(QStringLiteral("Inventory"));
    locked->lblSubTitle->setText(QStringLiteral("Main Street Bakery"));
    locked->lblSubSubTitle->setText(QStringLiteral("Stage: Assessment"));
    // The third title line and the right button are shown explicitly; setting the text alone is
    // not relied on to make the line appear.
    locked->lblSubSubTitle->show();
    locked->btnRight->show();
    locked->btnRight->setEnabled(true);
    column->addWidget(locked);
    column->addStretch();
    Save(page, QStringLiteral("navigation-headers"));
}

// Fills the page with a single list that the page owns. Call it once per page and only on a page
// without a layout, since a Qt widget keeps its first layout and refuses a second.
TFOListView* NewList(QWidget& page)
{
    auto* list = new TFOListView(&page);
    page.setLayout(new QVBoxLayout);
    page.layout()->setContentsMargins(0, 0, 0, 0);
    page.layout()->addWidget(list);
    return list;
}

// The setup is applied before the rows are filled and lives until the picture has been taken. The
// width and the button mask are what differ between the pictures, so one function shows how the
// same rows adapt.
void MultiDetailList(int width, TGenericListViewSetupButtons buttons, const QString& name, bool selectSecond)
{
    Page page(width, 400);
    TFOListView* list = NewList(page);
    TGenericListViewSetup setup(*list, 0xFFCCCCCC, 0xFF999999, buttons);
    FillMultiDetailList(*list, 40);
    // Indexes start at zero, so 1 selects the second row.
    if (selectSecond)
        list->SetItemIndex(1);
    Save(page, name);
}

// Edit mode (the list switches at once while hidden), with the check-box or the delete glyph; a
// row offering its Delete button; header and footer lines.
void EditingLists()
{
    // The setup object ends when this lambda returns while the list lives on in the page, so the
    // code below relies only on what the setup left in the list.
    auto inventoryList = [](Page& page) {
        TFOListView* list = NewList(page);
        // 31 is 16 + 8 + 4 + 2 + 1, the five lowest bits of the button mask, the same value that
        // main calls all.
        TGenericListViewSetup setup(*list, 0xFFCCCCCC, 0xFF999999, TGenericListViewSetupButtons(31));
        return list;
    };
    {
        Page page(800, 330);
        TFOListView* list = inventoryList(page);
        FillMultiDetailList(*list, 10);
        // One checked row among unchecked ones, so the picture shows both states of the check box.
        list->Items()[1]->Checked = true;
        list->SetEditMode(true);
        Save(page, QStringLiteral("list-edit-check"));
    }
    // Two pictures from the same rows: the first round has edit mode on and swiping off, the
    // second the reverse. Both open the Delete button on the second row.
    for (const bool edit : {true, false}) {
        Page page(800, 330);
        TFOListView* list = inventoryList(page);
        // The glyph type belongs to the list's edit appearance, not to a row, so one assignment
        // covers all ten rows.
        list->ItemEditAppearance()->GlyphButton->ButtonType = TFOGlyphButtonType::Delete;
        FillMultiDetailList(*list, 10);
        list->SetEditMode(edit);
        list->SetCanSwipeDelete(!edit);
        list->ShowDeleteButton(1);
        Save(page, edit ? QStringLiteral("list-edit-delete") : QStringLiteral("list-swipe-delete"));
    }
    {
        Page page(800, 400);
        TFOListView* list = NewList(page);
        TGenericListViewSetup setup(*list, 0xFFCCCCCC, 0xFF999999, TGenericListViewSetupButton::ActionButtonRight);
        // The rows are added between BeginUpdate and EndUpdate, which must stay paired, with
        // EndUpdate coming before the picture.
        list->BeginUpdate();
        // Counts on across both areas, so the sample rows stay different: "Office 1" gets numbers
        // 0 and 1, "Storage" gets 2 and 3. That makes the four items in two areas the footer
        // speaks of.
        int filled = 0;
        for (const QString& area : {QStringLiteral("Office 1"), QStringLiteral("Storage")}) {
            TFOListViewItem* header = list->Items().Add();
            header->Text = area;
            // Header and footer are ordinary list items; their purpose is what sets them apart
            // from the rows between them.
            header->SetPurpose(TFOListItemPurpose::Header);
            for (int i = 0; i < 2; ++i)
                FillMultiDetailRow(*list->Items().Add(), filled++);
        }
        TFOListViewItem* footer = list->Items().Add();
        footer->Text = QStringLiteral("4 items in 2 areas");
        footer->SetPurpose(TFOListItemPurpose::Footer);
        list->EndUpdate();
        Save(page, QStringLiteral("list-header-footer"));
    }
}

void HomeList()
{
    Page page(900, 400);
    TFOListView* list = NewList(page);
    THomeListViewSetup setup(*list, 0xFFCCCCCC, 0xFF999999);
    // The rows store only a pointer to this image, so it is static and outlives the list and its
    // page.
    static QImage logo = [] {
        QImage picture(40, 20, QImage::Format_ARGB32);
        picture.fill(QColor(0xFF3E943B));
        return picture;
    }();
    list->BeginUpdate();
    for (int i = 0; i < 4; ++i) {
        TFOListViewItem* row = list->Items().Add();
        row->Text = QStringLiteral("Main Street Bakery %1").arg(i + 1);
        row->SetData(QStringLiteral("det1"), QStringLiteral("12 Main Street, Springfield"));
        // The zero before the placeholder is fixed text, so this gives two-digit days for up to
        // nine rows; the four here run from 01 to 04.
        row->SetData(QStringLiteral("det2"), QStringLiteral("Assessment, modified 2026-12-0%1").arg(i + 1));
        row->SetData(QStringLiteral("TextBottom"), QStringLiteral("Program: Small Business Direct Install"));
        row->SetData(QStringLiteral("Background"), NewRowBackground(i));
        // Each row gets its own list of tags, built here and then moved into the row, which owns
        // it from then on. The pointer must not be used after that move.
        auto pills = std::make_unique<TFOTagList>();
        // Two tags are aligned to the leading side and one to the trailing side, so the picture
        // shows both groups in one row.
        for (const auto& [text, color, align] : {std::tuple{"Assessment", 0xFF4FA64Cu, TTextAlign::Leading},
                                                 std::tuple{"Modified", 0xFFBF4343u, TTextAlign::Leading},
                                                 std::tuple{"Locked", 0xFF646464u, TTextAlign::Trailing}}) {
            auto pill = std::make_unique<TFOTagInstanceDataTag>();
            pill->Text = QString::fromLatin1(text);
            pill->BackgroundColor = color;
            pill->TextColor = 0xFFFFFFFF;
            pill->align = align;
            pills->push_back(std::move(pill));
        }
        // The logo goes into the same list as the text tags, as one more trailing entry after
        // "Locked".
        auto picture = std::make_unique<TFOTagInstanceDataImage>();
        picture->Bitmap = &logo;
        picture->align = TTextAlign::Trailing;
        pills->push_back(std::move(picture));
        row->SetData(QStringLiteral("TagObject"), std::move(pills));
        row->SetData(QStringLiteral("ButtonMiddleLeft"), SampleButton(QStringLiteral("I"), QStringLiteral("Directions")));
        row->SetData(QStringLiteral("ButtonMiddleRight"), SampleButton(QStringLiteral("D"), QStringLiteral("Assessment Date")));
        row->SetData(QStringLiteral("ButtonRight"), SampleButton(QStringLiteral("w"), QStringLiteral("View File")));
    }
    list->EndUpdate();
    Save(page, QStringLiteral("list-home"));
}

// Draws the same four rows in whichever appearance is named. The appearance has to be one whose
// objects derive from TFOPresetItemObjects, because the cast result is used directly.
void SmallRows(const QString& appearance, const QString& name)
{
    Page page(600, 300);
    TFOListView* list = NewList(page);
    list->SetItemAppearance(appearance);
    list->SetItemHeight(60);
    auto* a = dynamic_cast<TFOPresetItemObjects*>(list->ItemAppearance());
    for (TFOActionButtonObjectAppearance* button : {a->ActionButtonLeft, a->ActionButtonMiddleLeft, a->ActionButtonMiddleRight,
                                                    a->ActionButtonRight, a->ActionButtonMultiplicity, a->Checkbox}) {
        // An appearance need not have every button in this list; those it lacks are null and are
        // skipped.
        if (!button)
            continue;
        // The glyph sizes are set to suit the low rows of 60, with the foreground glyph at 16
        // inside a background of 26.
        button->AppearanceData.BackGroundGlyphSize = 26;
        button->AppearanceData.ForeGroundGlyphSize = 16;
    }
    if (a->Checkbox)
        a->Checkbox->Visible = true;
    list->BeginUpdate();
    for (int i = 0; i < 4; ++i) {
        TFOListViewItem* row = list->Items().Add();
        row->Text = QStringLiteral("Office %1").arg(i + 1);
        row->SetData(QStringLiteral("Background"), NewRowBackground(i));
        row->SetData(QStringLiteral("itemcount"), QString::number(i + 1));
        row->SetData(QStringLiteral("ButtonMultiplicity"), SampleButton(QStringLiteral("v"), QString()));
        row->SetData(QStringLiteral("ButtonLeft"), SampleButton(QStringLiteral("t"), QString()));
        row->SetData(QStringLiteral("ButtonMiddleLeft"), SampleButton(QStringLiteral("%"), QString()));
        row->SetData(QStringLiteral("ButtonMiddleRight"), SampleButton(QStringLiteral("c"), QString()));
        row->SetData(QStringLiteral("ButtonRight"), SampleButton(QStringLiteral("1"), QString()));
        // Rows with an odd index, the second and fourth, get the glyph "U"; the others get an
        // empty one, so both looks of the check box appear.
        row->SetData(QStringLiteral("Checkbox"), SampleButton(i % 2 ? QStringLiteral("U") : QString(), QString()));
    }
    list->EndUpdate();
    Save(page, name);
}

// Every glyph letter the screens use beside its pictogram.
void Glyphs()
{
    const QString letters = QStringLiteral("pChqTOc1DtzMU%#uZ$0LIBvraXWF-=xwsokb[eQPNHA&");
    const int columns = 11;
    // Adding columns - 1 before dividing rounds up, so a last row that is only partly filled still
    // gets space: 44 letters give 54 / 11 = 4 rows, and a 45th would give 55 / 11 = 5.
    const int rows = int((letters.size() + columns - 1) / columns);
    QImage sheet(columns * 56, rows * 64, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    for (int i = 0; i < letters.size(); ++i) {
        // The remainder picks the column and the quotient the row: letter 13 has column 2 and row
        // 1, so its cell starts at (112, 64).
        const QRectF cell((i % columns) * 56, (i / columns) * 64, 56, 64);
        // The glyph keeps to the upper part of the cell, from 4 down to 42 of its 64 pixels; the
        // caption starts at 44, so the two do not overlap.
        IconFont::Draw(painter, cell.adjusted(0, 4, 0, -22), letters.mid(i, 1), 28, Qt::black);
        // Set again for each letter, so the caption is grey whatever pen the glyph drawing left
        // behind.
        painter.setPen(Qt::darkGray);
        painter.drawText(cell.adjusted(0, 44, 0, 0), Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("\"%1\"").arg(letters[i]));
    }
    // Painting has to be finished before the image is saved.
    painter.end();
    const QString path = QDir(folder).filePath(QStringLiteral("glyphs.png"));
    sheet.save(path);
    std::printf("%s %dx%d\n", qPrintable(path), sheet.width(), sheet.height());
}
}

// The generated detail editor of a lighting fixture: value lists, a schedule, check boxes, three
// groups, and the validator's highlight on the missing lamp wattage.
void DetailEditor()
{
    // The permissions, the class definitions and then the item are set up in this order, all
    // before the editor is created from them. As locals they go in reverse order, after the
    // controller and the page.
    TFOApplication application;
    application.permissions.SetPermissionsForProgram(sampleeditor::LightingProgram());
    sampleeditor::Definitions definitions;
    sampleeditor::AddLightingFixture(definitions);
    sampleeditor::SampleFile sample(QStringLiteral("LightingFixture"));
    TIBF_AreaItem& fixture = *sample.item;
    fixture.SetName(QStringLiteral("Open office troffers"));
    fixture.SetS100_(1, QStringLiteral("2x4 Troffer"));
    fixture.SetS100_(2, QStringLiteral("T8"));
    // The slots follow LightingFixtureRows: I1 is "Lamps per Fixture" and F2 "Ballast Factor". F1,
    // "Watts per Lamp", is deliberately left out, since its missing value is what triggers the
    // validator.
    fixture.SetI(1, 3);
    fixture.SetF(2, 0.88);
    fixture.SetB(1, false);
    // 2600 is also the yearly hours of the "Office Hours" schedule that SampleFile puts into the
    // file.
    fixture.SetOperating_Schedule(2600.0);
    fixture.SetB(2, true);
    fixture.SetI(2, 2);
    fixture.SetS100_(3, QStringLiteral("North wing, above the cubicles"));

    Page page(600, 100);
    // The host is not in a layout, so the editor can make it as tall as its groups need; the page
    // is then fitted to the host's height.
    auto* host = new QWidget(&page);
    host->resize(600, 100);
    TDefaultViewController controller;
    controller.SetBusinessObject(&fixture, false, nullptr);
    CreateViewInHost(controller, host, nullptr, false, true);
    // The container keeps 550 of room below the groups; the picture shows the groups.
    page.resize(600, host->height() - 550 + 10);
    Save(page, QStringLiteral("detail-editor-lighting-fixture"));
    host->setEnabled(false);  // as on a file that is only looked at
    Save(page, QStringLiteral("detail-editor-lighting-fixture-disabled"));
    // The view is released while the host and the page still exist; the page goes only when the
    // function ends.
    controller.FreeView();
}

int main(int argc, char** argv)
{
    // Must come before the application object, which picks its platform plugin while it is
    // constructed. A platform already chosen in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("component-shots");
    // Creates missing parent folders too, and an existing folder is no error, so a second run
    // writes over the earlier pictures.
    QDir().mkpath(folder);
    // A missing font is only reported: the pictures are still made, with letters in place of
    // pictograms.
    if (!IconFont::Available())
        std::fprintf(stderr, "the icon font is missing: glyph letters are drawn as letters\n");
    Buttons();
    Expanders();
    Edits();
    DropDowns();
    Calendars();
    Headers();
    const TGenericListViewSetupButtons all(31);
    // The same rows at a wide and a narrow width, with all buttons on; only the wide picture has a
    // selected row.
    MultiDetailList(1024, all, QStringLiteral("list-multidetail-1024"), true);
    MultiDetailList(480, all, QStringLiteral("list-multidetail-480"), false);
    using B = TGenericListViewSetupButton;
    // Just two of the buttons, to show how the rows are laid out when the others are absent.
    MultiDetailList(700, B::Checkbox | B::ActionButtonRight, QStringLiteral("list-multidetail-mask17"), false);
    HomeList();
    EditingLists();
    SmallRows(QStringLiteral("UpdateItemCountListItem"), QStringLiteral("list-itemcount"));
    SmallRows(QStringLiteral("AssignToAreaItem"), QStringLiteral("list-assign-to-area"));
    Glyphs();
    DetailEditor();
    return 0;
}
