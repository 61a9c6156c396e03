/*
 * Builds the main window and takes it through its start. The constructor makes a page for every
 * screen and popover, but may leave a page's frame waiting in lateFrames; it then makes the wait
 * message, the splash and the controller. The splash's first paint starts Timer1, which runs the
 * application's start-up and hides the splash. The next paint of TCMain then begins building the
 * waiting frames, one per turn of the event loop, unless the presentation controller asks for one
 * sooner. Back key, resizing and closing are passed on to the application's controllers.
 */
#include "shell/ViewMain.h"

#include "app/BuildInfo.h"
#include "shell/ClientAlign.h"
#include "app/FOApplication.h"
#include "shell/Logo.h"
#include "app/MessageService.h"
#include "shell/PlaceholderScreen.h"
#include "shell/ToolHeaders.h"

#include <QAbstractButton>
#include <QApplication>
#include <QAbstractEventDispatcher>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLocale>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <array>

namespace {

// `tab` and `frame` become the object names of the page and its frame; `view` is the key for
// finding its factory.
struct TabOfView {
    const char* tab;
    const char* frame;
    TViewEnum view;
};

// The screens in page order, with the names of their pages and frames.
constexpr std::array<TabOfView, 21> kScreenTabs = {{
    {"TAWelcome", "Welcome1", TViewEnum::Welcome},
    {"TAHome", "Home", TViewEnum::Home},
    {"TACaseData", "CaseData", TViewEnum::CaseData},
    {"TAMeasuresAndNotes", "MeasuresAndNotes", TViewEnum::MeasuresAndNotes},
    {"TANotePhoto", "NotePhoto", TViewEnum::NotePhoto},
    {"TACaseComplete", "CaseComplete", TViewEnum::CaseComplete},
    {"TASynchronize", "Synchronize", TViewEnum::Synchronize},
    {"TAAccount", "Account1", TViewEnum::Account},
    {"TAClientInfo", "ClientInfo1", TViewEnum::ClientInfo},
    {"TAOperatingSchedules", "OperatingSchedules1", TViewEnum::OperatingSchedules},
    {"TANewOperatingSchedule", "NewOperatingSchedule1", TViewEnum::NewOperatingSchedule},
    {"TAViewEditOperatingSchedule", "ViewEditOperatingSchedule1", TViewEnum::ViewEditOperatingSchedule},
    {"TAPhotoDevice", "PhotoDevice1", TViewEnum::PhotoDevice},
    {"TANewFileWithProgram", "NewFileWithProgram1", TViewEnum::NewFileWithProgram},
    {"TANewTieredCost", "NewTieredCost1", TViewEnum::NewTieredCost},
    {"TAViewEditTieredCost", "ViewEditTieredCost1", TViewEnum::ViewEditTieredCost},
    {"TABuildingInfo", "BuildingInfo1", TViewEnum::BuildingInfo},
    {"TAAttachments", "TAttachments1", TViewEnum::Attachments},
    {"taListView", "TListViewDisplay1", TViewEnum::ListViewDisplay},
    {"taProposalNew", "TProposalViewNew1", TViewEnum::EditProposalNew},
    {"taDrawings", "TDrawings1", TViewEnum::Drawings},
}};

constexpr std::array<TabOfView, 2> kPopoverTabs = {{
    {"tiPopOverrideControlEnergyReduction", "PopOverrideControlEnergyReduction1",
     TViewEnum::PopOverrideControlEnergyReduction},
    {"tiPopMeasureInfo", "TPopMeasureInfo1", TViewEnum::PopMeasureInfo},
}};

// Heights by exact class name, as FitParts compares them with className(). A subclass does not
// match its base's entry, and a renamed class keeps its own height without any error.
constexpr std::array<std::pair<const char*, int>, 9> kPartHeights = {{
    {"TToolHeaderSimple", kToolHeaderHeight}, {"TToolHeader", kToolHeaderHeight}, {"TDetail", 80}, {"TContentHeader", 81},
    {"TNewAmount", 131}, {"TSearchHeader", 48}, {"TSearchInfoHeader", 32}, {"TNavigationHeader", 66},
    {"TItemHeader", 32},
}};

constexpr std::array<const char*, 9> kSideBars = {
    "TSidebar", "TSideBarAddItem", "TSideBarAddRemove", "TSideBarCaseData", "TSideBarHome",
    "TSideBarSimple", "TSidebarAddRemovePhoto", "TSidebarAreaItemDetail", "TSidebarMeasuresAndNotes",
};

constexpr int kSideBarWidth = 110;
constexpr int kHardwareBackKey = Qt::Key_Back;

// A client-aligned layer with a fill of the given style.
QWidget* NewLayer(QWidget* parent, const char* objectName, const QString& style)
{
    auto* layer = new QWidget(parent);
    layer->setObjectName(QLatin1String(objectName));
    layer->setAttribute(Qt::WA_StyledBackground);
    layer->setStyleSheet(QStringLiteral("#%1 { %2 }").arg(QLatin1String(objectName), style));
    SetClientAligned(layer, true);
    return layer;
}

const QString kShade = QStringLiteral("background-color: rgba(0, 0, 0, 128);");

}

TViewMain::TViewMain(const TScreenFrames& screens, TVirtualKeyboard* keyboard, const QString& styleSheet,
                     const std::set<TViewEnum>& builtAtOnce)
    : application(FOApplication())
{
    setObjectName(QStringLiteral("ViewMain"));
    setStyleSheet(styleSheet);
    setWindowTitle(QStringLiteral("QIRA"));
    // Asks for the window's screen at each call, so a window moved to another screen is measured
    // there. resizeEvent calls this, so it has to be set before the window is shown.
    displayMetrics = [this] { return DisplayMetricsOf(screen()); };
    resize(768, 1024);
    auto* client = new TClientAlignedHost;
    setCentralWidget(client);
    layoutScaling = new TClientAlignedHost(client);
    layoutScaling->setObjectName(QStringLiteral("layoutScaling"));
    SetClientAligned(layoutScaling, true);

    TMainViewParts parts;
    parts.form = this;
    parts.layoutScaling = layoutScaling;
    // The order of building is the stacking order, as a later sibling lies on top: screens,
    // popover shade, wait message, splash.
    BuildScreens(screens, parts, builtAtOnce);
    BuildPopover(screens, parts, builtAtOnce);
    if (!lateFrames.empty()) {
        // Lets the presentation controller have a waiting screen built ahead of its turn.
        application.presentationController.buildLateView = [this](TViewEnum view) { BuildLateScreen(view); };
        TCMain->installEventFilter(this);
    }
    BuildWaitMessage();
    parts.rectWaitMessage = rectWaitMessage;
    parts.lblWaitMessage = lblWaitMessage;
    BuildSplash();

    // Every number formatted or parsed with the default locale uses ".".
    QLocale::setDefault(QLocale::c());
    if (!keyboard) {
        ownKeyboard = std::make_unique<TInputMethodKeyboard>();
        keyboard = ownKeyboard.get();
    }
    // The controller comes after the building steps because it receives the parts they filled in.
    controller = std::make_unique<TControllerMain>(parts, *keyboard);
    application.controllerMain = controller.get();
    application.InitializeMainView(this, controller.get());
    application.popover = popAreaState;
    // The dispatcher gives this signal when it is about to wait for events, that is, when the
    // program has run out of work.
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            &TViewMain::RecordIdleTime);

    Timer1.setSingleShot(true);
    connect(&Timer1, &QTimer::timeout, this, &TViewMain::Timer1Timer);
}

TViewMain::~TViewMain()
{
    // The function holds `this`, and the presentation controller belongs to the application, not
    // to the window.
    application.presentationController.buildLateView = nullptr;
}

// A page of a stack holding one frame that fills it. The page joins the stack before its frame is
// built: the frame's controls take the window's style sheet as they are made, while a finished
// frame joining a styled window would have every control with a sheet of its own restyled, with
// all that it holds, there and then.
QWidget* TViewMain::NewScreenPage(TViewEnum view, const char* tabName, const char* frameName, const TScreenFrames& screens,
                                  QStackedWidget& stack, const std::set<TViewEnum>& builtAtOnce)
{
    auto* page = new QWidget(&stack);
    page->setObjectName(QLatin1String(tabName));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    const auto factory = screens.find(view);
    const bool ownScreen = factory != screens.end();
    // The factory is copied into the function, because a late frame is built after the
    // constructor, when the caller's `screens` may be gone. An empty factory stands for a view
    // without a screen of its own.
    auto buildFrame = [this, page, layout, view, frameName, make = ownScreen ? factory->second : TScreenFrameFactory()] {
        QWidget* frame = make ? make(page) : new TPlaceholderScreen(view, application.presentationController, page);
        frame->setObjectName(QLatin1String(frameName));
        layout->addWidget(frame);
    };
    // With builtAtOnce holding only Welcome, Welcome is built now and Home, if it has a factory,
    // waits. An empty set means build everything now, and placeholders never wait.
    if (ownScreen && !builtAtOnce.empty() && !builtAtOnce.count(view))
        lateFrames.emplace(view, TLateFrame{page, std::move(buildFrame)});
    else
        buildFrame();
    // The page joins even while its frame waits, so the page order follows the table.
    stack.addWidget(page);
    return page;
}

void TViewMain::BuildLateScreen(TViewEnum view)
{
    const auto late = lateFrames.find(view);
    if (late == lateFrames.end())
        return;
    // The entry is taken out before the build, so a request for the same view during the build
    // finds nothing and returns instead of building it twice.
    const TLateFrame frame = std::move(late->second);
    lateFrames.erase(late);
    frame.build();
    // showEvent has already fitted the pages that had frames, so one built after it is fitted
    // here. Popover pages have another parent and are left alone, as they are in showEvent.
    if (partsFitted && frame.page->parentWidget() == TCMain)
        FitParts(*frame.page);
    application.presentationController.PrepareLateView(view);
}

void TViewMain::BuildLateScreens()
{
    // Each call removes the entry it is given, so the loop ends.
    while (!lateFrames.empty())
        BuildLateScreen(lateFrames.begin()->first);
}

void TViewMain::BuildNextLateScreenSoon()
{
    // One screen per turn of the event loop lets input and painting in between. The list is
    // checked again when the timer fires, as the last screen may have been built on request by
    // then.
    QTimer::singleShot(0, this, [this] {
        if (lateFrames.empty())
            return;
        RunGuarded([this] { BuildLateScreen(lateFrames.begin()->first); });
        if (!lateFrames.empty())
            BuildNextLateScreenSoon();
    });
}

void TViewMain::BuildScreens(const TScreenFrames& screens, TMainViewParts& parts, const std::set<TViewEnum>& builtAtOnce)
{
    TCMain = new QStackedWidget(layoutScaling);
    TCMain->setObjectName(QStringLiteral("TCMain"));
    SetClientAligned(TCMain, true);
    for (const TabOfView& entry : kScreenTabs)
        parts.screenTabs[entry.view] = NewScreenPage(entry.view, entry.tab, entry.frame, screens, *TCMain, builtAtOnce);
    parts.TCMain = TCMain;
}

void TViewMain::BuildPopover(const TScreenFrames& screens, TMainViewParts& parts, const std::set<TViewEnum>& builtAtOnce)
{
    rectGrayBackground = NewLayer(layoutScaling, "rectGrayBackground", kShade);
    rectGrayBackground->hide();
    // As a child of the shade, the panel shows and hides with it.
    popAreaState = new TCalloutPanel(rectGrayBackground);
    popAreaState->setObjectName(QStringLiteral("popAreaState"));
    popAreaState->setGeometry(72, 80, 633, 689);
    tcPopOver = new QStackedWidget;
    tcPopOver->setObjectName(QStringLiteral("tcPopOver"));
    // Comes before the pages are made: it brings the stack into the window, so that their frames
    // take the window's style sheet as they are built.
    popAreaState->SetContent(tcPopOver);
    for (const TabOfView& entry : kPopoverTabs)
        parts.popoverTabs[entry.view] = NewScreenPage(entry.view, entry.tab, entry.frame, screens, *tcPopOver, builtAtOnce);
    parts.rectGrayBackground = rectGrayBackground;
    parts.tcPopOver = tcPopOver;
}

void TViewMain::BuildWaitMessage()
{
    rectWaitMessage = NewLayer(layoutScaling, "rectWaitMessage", kShade);
    rectWaitMessage->setFocusPolicy(Qt::StrongFocus);  // takes the keys while the message shows
    rectWaitMessage->hide();
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("waitBox"));
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(QStringLiteral("#waitBox { background-color: white; border-radius: 5px; }"));
    box->setFixedSize(338, 122);
    auto* glyph = new QLabel(QStringLiteral("q"));
    glyph->setObjectName(QStringLiteral("Text1"));
    QFont iconFont(QStringLiteral("qira"));
    iconFont.setPixelSize(36);
    glyph->setFont(iconFont);
    glyph->setFixedWidth(50);
    glyph->setAlignment(Qt::AlignCenter);
    lblWaitMessage = new QLabel;
    lblWaitMessage->setObjectName(QStringLiteral("lblWaitMessage"));
    lblWaitMessage->setWordWrap(true);
    QFont textFont = lblWaitMessage->font();
    textFont.setPixelSize(18);
    lblWaitMessage->setFont(textFont);
    auto* row = new QHBoxLayout(box);
    row->addWidget(glyph);
    row->addWidget(lblWaitMessage, 1);
    auto* centre = new QVBoxLayout(rectWaitMessage);
    centre->addWidget(box, 0, Qt::AlignCenter);
}

void TViewMain::BuildSplash()
{
    rectSplash = NewLayer(layoutScaling, "rectSplash", QStringLiteral("background-color: white;"));
    auto* picture = new QLabel;
    picture->setObjectName(QStringLiteral("ImageControl1"));
    picture->setFixedSize(550, 550);
    picture->setPixmap(LogoPicture(QSize(550, 550)));
    // Stands until showEvent puts in the real build text.
    lblBuildNumber = new QLabel(QStringLiteral("Build ---"));
    lblBuildNumber->setObjectName(QStringLiteral("lblBuildNumber"));
    lblBuildNumber->setFixedHeight(18);
    lblBuildNumber->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* layout = new QVBoxLayout(rectSplash);
    layout->addStretch();
    layout->addWidget(picture, 0, Qt::AlignCenter);
    layout->addStretch();
    layout->addWidget(lblBuildNumber);
    rectSplash->installEventFilter(this);
}

void TViewMain::ForEachPartIn(QWidget& page, const QString& partClass, const std::function<void(QWidget*)>& apply)
{
    // findChildren leaves out the widget it is called on, so the page itself is tested separately.
    if (partClass == QLatin1String(page.metaObject()->className()))
        apply(&page);
    for (QWidget* part : page.findChildren<QWidget*>())
        if (partClass == QLatin1String(part->metaObject()->className()))
            apply(part);
}

void TViewMain::FitParts(QWidget& page)
{
    for (const auto& [partClass, height] : kPartHeights)
        ForEachPartIn(page, QLatin1String(partClass), [height](QWidget* part) { part->setFixedHeight(height); });
    for (const char* partClass : kSideBars)
        ForEachPartIn(page, QLatin1String(partClass), [](QWidget* part) { part->setFixedWidth(kSideBarWidth); });
    // Buttons take the style's font family.
    for (QAbstractButton* button : page.findChildren<QAbstractButton*>()) {
        // Only the family is replaced in a copy of the button's font, so a size set earlier, such
        // as the 18 pixels of the search header's clear button, stays.
        QFont font = button->font();
        font.setFamily(QApplication::font().family());
        button->setFont(font);
    }
}

void TViewMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    RunGuarded([this] {
        // Set for good at the first show; from then on BuildLateScreen fits what it builds. The
        // fitting repeats at each show and sets the same sizes again.
        partsFitted = true;
        for (int index = 0; index < TCMain->count(); ++index)
            FitParts(*TCMain->widget(index));
        lblBuildNumber->setText(GetBuildString());
    });
}

bool TViewMain::eventFilter(QObject* watched, QEvent* event)
{
    // The start-up runs once, when the splash has first been painted (also if the window is
    // shown again before).
    if (watched == rectSplash && event->type() == QEvent::Paint && !startupArmed) {
        startupArmed = true;
        // The filter sees the paint event before the splash handles it, so starting up right here
        // would hold back the picture. The timer lets this paint finish first.
        Timer1.start();
    }
    // The first screen after the start-up has been painted: the screens still waiting are built.
    if (watched == TCMain && event->type() == QEvent::Paint && rectSplash->isHidden()) {
        // Paints of TCMain under the splash do not count. isHidden() is true only once the splash
        // has been hidden itself, not merely because the window is out of sight.
        TCMain->removeEventFilter(this);  // once
        BuildNextLateScreenSoon();
    }
    return QMainWindow::eventFilter(watched, event);
}

void TViewMain::Timer1Timer()
{
    Timer1.stop();
    RunGuarded([this] { application.Startup(); });
    // Has to follow Startup: hiding the splash uncovers the first screen and lets eventFilter
    // begin the late ones.
    rectSplash->hide();
}

void TViewMain::keyReleaseEvent(QKeyEvent* event)
{
    // While the keyboard is up, Back takes the default path and does not leave the screen.
    if (event->key() != kHardwareBackKey || controller->KeyboardVisible()) {
        QMainWindow::keyReleaseEvent(event);
        return;
    }
    event->accept();
    RunGuarded([this] { application.presentationController.Back(); });
}

void TViewMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    RunGuarded([this] {
        // The scale from the last resize goes into the calculation, and the new one is kept for
        // the next.
        const TLayoutScales scales = ResizeLayoutScales(displayMetrics(), layoutScalingScale);
        SetLayoutScale(scales.LayoutScale);
        layoutScalingScale = scales.layout;
    });
}

bool TViewMain::SynchronisationRunning()
{
    if (!application.isSynchronizing)
        return false;
    // Only a job at work counts: a screen that keeps the user after a failed run still lets the
    // program close.
    TViewControllerBaseImpl* current = application.presentationController.CurrentController();
    // No current controller counts as nothing running, so the window may close.
    return current && current->IsRunning();
}

void TViewMain::closeEvent(QCloseEvent* event)
{
    // Leaving now would end the job halfway through writing the store and exchanging files.
    if (SynchronisationRunning()) {
        // Ignoring the event keeps the window open, and the return leaves the current screen in
        // place, since Back is not reached.
        event->ignore();
        MessageService().ShowMessage(QStringLiteral("Please wait until the synchronisation has finished."));
        return;
    }
    RunGuarded([this] { application.presentationController.Back(); });
    event->accept();
}

void TViewMain::RecordIdleTime()
{
    application.IdleTickTime = TDateTime::Now();
}
