// The stand-in's sample data as the program takes it in through a full synchronisation: the
// programs' measure library qualifies on the sample case files without a condition in error, the
// funding sources and lookup tables read back, the catalogue index and class files hold items of
// every sample class, and the report template decodes to a page that reads the report service.
#include "SyncJobFixture.h"

#include "app/CaseHelpers.h"
#include "app/LocalDatabase.h"
#include "app/ProgramCaches.h"
#include "cloudstandin/SampleParts.h"
#include "orm/AreaItemStrings.h"
#include "platform/core/Guid.h"
#include "proposal/ExpressionEngine.h"
#include "proposal/FundingSourceHelper.h"
#include "proposal/MeasureTemplates.h"
#include "proposal/MeasuresEngine.h"
#include "proposal/SearchIndexFile.h"
#include "report/ReportRoutes.h"

#include <set>

namespace {

// The steps of one complete run, in order: connecting comes first because the others need the
// session, and disconnecting comes last because it ends it.
const std::vector<S> kFullDownload = {S::rvxssConnect,      S::rvxssGetUser,  S::rvxssGetDefinitions, S::rvxssGetAreaItems,
                                      S::rvxssGetValueListItems, S::rvxssGetPrograms, S::rvxssGetFiles,
                                      S::rvxssGetPhotos, S::rvxssGetLogos, S::rvxssDisConnect};
const QUuid kProgramA(QString::fromLatin1(standin::kProgramA));
const QUuid kProgramB(QString::fromLatin1(standin::kProgramB));
// The tests compare whole sets with this one, so a class that is missing and a class that is too
// many both fail. A new class in the sample data has to be added here.
const std::set<QString> kSampleClasses = {"TIBF_Lighting", "TIBF_LightingControl", "TIBF_Refrigeration"};

// Where a condition of the scope is evaluated in a file: the file itself, each area, or each item
// of the scope's class (of any class without a scope), with its area.
std::vector<std::pair<const TIBF_Area*, const TIBF_AreaItem*>> Places(const TIBF_File& file, const QString& scope)
{
    // The pointers in the result belong to the file, so the file must outlive the list. For a file
    // with two areas of three lighting items each, a lighting scope gives six places, an area
    // scope two and a file scope one.
    const TScopeKind kind = TMeasuresEngine::GetScopeKind(scope);
    if (kind == TScopeKind::File)
        return {{nullptr, nullptr}};
    std::vector<std::pair<const TIBF_Area*, const TIBF_AreaItem*>> places;
    for (const auto& area : file.Areas().ToVector()) {
        if (kind == TScopeKind::Area) {
            // An area scope never looks at the items, so an area without any still counts as a
            // place.
            places.push_back({area.get(), nullptr});
            continue;
        }
        for (const auto& item : area->AreaItems().ToVector())
            if (kind == TScopeKind::None || item->ClassIdentifier().compare(scope, Qt::CaseInsensitive) == 0)
                places.push_back({area.get(), item.get()});
    }
    return places;
}

// Runs the full synchronisation before each test and loads the case files it brought, so every
// check here is on data that went through the real download and storage steps.
class SampleDataTest : public SyncJobTest {
protected:
    void SetUp() override
    {
        const RecordedEvents events = Run(kFullDownload);
        ASSERT_TRUE(lastError.isEmpty()) << lastError.toStdString();
        // A step that failed shows up in the recorded "end" events, so they are searched as well
        // as the last error. On failure the whole event log is printed.
        ASSERT_TRUE(events.Matching(QStringLiteral("end")).filter(QStringLiteral("failed")).isEmpty())
            << events.lines.join(u'\n').toStdString();
        files = Files();
        ASSERT_EQ(files.size(), 2u);
    }

    const TProgramCaches& Caches() { return app.App().programCaches; }

    // The catalogue's search index as the item lookup loads it.
    TSearchItemList CatalogueIndex()
    {
        // Each call reads the index from disk again, so the caller owns a list of its own.
        QFile file(QDir(GetCSVFolder()).filePath(QString::fromLatin1(kSearchIndexFileName)));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        SearchIndexReader reader;
        TSearchItemList items;
        EXPECT_TRUE(reader.Read(file, items));
        // Read can succeed although single lines were not understood, so the count of bad lines is
        // checked separately.
        EXPECT_EQ(reader.badLines, 0) << "first bad line " << reader.firstBadLine;
        return items;
    }

    std::vector<std::shared_ptr<TIBF_File>> files;
};

TEST_F(SampleDataTest, TheMeasureLibraryQualifiesOnTheSampleFilesWithoutAConditionInError)
{
    for (const auto& file : files) {
        // Names the client in each failure message, since the same checks run for both files.
        SCOPED_TRACE(file->ClientInfo()->Company().toStdString());
        ASSERT_TRUE(file->_Program());
        TMeasureTemplates templates;
        templates.SetFile(*file, true);
        ASSERT_EQ(templates.Libraries().size(), 1u);
        const TMeasures& library = *templates.Libraries()[0];
        std::set<QString> types;
        // A set drops repeated types, so the check below asks that each of the four kinds occurs
        // at least once and that no other kind does.
        for (const auto& measure : library.items)
            types.insert(measure->measureType);
        EXPECT_EQ(types, (std::set<QString>{"Exchange", "Removal", "Addition", "Control"}));

        // Every condition, and every choice of an automatic replacement, evaluates to a truth value
        // wherever its scope places it in the file.
        TExpressionEngine expressions;
        // The engine works on the data of one file, so it is made anew and set up for each file
        // before anything is evaluated.
        expressions.SetupCompleteData(file.get());
        int evaluated = 0;
        // The ASSERT inside ends only this lambda, not the test: a condition without a parse tree
        // is reported and the loop goes on with the next one.
        auto evaluate = [&](const Measure& measure, const Expression* tree, const QString& scope) {
            ASSERT_TRUE(tree) << measure.title.toStdString();
            for (const auto& [area, item] : Places(*file, scope)) {
                const TResult result = expressions.CalculateExpression(tree, area, item);
                // Only the type of the result is checked. A condition that is false here is fine;
                // one that can't be worked out gives another type and its error text is printed.
                EXPECT_EQ(result.dataType, rdtBoolean)
                    << measure.title.toStdString() << " in " << (area ? area->Name().toStdString() : "the file") << ": "
                    << result.valueError.toStdString();
                ++evaluated;
            }
        };
        for (const auto& measure : library.items) {
            evaluate(*measure, measure->preConditionParseTree.get(), measure->preConditionScope);
            evaluate(*measure, measure->postConditionParseTree.get(), measure->postConditionScope);
            for (const auto& replacement : measure->automaticAreaItems) {
                // A replacement is chosen for the item that met the pre-condition, so its choice
                // condition is evaluated in the scope of the pre-condition and not in that of the
                // post-condition.
                evaluate(*measure, replacement->choiceConditionParseTree.get(), measure->preConditionScope);
                const auto item = TDeSerializeStringToAreaItem::DeSerializeStringToAreaItem(replacement->jsonObject);
                ASSERT_TRUE(item);
                // The replacement has to be of the class the measure looks for. This also means
                // that a measure with automatic replacements needs a class name as its scope.
                EXPECT_EQ(item->ClassIdentifier(), measure->preConditionScope);
            }
        }
        // Guards against a test that passes without testing: if no scope matched a place, the
        // loops above would run through without a single evaluation.
        EXPECT_GT(evaluated, 10);

        // Each measure finds the inventory it is made for.
        TMeasuresEngine engine;
        engine.SetFile(file);
        std::vector<Measure*> tested;
        // These are plain pointers into the library, which the templates object owns, so it has to
        // stay alive until the titles have been compared.
        for (const auto& measure : library.items)
            tested.push_back(measure.get());
        std::vector<Measure*> qualified;
        std::vector<std::unique_ptr<TMeasureQualificationResult>> results;
        engine.GetListOfPrequalifiedMeasures(tested, qualified, results);
        auto titles = [](const std::vector<Measure*>& measures) {
            QStringList list;
            for (const Measure* measure : measures)
                list.append(measure->title);
            return list;
        };
        // Titles are compared instead of pointers so that a failure names the measure. The lists
        // must agree in content and in order, so no measure may be left out.
        EXPECT_EQ(titles(qualified), titles(tested));
    }
}

TEST_F(SampleDataTest, FundingSourcesAndLookupTablesReadBack)
{
    TFundingSourceHelper helper;
    helper.SetFile(*files[0]);
    EXPECT_EQ(helper.GetFundingSourceNamesAsCommaString(), QStringLiteral("\"Utility rebate\",\"State efficiency grant\""));
    const auto sources = Caches().FundingSources(kProgramA);
    ASSERT_TRUE(sources);
    // Every cost item prices a recommended item of the catalogue.
    std::map<QUuid, TSearchItemRef> catalogue;
    // Keyed by id for the lookups below. Should an id occur twice in the index, the later entry
    // would replace the earlier one.
    for (const auto& item : CatalogueIndex())
        catalogue[item->itemID] = item;
    int costItems = 0;
    for (const auto& source : sources->fundingSources)
        for (const auto& cost : source->costItems) {
            // The text is turned into a QUuid first, so the comparison is on the id itself and not
            // on how its letters are written.
            const auto found = catalogue.find(QUuid(cost->catalogItemID));
            // This has to be an ASSERT, because the next check reads through the iterator.
            ASSERT_NE(found, catalogue.end()) << cost->catalogItemID.toStdString();
            EXPECT_TRUE(found->second->isRecommendedItem);
            EXPECT_EQ(cost->materialTaxPercentage, 7.5);
            ++costItems;
        }
    // The total over both sources. It also shows that the loops above had something to check.
    EXPECT_EQ(costItems, 5);
    // The occupancy sensor is priced by both sources.
    const auto sensor = std::find_if(catalogue.begin(), catalogue.end(),
                                     [](const auto& entry) { return entry.second->objectCaption == QStringLiteral("Occupancy Sensor"); });
    ASSERT_NE(sensor, catalogue.end());
    EXPECT_EQ(helper.GetCostItemsForCatalogID(guid::ToText(sensor->first)).size(), 2u);

    EXPECT_EQ(Caches().LookupValue(kProgramA, QStringLiteral("LampEligibility"), QStringLiteral("CFL")), "yes");
    EXPECT_EQ(Caches().LookupValue(kProgramA, QStringLiteral("RebatePerFixture"), QStringLiteral("LED Troffer")), "25");
    // A table with two inputs is asked with both values joined into one key; here the building
    // type comes first and the kind of equipment second.
    EXPECT_EQ(Caches().LookupValue(kProgramA, QStringLiteral("AnnualOperatingHours"),
                                   DualLookupKey(QStringLiteral("Retail"), QStringLiteral("Lighting"))),
              "4380");
    // The same table name is asked under the other program, which shows that the tables are kept
    // for each program.
    EXPECT_TRUE(Caches().HasLookupValue(kProgramB, QStringLiteral("LampEligibility"), QStringLiteral("LED")));
}

TEST_F(SampleDataTest, TheCatalogueHoldsItemsOfEverySampleClassInItsIndexAndClassFiles)
{
    std::set<QString> indexed;
    for (const auto& entry : CatalogueIndex()) {
        const QString className = entry->_className;
        SCOPED_TRACE(QString(entry->objectCaption).toStdString());
        indexed.insert(className);
        // The class name in the index must be one the program knows, or the entry could not be
        // turned into an item.
        const auto mapping = AreaItemClassMappings().GetMapping(className);
        ASSERT_TRUE(mapping);
        EXPECT_EQ(entry->isControl, mapping->IsControl);
        // The index holds only a summary. The id and the class name together lead to the full item
        // in the class files, and the values held in both places must agree.
        const auto item = FindCatalogItemInCsv(entry->itemID, className);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->Name(), QString(entry->objectCaption));
        EXPECT_EQ(item->ClassIdentifier(), className);
        EXPECT_EQ(item->IsRecommendationItem(), NBool(entry->isRecommendedItem));
    }
    EXPECT_EQ(indexed, kSampleClasses);

    // The case files' items are of the same classes and carry values in their mapped properties.
    std::set<QString> inFiles;
    for (const auto& area : files[0]->Areas().ToVector())
        for (const auto& item : area->AreaItems().ToVector()) {
            inFiles.insert(item->ClassIdentifier());
            TAreaItemClassMappingAccessor accessor(item.get());
            EXPECT_TRUE(accessor.IsValidMapping()) << item->Name().toStdString();
            // The first mapped text must hold a value; a valid mapping alone would also be met by
            // an item with nothing in it.
            EXPECT_TRUE(item->S100_(1).HasValue()) << item->Name().toStdString();
        }
    EXPECT_EQ(inFiles, kSampleClasses);
}

TEST_F(SampleDataTest, TheReportTemplateDecodesToAPageThatReadsTheReportService)
{
    const auto reports = Caches().Reports(kProgramA);
    ASSERT_TRUE(reports);
    ASSERT_EQ(reports->reports.size(), 1u);
    // The content is already decoded when it comes from the cache, so it can be searched as plain
    // HTML.
    const QString html = reports->reports[0]->content;
    EXPECT_TRUE(html.startsWith(QStringLiteral("<!DOCTYPE html>"))) << html.left(40).toStdString();
    EXPECT_TRUE(Caches().Reports(kProgramB)->reports.empty());

    // Each path the page reads is a GET route of the service.
    TReportRouter router;
    // The routes are only declared and looked up, never called, so nothing has to be supplied for
    // them to work on.
    DeclareReportRoutes(router, {});
    auto isGetRoute = [&](const QString& path) {
        const QStringList segments = path.split(u'/', Qt::SkipEmptyParts);
        for (const auto& route : router.Routes()) {
            // A path fits only a route with the same number of segments, and this is checked first
            // so that the loop below can use one index for both.
            if (route.method != "GET" || route.segments.size() != size_t(segments.size()))
                continue;
            bool same = true;
            // A segment that starts with "{" is a parameter and takes any text; the others must
            // match exactly, including upper and lower case.
            for (qsizetype i = 0; i < segments.size(); ++i)
                same = same && (route.segments[size_t(i)].starts_with('{') || route.segments[size_t(i)] == segments[i].toStdString());
            if (same)
                return true;
        }
        return false;
    };
    // Picks the text between the quotes of each read("...") call in the page's script, in the
    // order of the calls.
    static const QRegularExpression reads(QStringLiteral(R"re(read\("([^"]+)")re"));
    QStringList paths;
    for (auto match = reads.globalMatch(html); match.hasNext();)
        paths.append(match.next().captured(1));
    EXPECT_EQ(paths, (QStringList{"/report/resultProjections", "/report/proposal", "/photos/logo/"}));
    // The logo path is completed by the page with a utility name. Without one, "/photos/logo/"
    // would have two segments and could not match a route that takes the name as its third.
    for (const QString& path : paths)
        EXPECT_TRUE(isGetRoute(path.endsWith(u'/') ? path + QStringLiteral("Metro%20Power") : path)) << path.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("http://127.0.0.1:")));

    // The figures it shows are members of the result projections the service writes.
    ProposalResultProjections result;
    // The nested parts are created by hand because the members inside them can be found in the
    // written text only if the parts exist.
    result.fileProjection = std::make_unique<ProposalResultProjectionToFile>();
    result.fileProjection->totalItemCost = std::make_unique<ProposalCostItem>();
    result.uniqueItemProjections.push_back(std::make_unique<ProposalResultProjectionToUniqueItem>());
    const QString written = jsonmodel::ToJson(result);
    for (const char* member : {"fileProjection", "totalItemCost", "totalCost", "totalInstallationCost", "incentiveAmount",
                               "savingsPerYear", "simplePaybackYears", "uniqueItemProjections", "originalName",
                               "totalPrice", "proposalName"}) {
        // Each name is checked on both sides: with a dot in front as the page reads it, and in
        // quotes as the service writes it. Renaming a member on one side only would leave the page
        // without its figure, and this fails first.
        EXPECT_TRUE(html.contains(QStringLiteral(".%1").arg(QLatin1String(member)))) << member;
        EXPECT_TRUE(written.contains(QStringLiteral("\"%1\"").arg(QLatin1String(member)))) << member;
    }
}

}
