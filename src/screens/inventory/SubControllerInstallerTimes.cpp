/*
 * Parses an item's stage history from its stored JSON, shows the current stage's time records in
 * an editable grid and writes the history back on Done. FillView has to run first: it sets up the
 * history, the stage and the grid that Accept works on. In between, EnsureRecord adds the missing
 * records and InstallerDisplayName turns their user ids into names. A row is tied to its record by
 * index alone, so the order of the records must not change while the grid is shown.
 */
#include "screens/inventory/SubControllerInstallerTimes.h"

#include "app/CaseEdits.h"
#include "app/FOApplication.h"
#include "app/MessageService.h"
#include "model/AreaItem.h"
#include "model/ClientInfo.h"
#include "model/Entities.h"
#include "model/QIRASettings.h"
#include "screens/inventory/RowDialogParts.h"

#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QTableWidget>
#include <QUuid>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {
constexpr int kNumberColumnWidth = 110;

QTableWidgetItem* TimeCell(const QString& text, bool editable)
{
    auto* cell = new QTableWidgetItem(text);
    if (!editable)
        cell->setFlags(cell->flags() & ~Qt::ItemIsEditable);
    return cell;
}
}

TSubControllerInstallerTimes::TSubControllerInstallerTimes(QObject* owner) : TSubControllerBase(owner)
{
    frameShare = {0.6, 0.4};
    layerClick = TLayerClick::Nothing;
    hasCancel = false;
}

TSubControllerInstallerTimes::~TSubControllerInstallerTimes() = default;

void TSubControllerInstallerTimes::FillView()
{
    // Both dto pointers must be set before the view is filled.
    TFOApplication& application = FOApplication();
    TIBF_File& file = *dto.currentFile;
    TIBF_AreaItem& item = *dto.currentAreaItem;
    using FT = TEnumFileType;
    const FT type = file.FileType();
    IsCallbackFileNoTransformations = type == FT::CallbackNoTransformations;
    IsTransformationFile = type == FT::SiteAssessmentData || type == FT::ProposalData || type == FT::InstallationData
                           || type == FT::VerificationData;
    fileConfigItems = JSONModel_FileConfigItems::FromString(file.Configuration().GetValueOrDefault());
    configItem = fileConfigItems->GetEnsuredStage(fileConfigItems->GetLastStageID());
    // The two NoTransformations types get rows whatever the configuration says, the four
    // transformation types get none even with isForceInstallerMode set, and any other type follows
    // that flag. Without grid mode the table keeps its headers and has no rows.
    const bool gridMode = type == FT::InstallationDataNoTransformations || IsCallbackFileNoTransformations
                          || (!IsTransformationFile && configItem->isForceInstallerMode);
    // aiStage points into aiHistory: Accept edits the records through the stage and then writes
    // out the whole history, so aiHistory must live as long as aiStage is used.
    aiHistory = JSONModel_AreaItemHistoryItems::FromString(item.History().GetValueOrDefault());
    aiStage = aiHistory->GetEnsuredStage(application.GetLastFileStageID());

    const QString company = file.ClientInfo() ? file.ClientInfo()->Company() : QString();
    // The two-argument arg() fills both places in one pass, so a "%2" inside the item's name stays
    // as it is.
    view->lblTitle->setText((IsCallbackFileNoTransformations ? QStringLiteral("Callback Installer Times for %1 @ %2")
                                                             : QStringLiteral("Installer Times for %1 @ %2"))
                                .arg(item.Name(), company));
    view->lblTitle->setWordWrap(true);

    sgItems = new QTableWidget(view->content);
    sgItems->setObjectName(QStringLiteral("sgItems"));
    QFont font = sgItems->font();
    font.setPixelSize(18);
    sgItems->setFont(font);
    sgItems->setColumnCount(3);
    sgItems->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Duration [hours]"), QStringLiteral("Duration [minutes]")});
    sgItems->verticalHeader()->hide();
    sgItems->verticalHeader()->setDefaultSectionSize(40);
    sgItems->setAlternatingRowColors(true);
    sgItems->setEditTriggers(QAbstractItemView::AllEditTriggers);
    sgItems->setTabKeyNavigation(true);
    auto* column = new QVBoxLayout(view->content);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(sgItems);

    if (gridMode) {
        // Without a configured list installerIDs stays on the empty member list, so the loop below
        // needs no null check.
        if (configItem->installerIDs)
            installerIDs = configItem->installerIDs.get();
        // Tested before the installers are added: the current user gets a row only when the stage
        // has no records at all. With no records, user A and installers B and C, the rows are A,
        // B, C; with a record for B already there, they are B, C.
        if (aiStage->timeRecords.empty())
            EnsureRecord(application.GetUserID());
        for (const auto& installer : installerIDs->items)
            if (installer)
                EnsureRecord(installer->id);
        sgItems->setRowCount(int(aiStage->timeRecords.size()));
        for (int row = 0; row < sgItems->rowCount(); ++row) {
            const JSONModel_TimeRecord& record = *aiStage->timeRecords[size_t(row)];
            sgItems->setItem(row, 0, TimeCell(InstallerDisplayName(record.userID), false));
            // The C locale gives a decimal point on every system, as in the examples of Accept's
            // messages: 1.5 hours shows as 1.50.
            sgItems->setItem(row, 1, TimeCell(QLocale::c().toString(record.duration, 'f', 2), true));
            sgItems->setItem(row, 2, TimeCell(QLocale::c().toString(record.durationMinutes, 'f', 0), true));
        }
    }
    sgItems->setColumnWidth(1, kNumberColumnWidth);
    sgItems->setColumnWidth(2, kNumberColumnWidth);
    sgItems->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    sgItems->horizontalHeader()->setMinimumSectionSize(50);
}

// Does nothing when the user already has a record, so an installer listed twice still gets one
// row. A new record goes to the end, which leaves the indexes of the others as they were.
void TSubControllerInstallerTimes::EnsureRecord(const QString& userID)
{
    auto& records = aiStage->timeRecords;
    if (std::any_of(records.begin(), records.end(), [&](const auto& record) { return record && record->userID == userID; }))
        return;
    auto record = std::make_unique<JSONModel_TimeRecord>();
    record->userID = userID;
    record->id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    records.push_back(std::move(record));
}

// The signed-in user's own settings come before the configured list. A record whose user is in
// neither still gets a row, under a fixed text.
QString TSubControllerInstallerTimes::InstallerDisplayName(const QString& userID) const
{
    const auto nameOf = [](const QString& fullName, const QString& name) {
        return fullName.isEmpty() ? name : QStringLiteral("%1 (%2)").arg(fullName, name);
    };
    const auto& settings = FOApplication().StartupObject().Settings();
    if (settings && settings->UserID().GetValueOrDefault() == userID)
        return nameOf(settings->FullName().GetValueOrDefault(), settings->Username());
    for (const auto& installer : installerIDs->items)
        if (installer && installer->id == userID)
            return nameOf(installer->fullName, installer->name);
    return QStringLiteral("Unknown Installer");
}

// Numbers go into the records while the rows are being checked. A bad cell in the third row leaves
// the first two rows' values in memory but stores nothing, and the next Done reads every row
// again.
bool TSubControllerInstallerTimes::Accept()
{
    const auto& records = aiStage->timeRecords;
    // Outside grid mode this is zero even if the stage holds records, which are then stored with
    // their values untouched.
    const int rows = std::min(sgItems->rowCount(), int(records.size()));
    for (int row = 0; row < rows; ++row) {
        JSONModel_TimeRecord& record = *records[size_t(row)];
        // Hours and minutes are separate values, neither computed from the other; the member
        // pointer lets one loop check both.
        const struct {
            int column;
            jsonmodel::Lenient<double> JSONModel_TimeRecord::*value;
            const char* message;
        } cells[] = {
            {1, &JSONModel_TimeRecord::duration,
             "The value %1 does not contain a valid time.\r\nValid times look like 1.5 (one hour and 30 minutes) or 0.20 (12 minutes)."},
            {2, &JSONModel_TimeRecord::durationMinutes,
             "The value %1 does not contain valid minutes.\r\nValid minutes look like 30 (30 minutes)."},
        };
        for (const auto& cell : cells) {
            const QString text = sgItems->item(row, cell.column) ? sgItems->item(row, cell.column)->text() : QString();
            const auto number = RowDialogParts::ReadNumber(text);
            // Not a time a report could add up: refused like text.
            if (!number || !std::isfinite(*number)) {
                MessageService().ShowMessage(QString::fromLatin1(cell.message).arg(text));
                return false;
            }
            // Compared before Update, since afterwards the two would be equal and the date would
            // never move. Changing 1.50 to 2 stamps the record, leaving 1.5 as it was does not.
            if (*number != record.*cell.value)
                record.date = TDateTime::Now();
            (record.*cell.value).Update(*number);
        }
    }
    // The text covers all stages of the item, not just the one shown. A refusal is shown to the
    // user, and the result of Done() decides whether the dialog may close.
    const TEditAnswer answer = CaseEdits().StoreItemHistory(FOApplication().CurrentFile(), *dto.currentAreaItem, aiHistory->ToString());
    if (!answer)
        MessageService().ShowMessage(answer.refusal);
    return answer.Done();
}
