#include "proposal/SearchAreaItem.h"

#include "app/CaseHelpers.h"
#include "app/FOApplication.h"
#include "model/Entities.h"
#include "model/WorkerThread.h"
#include "platform/core/Trace.h"
#include "proposal/FundingSourceHelper.h"
#include "proposal/SearchIndexFile.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QScopeGuard>
#include <QSet>
#include <QThread>
#include <algorithm>
#include <string_view>
#include <sys/stat.h>

namespace {

constexpr int kTerminatePollMs = 100;
constexpr int kPausedPollMs = 2;
// A catalogue replaced while it is read is read again, this many times at most.
constexpr int kReadAttempts = 5;

// Identifies the file content a path leads to, to notice a file replaced or rewritten meanwhile.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    timespec modified{};
    bool operator==(const FileIdentity& o) const
    {
        return device == o.device && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec &&
               modified.tv_nsec == o.modified.tv_nsec;
    }
};

FileIdentity IdentityOf(const struct stat& st)
{
    return {st.st_dev, st.st_ino, st.st_size, st.st_mtim};
}

std::optional<FileIdentity> IdentityOfOpenFile(const QFile& file)
{
    struct stat st{};
    if (::fstat(file.handle(), &st) != 0)
        return std::nullopt;
    return IdentityOf(st);
}

std::optional<FileIdentity> IdentityOfPath(const QString& path)
{
    struct stat st{};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return IdentityOf(st);
}

QString AsciiLower(const QString& text)
{
    QString lower = text;
    for (QChar& c : lower)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    return lower;
}

// The typed words: split at blanks, each trimmed, empty ones dropped.
QStringList WordsOf(const QString& t)
{
    QStringList words;
    for (const QStringView piece : QStringView(t).split(u' ', Qt::SkipEmptyParts))
        if (const QStringView word = piece.trimmed(); !word.isEmpty())
            words.append(word.toString());
    return words;
}

// Two texts with the same words, whatever blanks lie between them, filter alike.
bool SameWords(const QString& a, const QString& b)
{
    return WordsOf(a) == WordsOf(b);
}

// The items of the list whose lower-case filter text holds every word.
void Matching(const QStringList& words, const TSearchItemList& from, TSearchItemList& matches)
{
    // The entries keep their lower-case text as UTF-8, where a word is found exactly where it is
    // found in the UTF-16 text; only a word holding half a surrogate pair has to be sought there.
    if (!std::all_of(words.cbegin(), words.cend(), [](const QString& word) { return word.isValidUtf16(); })) {
        for (const TSearchItemRef& item : from) {
            const QString text = item->LowerFilterString();
            bool all = true;
            for (auto word = words.crbegin(); all && word != words.crend(); ++word)
                all = text.contains(*word);
            if (all)
                matches.push_back(item);
        }
        return;
    }
    std::vector<QByteArray> utf8Words;
    for (auto word = words.crbegin(); word != words.crend(); ++word)
        utf8Words.push_back(word->toUtf8());
    for (const TSearchItemRef& item : from) {
        const QByteArrayView text = item->LowerFilterUtf8();
        const std::string_view haystack(text.data(), size_t(text.size()));
        bool all = true;
        for (auto word = utf8Words.cbegin(); all && word != utf8Words.cend(); ++word)
            all = (word->size() == 1 ? haystack.find(word->front())
                                     : haystack.find(std::string_view(word->constData(), size_t(word->size())))) !=
                  std::string_view::npos;
        if (all)
            matches.push_back(item);
    }
}

TAreaItemLookup::TItemLookupFilterItem EntryFor(const QString& t, const TSearchItemList& from)
{
    TAreaItemLookup::TItemLookupFilterItem entry{t, {}};
    // Room for every item at once: a result grown step by step through ever larger blocks costs
    // fresh memory pages on each keystroke, more than the search itself.
    entry.items.reserve(from.size());
    Matching(WordsOf(t), from, entry.items);
    // A narrow result gives back the room it did not need; a broad one is not copied again.
    if (entry.items.size() < entry.items.capacity() / 2)
        entry.items.shrink_to_fit();
    return entry;
}

QSet<QString> LowerSet(const QStringList& texts)
{
    QSet<QString> set;
    set.reserve(texts.size());
    for (const QString& text : texts)
        set.insert(LowerWithUserLocale(text));
    return set;
}

}

EAreaItemLookupUnavailable::EAreaItemLookupUnavailable()
    : std::runtime_error("AreaItem lookup list is not yet available. PLease try again later.")
{
}

TAreaItemLookup::TAreaItemLookup(TAreaItemLookupEnvironment environment)
    : environment(std::move(environment)), state(std::make_shared<LoadState>())
{
    state->owner = this;
}

TAreaItemLookup::~TAreaItemLookup()
{
    state->owner = nullptr;
    if (!state->threadScheduled)
        return;
    state->wantTerminate = true;
    state->wantResume = true;
    while (!state->isTerminate)
        QThread::msleep(kPausedPollMs);
}

void TAreaItemLookup::Initialize()
{
    Reset();
    if (state->threadScheduled) {
        wantInitialize = true;
        return;
    }
    StartLoader();
}

void TAreaItemLookup::StartLoader()
{
    filename = environment.indexFilePath ? environment.indexFilePath()
                                         : QDir(GetCSVFolder()).filePath(QLatin1String(kSearchIndexFileName));
    isInFindStage = true;
    currentItem = 0;
    totalItems = 1;
    // Cleared here rather than on the loader's thread, so that a request made right after this
    // call is never lost and a wait for the load's end never sees the previous load's mark.
    state->wantPause = false;
    state->wantResume = false;
    state->wantTerminate = false;
    state->isPaused = false;
    state->isTerminate = false;
    state->threadScheduled = true;
    std::weak_ptr<LoadState> weak = state;
    threadReference = TWorkerThreads::ScheduleThread(
        [load = state, path = filename](TWorkerThread&) { Load(*load, path); },
        [weak](TWorkerThread&) {
            if (const auto load = weak.lock(); load && load->owner)
                load->owner->LoaderEnded();
        });
}

// On the loader's thread. Honours the requests between lines: a pause holds the reading until
// resumed; a reset or terminate ends it early, as its result would be dropped anyway.
void TAreaItemLookup::Load(LoadState& load, const QString& path)
{
    trace::Write(QStringLiteral("TAreaItemLookup.Initialize: start"));
    auto stopRequested = [&load] { return load.wantTerminate || load.wantReset; };
    auto shouldStop = [&] {
        if (load.wantPause && !load.wantResume && !stopRequested()) {
            load.isPaused = true;
            while (!load.wantResume && !stopRequested())
                QThread::msleep(kPausedPollMs);
        }
        if (load.wantResume) {
            load.wantPause = false;
            load.wantResume = false;
        }
        load.isPaused = false;
        return stopRequested();
    };
    TSearchItemList items;
    try {
        for (int attempt = 1; attempt <= kReadAttempts; ++attempt) {
            items.clear();
            QFile file(path);
            if (!file.exists())
                break;
            if (!file.open(QIODevice::ReadOnly)) {
                trace::Write(QStringLiteral("TAreaItemLookup.Initialize: cannot open ") + path);
                break;
            }
            const auto opened = IdentityOfOpenFile(file);
            SearchIndexReader reader;
            reader.shouldStop = shouldStop;
            if (!reader.Read(file, items)) {
                items.clear();
                break;
            }
            if (reader.readFailed)
                trace::Write(QStringLiteral("TAreaItemLookup.Initialize: reading stopped, ") + file.errorString());
            if (reader.badLines > 0)
                trace::Write(QStringLiteral("TAreaItemLookup.Initialize: skipped %1 malformed line(s), the first is line %2")
                                 .arg(reader.badLines)
                                 .arg(reader.firstBadLine));
            // The synchronisation may have put a new catalogue in place meanwhile: read that one
            // instead of a mix of the two.
            if (opened && opened == IdentityOfPath(path))
                break;
            trace::Write(QStringLiteral("TAreaItemLookup.Initialize: the index file changed while it was read"));
            if (attempt < kReadAttempts) {
                for (int waited = 0; waited < 100 && !stopRequested(); waited += kPausedPollMs)
                    QThread::msleep(kPausedPollMs);
            }
        }
    } catch (const std::exception& e) {
        trace::Write(QStringLiteral("TAreaItemLookup.Initialize: ") + QString::fromUtf8(e.what()));
    }
    // The list grew while it was read: it gives back what it reserved on the way.
    items.shrink_to_fit();
    load.unfilteredItems = std::move(items);
    load.isListAvailable = true;
    load.isPaused = false;
    trace::Write(QStringLiteral("TAreaItemLookup.Initialize: end"));
    load.isTerminate = true;
}

// On the UI thread once the loader has ended.
void TAreaItemLookup::LoaderEnded()
{
    state->isPaused = false;
    threadReference.reset();
    state->threadScheduled = false;
    if (state->wantTerminate && !wantInitialize) {
        state->isListAvailable = false;
        return;
    }
    if (state->wantReset || state->wantTerminate) {
        // An Initialize made after a terminate request still loads.
        ResetNow();
        if (wantInitialize) {
            wantInitialize = false;
            StartLoader();
        }
        return;
    }
    state->isListAvailable = true;
}

void TAreaItemLookup::Reset()
{
    if (state->threadScheduled) {
        state->wantReset = true;
        return;
    }
    ResetNow();
}

void TAreaItemLookup::ResetNow()
{
    isInFindStage = true;
    currentItem = 0;
    totalItems = 1;
    state->isListAvailable = false;
    state->unfilteredItems.clear();
    programFilteredItems.clear();
    filteredItems.clear();
    currentFilter.clear();
    state->wantReset = false;
    currentProgram.reset();
    currentUseExistingItems = false;
    currentUseRecommendationItems = false;
}

void TAreaItemLookup::Pause()
{
    state->wantPause = true;
}

void TAreaItemLookup::Resume()
{
    state->wantResume = true;
}

void TAreaItemLookup::TerminateThread()
{
    if (!state->threadScheduled)
        return;
    state->wantTerminate = true;
    state->wantResume = true;
    state->wantReset = true;
    while (!state->isTerminate)
        QThread::msleep(kTerminatePollMs);
}

void TAreaItemLookup::GetThreadProgressInfo(bool& isInFindStage, int& currentItem, int& totalItems) const
{
    isInFindStage = this->isInFindStage;
    currentItem = this->currentItem;
    totalItems = this->totalItems;
}

void TAreaItemLookup::RequireAvailable() const
{
    if (!IsListAvailable())
        throw EAreaItemLookupUnavailable();
}

const TSearchItemList& TAreaItemLookup::FilteredList() const
{
    RequireAvailable();
    return filteredItems.empty() ? programFilteredItems : filteredItems.back().items;
}

int TAreaItemLookup::FilterCount() const
{
    return int(FilteredList().size());
}

int TAreaItemLookup::TotalCount() const
{
    return IsListAvailable() ? int(state->unfilteredItems.size()) : totalItems;
}

int TAreaItemLookup::TotalTagAndProgramFilteredCount() const
{
    return IsListAvailable() ? int(programFilteredItems.size()) : totalItems;
}

void TAreaItemLookup::Filter(const QString& text, const std::shared_ptr<TIBF_Program>& selectedProgram,
                             bool useExistingItems, bool useRecommendationItems, const QString& classIdentifier,
                             const QStringList& excludedHashes, const TFundingSourceHelper* fundingSourceHelper,
                             const QString& selectedFundingSources)
{
    const auto filterBuilt = qScopeGuard([this] { rebuildFilter = false; });
    RequireAvailable();
    if (!selectedProgram)
        throw std::invalid_argument("The catalogue search needs a program");
    const QString lowerClass = LowerWithUserLocale(classIdentifier);
    if (rebuildFilter || selectedProgram != currentProgram || useExistingItems != currentUseExistingItems ||
        useRecommendationItems != currentUseRecommendationItems || lowerClass != currentClassIdentifier ||
        excludedHashes != currentExcludedHashes) {
        programFilteredItems.clear();
        filteredItems.clear();
        currentFilter.clear();
        currentProgram = selectedProgram;
        currentUseExistingItems = useExistingItems;
        currentUseRecommendationItems = useRecommendationItems;
        currentClassIdentifier = lowerClass;
        currentExcludedHashes = excludedHashes;
        BuildProgramFilter(fundingSourceHelper, selectedFundingSources);
    }
    TextFilter(AsciiLower(text));
}

void TAreaItemLookup::BuildProgramFilter(const TFundingSourceHelper* fundingSourceHelper,
                                         const QString& selectedFundingSources)
{
    std::optional<QSet<QString>> fundedCaptions;
    if (fundingSourceHelper && !selectedFundingSources.isEmpty())
        fundedCaptions = LowerSet(fundingSourceHelper->GetListOfContainedItems(
            fundingSourceHelper->GetIndexesFromIDs(selectedFundingSources)));
    programFilerColumnValue = FilterColumnValue(*currentProgram);
    const QString columnValue = LowerWithUserLocale(programFilerColumnValue);
    const QSet<QString> excluded = LowerSet(currentExcludedHashes);

    // Classes and filter properties repeat across the catalogue: each is judged once.
    QHash<QByteArrayView, bool> classPasses;
    QHash<QByteArrayView, bool> propertyMatches;
    for (const TSearchItemRef& item : state->unfilteredItems) {
        const QByteArrayView lowerClassUtf8 = item->LowerClassUtf8();
        auto passes = classPasses.constFind(lowerClassUtf8);
        if (passes == classPasses.cend()) {
            const QString lowerClass = item->LowerClassName();
            passes = classPasses.insert(
                lowerClassUtf8,
                (!environment.isAllowedAreaItemClass || environment.isAllowedAreaItemClass(lowerClass)) &&
                    (currentClassIdentifier.isEmpty() || currentClassIdentifier == lowerClass));
        }
        if (!*passes)
            continue;
        if (item->isRecommendedItem ? !currentUseRecommendationItems : !currentUseExistingItems)
            continue;
        if ((!excluded.isEmpty() || fundedCaptions)) {
            const QString caption = LowerWithUserLocale(item->objectCaption);
            if (excluded.contains(caption) || (fundedCaptions && !fundedCaptions->contains(caption)))
                continue;
        }
        if (!columnValue.isEmpty() && !item->FilterProperty.isEmpty()) {
            auto matches = propertyMatches.constFind(item->FilterProperty.Utf8());
            if (matches == propertyMatches.cend())
                matches = propertyMatches.insert(item->FilterProperty.Utf8(),
                                                 LowerWithUserLocale(item->FilterProperty) == columnValue);
            if (!*matches)
                continue;
        }
        programFilteredItems.push_back(item);
    }
}

// The value a program's filter column asks of the current file: its building type or its
// client's zip; none for any other column, or without a file.
QString TAreaItemLookup::FilterColumnValue(const TIBF_Program& program) const
{
    const QString column = program.FilterColumn().GetValueOrDefault();
    const bool buildingType = column.compare(u"BuildingInfo.BuildingType", Qt::CaseInsensitive) == 0;
    const bool zip = column.compare(u"ClientInfo.Zip", Qt::CaseInsensitive) == 0;
    if (!buildingType && !zip)
        return {};
    const auto file = environment.currentFile ? environment.currentFile() : nullptr;
    if (!file)
        return {};
    if (buildingType) {
        const auto info = file->BuildingInfo();
        return info ? info->BuildingType() : QString();
    }
    const auto client = file->ClientInfo();
    return client ? client->Zip() : QString();
}

// Typing on narrows the last result; deleting returns to a stored level or narrows the nearest
// one below it; anything else starts from the program-filtered list.
void TAreaItemLookup::TextFilter(const QString& t)
{
    if (SameWords(t, currentFilter))
        return;
    if (t.isEmpty()) {
        filteredItems.clear();
    } else if (!currentFilter.isEmpty() && t.startsWith(currentFilter)) {
        const TSearchItemList& from = filteredItems.empty() ? programFilteredItems : filteredItems.back().items;
        filteredItems.push_back(EntryFor(t, from));
    } else if (currentFilter.startsWith(t)) {
        const auto same = std::find_if(filteredItems.begin(), filteredItems.end(),
                                       [&t](const TItemLookupFilterItem& entry) { return entry.filter == t; });
        if (same != filteredItems.end())
            filteredItems.erase(same + 1, filteredItems.end());
        else
            PushEntryFromNearest(t);
    } else if (currentFilter.isEmpty()) {
        filteredItems.clear();
        filteredItems.push_back(EntryFor(t, programFilteredItems));
    } else {
        PushEntryFromNearest(t);
    }
    currentFilter = t;
}

void TAreaItemLookup::PushEntryFromNearest(const QString& t)
{
    auto nearest = std::find_if(filteredItems.rbegin(), filteredItems.rend(),
                                [&t](const TItemLookupFilterItem& entry) { return t.startsWith(entry.filter); });
    if (nearest == filteredItems.rend()) {
        filteredItems.clear();
        filteredItems.push_back(EntryFor(t, programFilteredItems));
        return;
    }
    filteredItems.erase(nearest.base(), filteredItems.end());
    filteredItems.push_back(EntryFor(t, filteredItems.back().items));
}

TAreaItemLookupEnvironment ApplicationAreaItemLookupEnvironment()
{
    TAreaItemLookupEnvironment environment;
    environment.isAllowedAreaItemClass = [](const QString& lowerClassName) {
        return FOApplication().permissions.IsAllowedAreaItemClass(lowerClassName);
    };
    environment.currentFile = [] { return FOApplication().CurrentFile(); };
    return environment;
}

TAreaItemLookup& AreaItemLookup()
{
    auto* lookup = dynamic_cast<TAreaItemLookup*>(FOApplication().areaItemlookup.get());
    if (!lookup)
        throw std::logic_error("The application has no catalogue search index");
    return *lookup;
}
