// The one way a user's change reaches a case file: each call refuses a file that may no longer be
// changed (and then changes nothing, in the store or in the photos folder), applies the change with
// its checks, and stores it in one save. Screens and the report service ask here and show the answer.
#pragma once

#include "app/CaseNotes.h"
#include "app/ItemHashMoves.h"
#include "model/json/USignableDocuments.h"
#include "platform/core/DateTime.h"
#include "platform/core/Nullable.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class TAreaItemNoteHelper;
class TIBF_Area;
class TIBF_AreaItem;
struct TAreaItemPhotoNote;
class TFOApplication;
class TIBF_BuildingInfo;
class TIBF_ClientInfo;
class TIBF_File;
class TIBF_OperatingSchedule;
class TIBF_Program;
class TIBF_TieredCost;
class TIBF_ToDo;
class TIBF_Utility;

// The company of a client stored without one.
inline const QString kUnnamedClient = QStringLiteral("Unnamed Client");

// What an edit answers: done, or the reason it was not made, which the screen shows as it is.
struct TEditAnswer {
    QString refusal;
    bool Done() const { return refusal.isEmpty(); }
    explicit operator bool() const { return Done(); }
    static TEditAnswer Refused(QString reason) { return {std::move(reason)}; }
};

// A utility row of the building screen: an existing utility, or a new one of the fuel type, and
// the step that writes the row's values into it.
struct TUtilityEdit {
    std::shared_ptr<TIBF_Utility> utility;
    QString fuelType;
    QString providerName;  // a new row without provider is never made
    std::function<void(TIBF_Utility&)> write;
};

// A photo taken during a visit of a photos dialog: its file is already in the photos folder.
struct TNewPhotoNote {
    QString hash;
    QString photoFileName;
    QString caption;
};

// The values of a tiered cost band.
struct TTieredCostValues {
    QString name;
    NDouble maxUnit;
    NDouble costPerUnit;
};

// A copy of an item added to an area (TCaseEdits::AddItemToArea), and what became of it.
struct TAreaItemAddition {
    std::shared_ptr<TIBF_Area> area;  // the area added to; null: a new area of areaName, which it receives
    QString areaName;
    std::shared_ptr<TIBF_AreaItem> source;  // an item of the file, or one read from the catalogue
    bool fromCatalogue = false;
    int count = 1;
    // The measures engine's part. `beforeJoin` sees the copy under its final name while it is in no
    // area yet (what replaces items of its hash is read then); `joined` runs once it is in the
    // area, before its hash is taken.
    std::function<void(const TIBF_AreaItem& copy)> beforeJoin;
    std::function<void(TIBF_Area& area, TIBF_AreaItem& added)> joined;
    std::shared_ptr<TIBF_AreaItem> added;
    bool renamed = false;  // the area held the same item: the copy was renamed until it did not
};

// Where an item's identity goes when its info changes it: the copies that take it (their own area,
// counts, hours, history and controlled items stay), and what referred to the item and its copies
// by `oldHash` follows them (DecideItemHashMoves): the file's item notes, and the measures, which
// the engine holds, through `carryInMeasures` (without it, as a rehash moves them).
struct TItemIdentityCarry {
    QString oldHash;  // empty: the item's identity goes nowhere else
    std::vector<std::shared_ptr<TIBF_AreaItem>> copies;
    std::function<void(const TItemHashMoves&)> carryInMeasures;
};

// An item a control item controls, and how many of it; no count keeps the link's own.
struct TControlledItemCount {
    QUuid itemID;
    NInt count;
};

// What the area info dialog holds for an area.
struct TAreaInfoValues {
    QString name;
    NDouble width;
    NDouble depth;
    NDouble height;
    std::optional<QString> areaType;  // none chosen: the area's stays
    NDouble defaultHours;             // none: the area has no default
};

class TCaseEdits {
public:
    explicit TCaseEdits(TFOApplication& application);

    // Why the file may not be changed: none given, or done (delivered done or marked done on the
    // device). Empty when it may.
    static QString Refusal(const TIBF_File* file);

    // Notes and photos. `store`: the file's notes text the change is made in.
    // The dialog's notes replace the stored ones, and the added text notes are appended.
    TEditAnswer StoreTextNotes(const std::shared_ptr<TIBF_File>& file, TNotesTargetType store,
                               const TAreaItemNoteHelper& notes, const std::vector<std::pair<QString, QString>>& addedHashAndText);
    // The text of a text (or photo) note as the notes summary lists it: the note of the id and every
    // copy of it still reading alike (its item parted), which go on reading alike, so the note stays
    // one; a copy changed apart before keeps its text. A note not found changes nothing.
    TEditAnswer RecaptionNote(const std::shared_ptr<TIBF_File>& file, TNotesTargetType store, const QString& id,
                              const QString& text, bool photoNote);
    // A photos dialog's Done: the captions as the dialog holds them, photo notes removed (their
    // files go once the notes without them are stored) and photos taken added. Refused, the files
    // of the photos taken are removed, so that nothing of the visit stays.
    TEditAnswer StorePhotoNotes(const std::shared_ptr<TIBF_File>& file, TNotesTargetType store,
                                const TAreaItemNoteHelper& notes, const std::vector<const TAreaItemPhotoNote*>& removed,
                                const std::vector<TNewPhotoNote>& added);

    // Documents.
    // Removes the document with that name and its page files.
    TEditAnswer RemoveDocument(const std::shared_ptr<TIBF_File>& file, const QString& name);
    // A signed document: appended, or in place of the one of its name (overwrite). `signedPages`
    // (page index, JPEG) are written into the page files of a document stored as photos, or become
    // the Base64 pages of any other; a page that cannot be written stores nothing. `stored`
    // receives the document as stored.
    TEditAnswer StoreSignedDocument(const std::shared_ptr<TIBF_File>& file, const TSignableDocument& document, bool overwrite,
                                    const std::map<int, QByteArray>& signedPages, TSignableDocument* stored = nullptr);
    // Pages the report page posts for signing: as JPEG page files of a new document stored as
    // photos (`document` receives it), written only for a file that may be changed, and listed
    // (PostedPages.h) until the document is stored or its pages discarded.
    TEditAnswer ReceivePostedPhotoPages(const TIBF_File* file, const QString& identifier, const std::vector<QByteArray>& pages,
                                        TSignableDocument& document);
    // Removes the page files of a posted document that was never stored (its dialog cancelled,
    // refused or gone), so that a post leaves nothing behind; a page a stored document of the file
    // lists stays.
    void DiscardPostedPhotoPages(const TIBF_File* file, const TSignableDocument& document);
    // The most PDF documents a file takes from the report page, so that a page posting a new name
    // each time cannot fill the device.
    static constexpr int kMaxPDFDocuments = 50;
    // A signed PDF the report page posts: a document of that name and type keeps its file, which
    // is overwritten; else a new PDF document is entered.
    TEditAnswer StorePostedPDF(const std::shared_ptr<TIBF_File>& file, const QString& identifier, const QString& documentType,
                               const QByteArray& bytes);
    // A signed document handed over whole (a PDF of the report page) appended as signed.
    TEditAnswer AddSignedDocument(const std::shared_ptr<TIBF_File>& file, const TSignableDocument& document);

    // Schedules and utilities.
    // Why a new schedule may not have that name (empty, or taken exactly); empty when it may.
    static QString ScheduleNameRefusal(const TIBF_File& file, const QString& name);
    // Refused for a name ScheduleNameRefusal refuses; `added` receives the new schedule.
    TEditAnswer AddOperatingSchedule(const std::shared_ptr<TIBF_File>& file, const QString& name, double hoursPerYear,
                                     std::shared_ptr<TIBF_OperatingSchedule>* added = nullptr);
    // The schedule's hours (and hours in peak) become the file's default.
    TEditAnswer MakeDefaultOperatingSchedule(const std::shared_ptr<TIBF_File>& file, const TIBF_OperatingSchedule& schedule);
    // Removes the schedules, the last first, from the file and the store; the default and the
    // items' hours stay.
    TEditAnswer RemoveOperatingSchedules(const std::shared_ptr<TIBF_File>& file,
                                         const std::vector<std::shared_ptr<TIBF_OperatingSchedule>>& doomed);
    // The name as typed and the hours; `oldHours` receives the hours before (0 for none).
    TEditAnswer EditOperatingSchedule(const std::shared_ptr<TIBF_File>& file, TIBF_OperatingSchedule& schedule,
                                      const QString& name, double hoursPerYear, double* oldHours = nullptr);
    // Every item whose hours (none counting as 0) equal oldHours gets newHours; `changed` counts them.
    TEditAnswer ApplyHoursToItems(const std::shared_ptr<TIBF_File>& file, double oldHours, double newHours,
                                  int* changed = nullptr);
    TEditAnswer AddTieredCost(const std::shared_ptr<TIBF_File>& file, const std::shared_ptr<TIBF_Utility>& utility,
                              const TTieredCostValues& values);
    TEditAnswer EditTieredCost(const std::shared_ptr<TIBF_File>& file, TIBF_TieredCost& band, const TTieredCostValues& values);

    // Client and building.
    // The client record as its editor left it; a client without company is named kUnnamedClient.
    TEditAnswer StoreClientInfo(const std::shared_ptr<TIBF_File>& file, TIBF_ClientInfo& client);
    // The building record (entered into a file without one once the editor changed it) and the
    // utility rows: new rows made, every row written, utilities whose provider was cleared removed.
    TEditAnswer StoreBuildingInfo(const std::shared_ptr<TIBF_File>& file, const std::shared_ptr<TIBF_BuildingInfo>& shown,
                                  bool editorChanged, const std::vector<TUtilityEdit>& utilities);

    // Inventory rows.
    // An item's own hours and hours in peak.
    TEditAnswer SetItemHours(const std::shared_ptr<TIBF_File>& file, TIBF_AreaItem& item, double hours, double hoursInPeak);
    // The moment the item was last changed in the file's last stage (an existing row's
    // installation date).
    TEditAnswer SetItemLastChanged(const std::shared_ptr<TIBF_File>& file, TIBF_AreaItem& item, TDateTime value);
    // The item's history text as a dialog left it (the installers' times, ...).
    TEditAnswer StoreItemHistory(const std::shared_ptr<TIBF_File>& file, TIBF_AreaItem& item, const QString& historyJson);
    // The file's measures text in place of the stored one (a measure's texts edited in its info).
    TEditAnswer StoreFileMeasures(const std::shared_ptr<TIBF_File>& file, const QString& measuresJson);
    // What the measures engine holds written into the file (recommendation notes, proposals and
    // their lines and costs, a target's hours or installation date, leaving the inventory):
    // `engineWrite` runs only when the file may be changed; the file is stamped, and marked for
    // upload by the store, only when that changed it.
    TEditAnswer StoreEngineMeasures(const std::shared_ptr<TIBF_File>& file, const std::function<void()>& engineWrite);

    static inline const QString kSameItemInArea =
        QStringLiteral("An item with the same name already exists in the area.\r\nPlease change the name of this item.");
    // Why an item may not keep what it now is: another item of its area has that identity (hash
    // and class). Empty when it may.
    static QString ItemIdentityRefusal(const TIBF_AreaItem& item);
    // An item's info as its panel left it, with the file's item notes: when the item or the notes
    // changed, the item stamped (its hash follows what it now is) with the history of its changed
    // properties, and a new identity carried as `carry` says, all in one save (a kill never leaves
    // the item on its new hash and what referred to it on the old one); when neither changed,
    // nothing is stored, stamped or marked. Refused for an identity ItemIdentityRefusal refuses
    // when `mayRename` (a panel that can rename the item).
    TEditAnswer StoreItemInfo(const std::shared_ptr<TIBF_File>& file, TIBF_AreaItem& item, const QString& itemNotesJson,
                              bool mayRename, const TItemIdentityCarry& carry = {});
    // The file's item notes as an open item info panel holds them, once a note is finished there;
    // the item's own edits, not yet complete, are not stored with them. Notes as stored store nothing.
    TEditAnswer StoreItemNotes(const std::shared_ptr<TIBF_File>& file, TIBF_AreaItem& item, const QString& itemNotesJson);
    // The items a control item controls, in place of its links: unlisted links removed, listed
    // ones made or given their count (a count left empty keeps the link's).
    TEditAnswer StoreControlledItems(const std::shared_ptr<TIBF_File>& file, const std::shared_ptr<TIBF_AreaItem>& control,
                                     const std::vector<TControlledItemCount>& controlled);
    // The control energy reductions of the file's transformation groups (their JSON text), in
    // place of the stored ones.
    TEditAnswer StoreTransformationGroups(const std::shared_ptr<TIBF_File>& file, const QString& groupsJson);

    // Areas.
    static inline const QString kAreaNameTaken = QStringLiteral("The Area name is not unique. Please enter a different name.");
    // Why an area (none for a new one) may not have that name: another area of the file has it,
    // letter case aside. Empty when it may.
    static QString AreaNameRefusal(const TIBF_File& file, const TIBF_Area* area, const QString& name);
    // An area's info as its dialog left it. Without `area` a new one is made the file's last,
    // created in the file's last stage, and `area` receives it. Refused for a name AreaNameRefusal
    // refuses.
    TEditAnswer StoreAreaInfo(const std::shared_ptr<TIBF_File>& file, std::shared_ptr<TIBF_Area>& area,
                              const TAreaInfoValues& values);
    // Every item of the area whose hours equal oldHours takes the area's default hours.
    TEditAnswer ApplyAreaHoursToItems(const std::shared_ptr<TIBF_File>& file, TIBF_Area& area, double oldHours);

    // Adding to an area.
    // A copy of the source joins the area with the count, the area's hours (else the file's), no
    // costs and a history of its own; it is renamed "<name> - n" while the area holds an item of
    // its hash and class. The copy, the area and the file are stamped.
    TEditAnswer AddItemToArea(const std::shared_ptr<TIBF_File>& file, TAreaItemAddition& addition);
    // A measure's item the engine writes into an area (`engineWrite`, which receives the area and
    // whether it is new): the area given, or a new area of that name, which is stamped and stored
    // with the write even when the engine adds nothing.
    TEditAnswer AddMeasureToArea(const std::shared_ptr<TIBF_File>& file, const std::shared_ptr<TIBF_Area>& area,
                                 const QString& areaName,
                                 const std::function<void(const std::shared_ptr<TIBF_Area>& area, bool isNew)>& engineWrite);
    // A write of the measures engine that may change nothing (an exchange, an accompanying item, a
    // row's count, installed mark or removal): `engineWrite` answers whether it changed the file;
    // only then is the file marked for upload and stored.
    TEditAnswer StoreMeasuresChangeIfAny(const std::shared_ptr<TIBF_File>& file, const std::function<bool()>& engineWrite);

    // The file's drawings, as their JSON text, in place of the stored ones.
    TEditAnswer StoreDrawings(const std::shared_ptr<TIBF_File>& file, const QString& drawingsJson);

    // The case file.
    // A new file of the program, made the current file: stage 1 assessed now, the default
    // schedule of those hours, client and building records as the program gives new files, and
    // marked new and local. The only edit without a file to refuse.
    std::shared_ptr<TIBF_File> CreateFile(const std::shared_ptr<TIBF_Program>& program, const QString& scheduleName,
                                          double hoursPerYear, const QString& selectedFundingSources);
    // Every file without client record gets an empty one (the start screen's rows, search texts
    // and directions read it), in one save when any did. A repair of files as read, not a user's
    // change: done files get theirs too.
    void GiveMissingClientRecords(const std::vector<std::shared_ptr<TIBF_File>>& files);
    TEditAnswer SetAssessmentDate(const std::shared_ptr<TIBF_File>& file, TDateTime value);
    TEditAnswer AddToDo(const std::shared_ptr<TIBF_File>& file, const QString& task);
    TEditAnswer ChangeToDo(const std::shared_ptr<TIBF_File>& file, TIBF_ToDo& task, const QString& text);
    TEditAnswer TickToDo(const std::shared_ptr<TIBF_File>& file, TIBF_ToDo& task, bool completed);
    // The installation check list: the device's tick states and the lost materials of the file's
    // history (the file's `History` text as changed); the ticks mark the file for upload.
    TEditAnswer StoreMaterialList(const std::shared_ptr<TIBF_File>& file, const QString& checkStatesJson,
                                  const QString& historyJson);
    TEditAnswer MarkDone(const std::shared_ptr<TIBF_File>& file);
    // Makes a done file changeable again: the one change a done file takes.
    TEditAnswer UndoMarkDone(const std::shared_ptr<TIBF_File>& file);
    // Deletes the file from the device with its state; what it shares with another file stays with
    // that one. Home offers it for a file never sent, done or not. Refused with the store's reason
    // when the store does not take it: both files then stay as they were, in memory and stored.
    TEditAnswer DeleteFile(const std::shared_ptr<TIBF_File>& file);

private:
    // The door of every call: refuses, or runs the change and completes it.
    TEditAnswer Edit(const std::shared_ptr<TIBF_File>& file, const std::function<void(TIBF_File&)>& change);
    // Where every edit ends: `change` runs (answering whether there is anything to store), then
    // the anchor is stored once. The file is stamped once, in that save (last-modified time, stage
    // history, a new file in progress), when the change marked it or the save writes anything of
    // it: an edit that changed nothing leaves the file as it was.
    void Complete(TIBF_File& file, const std::function<bool()>& change);
    // Within StoreItemInfo: the item's new identity given to the copies, what referred to its old
    // hash moved after it, and the item's area stamped.
    void CarryItemIdentity(const std::shared_ptr<TIBF_File>& file, const TIBF_AreaItem& item, const TItemIdentityCarry& carry);

    TFOApplication& application;
};

// The edit door of the running application.
TCaseEdits CaseEdits();
