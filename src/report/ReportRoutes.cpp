#include "report/ReportRoutes.h"

#include "app/CaseEdits.h"
#include "app/CaseHelpers.h"
#include "app/FOApplication.h"
#include "model/Entities.h"
#include "model/json/AreaItemNotes.h"
#include "model/json/StrictReading.h"
#include "model/json/USignableDocuments.h"
#include "orm/CorvaneJsonSerializer.h"
#include "platform/core/Base64.h"
#include "proposal/MeasuresEngine.h"
#include "report/PictureAnswer.h"
#include "report/RESTServiceModel.h"
#include "report/ReportDTOs.h"
#include "report/UIHandOver.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const std::string kJson = "application/json";
const char* kNullAnswer = "{\"resultProjections\": null }";

// Runs the work on the model under its lock; false (and nothing done) when there is no model.
// The model is kept alive for the work even when the screen replaces it meanwhile.
template <class Work>
bool WithModel(Work&& work)
{
    std::shared_ptr<TRESTServiceModel> model = FOApplication().CurrentRESTData();
    if (!model)
        return false;
    model->Enter();
    const auto leave = qScopeGuard([&] { model->Leave(); });
    work(*model);
    return true;
}

QString BodyText(const TRouteRequest& request)
{
    return QString::fromUtf8(request.body.data(), qsizetype(request.body.size()));
}

// A body converted into its model; none for a missing body or white space. Throws EMalformedBody
// for a body that is not JSON, or is JSON but no object of the model (the literal null included).
template <class M>
std::unique_ptr<M> ReadBody(const TRouteRequest& request)
{
    const QString text = BodyText(request).trimmed();
    if (text.isEmpty())
        return nullptr;
    if (!nlohmann::json::accept(request.body))
        throw EMalformedBody();
    try {
        const jsonmodel::StrictReading strict;
        return jsonmodel::FromJson<M>(text);
    } catch (const jsonmodel::JsonModelError&) {
        throw EMalformedBody(EMalformedBody::TKind::WrongShape);
    }
}

// A change the edit door refused: the page is told why, and nothing was changed.
void AnswerRefusal(TRouteResponse& response, const TEditAnswer& answer)
{
    SetErrorPage(response, 409, answer.refusal.toStdString());
}

// The proposal lines of one kind that the page adds, changes and removes.
template <class Line>
struct TLineKind {
    Line* (TMeasuresEngine::*add)(const QString& proposalID);
    Line* (TMeasuresEngine::*get)(const QString& proposalID, const QString& itemID) const;
    void (TMeasuresEngine::*remove)(const QString& proposalID, const QString& itemID);
    void (*copy)(const Line& from, Line& to);
};

const TLineKind<AdditionalCostItem> kCostLines{
    &TMeasuresEngine::AddAddtionalProposalItem, &TMeasuresEngine::GetAddtionalProposalItem,
    &TMeasuresEngine::DeleteAddtionalProposalItem, [](const AdditionalCostItem& from, AdditionalCostItem& to) {
        to.title = from.title;
        to.cost.Update(from.cost);
        to.marginPercent.Update(from.marginPercent);
    }};

const TLineKind<ManualIncentive> kSavingLines{
    &TMeasuresEngine::AddAdditionalProposalIncentive, &TMeasuresEngine::GetAdditionalProposalIncentive,
    &TMeasuresEngine::DeleteAdditionalProposalIncentive, [](const ManualIncentive& from, ManualIncentive& to) {
        to.title = from.title;
        to.comment = from.comment;
        to.amount.Update(from.amount);
        to.lockKeyAspects.Update(from.lockKeyAspects);
    }};

// Runs the work on the engine and the addressed proposal under the model's lock. The answer is
// 400 unless the work sets another: no model, or a model without engine or projections, stays 400.
template <class Work>
void WithProposal(TRouteResponse& response, Work&& work)
{
    response.SetStatus(400);
    WithModel([&](TRESTServiceModel& model) {
        const ProposalResultProjections* projections = model.CurrentResultProjections();
        if (model.measureEngine && projections)
            work(*model.measureEngine, projections->proposalID);
    });
}

// Whether the file on show may still be changed, asked on the UI thread, which owns the file and the
// store (the connection's thread must not read the current file while the screens swap it). When it
// may not, the answer is set: 409 with the reason, or 503 when the screen stopped the service first.
bool FileMayBeChanged(const TReportServices& services, TRouteResponse& response)
{
    auto refusal = std::make_shared<QString>();
    auto ask = [refusal] { *refusal = TCaseEdits::Refusal(FOApplication().CurrentFile().get()); };
    if (!services.handOver)
        ask();
    else if (services.handOver->Run(ask) != TUIHandOver::TResult::Done) {
        response.status = 503;
        return false;
    }
    if (refusal->isEmpty())
        return true;
    AnswerRefusal(response, TEditAnswer::Refused(*refusal));
    return false;
}

// What the page changed in the proposal is stored at once, on the UI thread that owns the file and
// the store, through the edit door: the tablet may die before the screen is left.
void StorePageChange(const TReportServices& services)
{
    auto store = [] {
        WithModel([](TRESTServiceModel& model) {
            if (TMeasuresEngine* engine = model.measureEngine)
                CaseEdits().StoreEngineMeasures(FOApplication().CurrentFile(), [engine] { engine->UpdateFile(); });
        });
    };
    if (!services.handOver)
        store();
    else
        services.handOver->Run(store);
}

// Adds a line (create) or changes the line the body names (update) from the request's body.
template <class Line>
void WriteLine(const TReportServices& services, const TLineKind<Line>& kind, bool create, const TRouteRequest& request,
               TRouteResponse& response)
{
    response.SetStatus(400);
    const auto body = ReadBody<Line>(request);
    if (!body || !FileMayBeChanged(services, response))
        return;
    WithProposal(response, [&](TMeasuresEngine& engine, const QString& proposalID) {
        Line* line = create ? (engine.*kind.add)(proposalID) : (engine.*kind.get)(proposalID, body->id);
        if (!line) {
            response.SetStatus(404);
            return;
        }
        kind.copy(*body, *line);
        response.SetStatus(200);
        if (create)
            response.body = QStringLiteral("{ \"id\": \"%1\" }").arg(line->id).toStdString();
    });
    if (response.status == 200)
        StorePageChange(services);
}

template <class Line>
void DeleteLine(const TReportServices& services, const TLineKind<Line>& kind, const TRouteRequest& request,
                TRouteResponse& response)
{
    if (!FileMayBeChanged(services, response))
        return;
    WithProposal(response, [&](TMeasuresEngine& engine, const QString& proposalID) {
        const QString id = request.Param("id");
        if (!(engine.*kind.get)(proposalID, id)) {
            response.SetStatus(404);
            return;
        }
        (engine.*kind.remove)(proposalID, id);
        response.SetStatus(200);
    });
    if (response.status == 200)
        StorePageChange(services);
}

// A photo or logo answer: the picture in Base64, written from it as the client takes the answer,
// with the read set.
void AnswerPicture(TRouteResponse& response, std::unique_ptr<QIODevice> picture)
{
    response.status = 200;
    response.streamedBody = PictureAnswerBody(std::move(picture));
    response.charset = "UTF-8";
    response.AddReadSet();
}

void HandleCorsPreflight(const TRouteRequest&, TRouteResponse& response)
{
    response.AddPreflightSet();
    response.status = 200;
}

void HandleGetResultProjections(const TRouteRequest&, TRouteResponse& response)
{
    response.SetJson(kNullAnswer);
    WithModel([&](TRESTServiceModel& model) {
        if (const ProposalResultProjections* projections = model.CurrentResultProjections()) {
            response.SetJson(jsonmodel::ToJsonUtf8(*projections));
            response.AddReadSet();
        }
    });
}

void HandleGetFile(const TRouteRequest&, TRouteResponse& response)
{
    response.SetJson(kNullAnswer);
    WithModel([&](TRESTServiceModel&) {
        TCorvaneJsonSerializer serializer;
        response.body = serializer.ToJson(FOApplication().CurrentFile());
        response.AddReadSet();
    });
}

void HandleGetProposal(const TRouteRequest&, TRouteResponse& response)
{
    WithProposal(response, [&](TMeasuresEngine& engine, const QString& proposalID) {
        const Proposal* proposal = engine.GetProposal(proposalID);
        if (!proposal) {
            response.SetStatus(404);
            return;
        }
        response.status = 200;
        response.SetJson(jsonmodel::ToJsonUtf8(*proposal));
        response.AddReadSet();
    });
}

void HandleGetConfigXML(const TRouteRequest&, TRouteResponse& response)
{
    TConfigJSON config;
    if (const auto& settings = FOApplication().StartupObject().Settings())
        config.url = settings->PortalURL();
    response.SetJson(jsonmodel::ToJsonUtf8(config));
    response.AddReadSet();
}

void HandleGetPhoto(const TRouteRequest& request, TRouteResponse& response)
{
    response.SetStatus(404);
    // Only a bare name is served: a photo reference or a path names no file of the folder here.
    const QString name = request.Param("fileName");
    if (name.isEmpty() || TPhotosEncodeDecode::PhotoFileName(name) != name)
        return;
    // Only a regular file of the folder itself, decided on what is opened: a link is not followed
    // out of the folder (nor in it), and a pipe is not waited on.
    const QByteArray path = QFile::encodeName(QDir(GetPhotosFolder()).filePath(name));
    const int handle = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (handle < 0)
        return;
    struct stat opened {};
    auto file = std::make_unique<QFile>();
    if (::fstat(handle, &opened) != 0 || !S_ISREG(opened.st_mode)
        || !file->open(handle, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(handle);
        return;
    }
    AnswerPicture(response, std::move(file));
}

// Hands a received document to the screen that shows it (on the UI thread).
void RaiseDocumentReceived(const TSignableDocument& document)
{
    TFOApplication& app = FOApplication();
    app.currentSignableDocument = jsonmodel::ToJson(document);
    app.DoOnSignableDocumentReceived();
}

// The screen shows one document at a time: one posted while another is open is refused before
// anything of it is written; the page may post it again once that one is closed.
QString DocumentRefusal()
{
    const auto& canReceive = FOApplication().CanReceiveSignableDocument;
    if (!canReceive)
        return QStringLiteral("No screen takes a document for signing now.");
    if (!canReceive())
        return QStringLiteral("Another document is open for signing: finish or cancel it first.");
    return QString();
}

// Runs the door's work on the UI thread, which owns the file and the store: 200 when it was done,
// 409 with the reason when the door refused, 503 when the screen stopped the service first.
void RunOnUIThread(const TReportServices& services, TRouteResponse& response, std::function<TEditAnswer()> work)
{
    auto answer = std::make_shared<TEditAnswer>();
    const auto result = services.handOver->Run([answer, work = std::move(work)] { *answer = work(); });
    if (result != TUIHandOver::TResult::Done)
        response.status = 503;
    else if (!*answer)
        AnswerRefusal(response, *answer);
    else
        response.status = 200;
}

// Runs a document route on the posted body, taken from the request: its header set on every
// outcome, 400 without a body or for one it cannot read, 500 for a failure.
template <class Work>
void DocumentRoute(TRouteRequest& request, TRouteResponse& response, Work&& work)
{
    response.AddPreflightSet();
    response.charset = "UTF-8";
    std::string body = std::move(request.body);
    if (body.empty()) {
        response.status = 400;
        return;
    }
    try {
        work(body);
    } catch (const EMalformedBody& e) {
        SetErrorPage(response, 400, e.what());
    } catch (const std::exception&) {
        response.status = 500;
        response.body.clear();
    }
}

void HandlePostPhotoPages(const TReportServices& services, TRouteRequest& request, TRouteResponse& response)
{
    DocumentRoute(request, response, [&](std::string& body) {
        TSignableDocumentDTO dto;
        dto.Read(body);
        std::vector<QByteArray> pages;
        for (std::string_view page : dto.pages)
            pages.push_back(Base64ToBytes(page));
        const QString identifier = dto.identifier;
        RunOnUIThread(services, response, [identifier, pages = std::move(pages)] {
            if (QString refusal = DocumentRefusal(); !refusal.isEmpty())
                return TEditAnswer::Refused(std::move(refusal));
            const TIBF_File* file = FOApplication().CurrentFile().get();
            TSignableDocument document;
            const TEditAnswer answer = CaseEdits().ReceivePostedPhotoPages(file, identifier, pages, document);
            if (!answer)
                return answer;
            try {
                RaiseDocumentReceived(document);
            } catch (...) {
                // No dialog holds the pages: nothing would ever remove them.
                CaseEdits().DiscardPostedPhotoPages(file, document);
                throw;
            }
            return answer;
        });
    });
}

void HandlePostPDFPages(const TReportServices& services, TRouteRequest& request, TRouteResponse& response)
{
    DocumentRoute(request, response, [&](std::string& body) {
        TSignableDocumentDTO dto;
        dto.Read(body);
        auto document = std::make_shared<TSignableDocument>();
        document->name = dto.identifier;
        for (std::string_view page : dto.pages)
            document->pages.push_back(QString::fromUtf8(page.data(), qsizetype(page.size())));
        RunOnUIThread(services, response, [document] {
            // Nothing is written here, but a file that may not be changed is offered nothing to sign.
            if (QString refusal = TCaseEdits::Refusal(FOApplication().CurrentFile().get()); !refusal.isEmpty())
                return TEditAnswer::Refused(std::move(refusal));
            if (QString refusal = DocumentRefusal(); !refusal.isEmpty())
                return TEditAnswer::Refused(std::move(refusal));
            RaiseDocumentReceived(*document);
            return TEditAnswer();
        });
    });
}

void HandlePostPDF(const TReportServices& services, TRouteRequest& request, TRouteResponse& response)
{
    DocumentRoute(request, response, [&](std::string& body) {
        TPDFDocumentDTO dto;
        dto.Read(body);
        GetPhotosFolder();
        response.status = 200;
        if (dto.pdf.empty())
            return;
        const QByteArray bytes = Base64ToBytes(dto.pdf);
        const QString identifier = dto.identifier;
        const QString documentType = dto.documentType;
        RunOnUIThread(services, response, [=] {
            return CaseEdits().StorePostedPDF(FOApplication().CurrentFile(), identifier, documentType, bytes);
        });
    });
}

}

void DeclareReportRoutes(TReportRouter& router, const TReportServices& services)
{
    const TReportServices* s = &services;
    const std::string report = "/report";
    const std::string photos = "/photos";

    router.Add(report, "GET", "/resultProjections", "", kJson, HandleGetResultProjections);
    router.Add(report, "GET", "/file", "", kJson, HandleGetFile);
    router.Add(report, "OPTIONS", "/additionalCostItems", "", "", HandleCorsPreflight);
    router.Add(report, "OPTIONS", "/additionalCostItems/{id}", "", "", HandleCorsPreflight);
    router.Add(report, "GET", "/proposal", "", kJson, HandleGetProposal);
    router.Add(report, "PUT", "/additionalCostItems", kJson, kJson,
               [s](const TRouteRequest& q, TRouteResponse& r) { WriteLine(*s, kCostLines, true, q, r); });
    router.Add(report, "POST", "/additionalCostItems", kJson, "",
               [s](const TRouteRequest& q, TRouteResponse& r) { WriteLine(*s, kCostLines, false, q, r); });
    router.Add(report, "DELETE", "/additionalCostItems/{id}", "", "",
               [s](const TRouteRequest& q, TRouteResponse& r) { DeleteLine(*s, kCostLines, q, r); });
    router.Add(report, "OPTIONS", "/ManualIncentive", "", "", HandleCorsPreflight);
    router.Add(report, "OPTIONS", "/ManualIncentive/{id}", "", "", HandleCorsPreflight);
    router.Add(report, "PUT", "/ManualIncentive", kJson, kJson,
               [s](const TRouteRequest& q, TRouteResponse& r) { WriteLine(*s, kSavingLines, true, q, r); });
    router.Add(report, "POST", "/ManualIncentive", kJson, "",
               [s](const TRouteRequest& q, TRouteResponse& r) { WriteLine(*s, kSavingLines, false, q, r); });
    router.Add(report, "DELETE", "/ManualIncentive/{id}", "", "",
               [s](const TRouteRequest& q, TRouteResponse& r) { DeleteLine(*s, kSavingLines, q, r); });
    router.Add(report, "GET", "/configXML", "", kJson, HandleGetConfigXML);
    router.Add(report, "POST", "/pdf", "", kJson,
               [s](TRouteRequest& q, TRouteResponse& r) { HandlePostPDF(*s, q, r); }, true);
    router.Add(report, "OPTIONS", "/pdf", "", "", HandleCorsPreflight);

    router.Add(photos, "GET", "/photo/{fileName}", "", kJson, HandleGetPhoto);
    router.Add(photos, "GET", "/logo/{utilityName}", "", kJson, [s](const TRouteRequest& q, TRouteResponse& r) {
        r.SetStatus(404);
        auto logo = std::make_unique<QBuffer>();
        logo->setData(s->logoData ? s->logoData(q.Param("utilityName")) : QByteArray());
        if (logo->data().isEmpty() || !logo->open(QIODevice::ReadOnly))
            return;
        AnswerPicture(r, std::move(logo));
    });
    router.Add(photos, "OPTIONS", "/logo", "", "", HandleCorsPreflight);
    router.Add(photos, "POST", "/photo", kJson, "",
               [s](TRouteRequest& q, TRouteResponse& r) { HandlePostPhotoPages(*s, q, r); }, true);
    router.Add(photos, "OPTIONS", "/photo", "", "", HandleCorsPreflight);
    router.Add(photos, "OPTIONS", "/pdf", "", "", HandleCorsPreflight);
    router.Add(photos, "POST", "/pdf", kJson, "",
               [s](TRouteRequest& q, TRouteResponse& r) { HandlePostPDFPages(*s, q, r); }, true);
}
