// The memory that the report service needs for large documents and pictures: the peak of the
// process's resident memory, beside the size of the document or picture itself.
//
// PostLargePdf: one finished PDF of 44 MiB (a body of about 62 MiB in Base64) posted by the page,
// received, read and stored. Measured in the Debug build (ASAN_OPTIONS=quarantine_size_mb=0):
// 120 MiB, 1.9 times the body; the service that copied the body and read it through a JSON tree
// into QString texts needed 546 MiB, 8.8 times.
//
// ServeLargePhoto/<readers>: a photo of 20 MiB read whole by 1 and by 16 clients at once. Measured
// in the same build: 2.4 MiB for one reader, 25 MiB for 16; the answer made whole through the DTO
// needed about 185 MB for one and 2.2 GB for 16.
//
// PostInflatingBody/<foreign origin>/<clients>: a gzip body of 63 KiB that inflates to 64 MiB, put
// to a data route (own Host and origin, or a foreign origin) by 1 and by 16 clients at once; the
// answer's status beside the memory. Measured in the Release build: 415 at once, under 0.1 MiB for
// one client and 0.4 MiB for 16; the service that let the HTTP library inflate the body before its
// limits and its Host and origin check answered 413 (403 to the foreign origin) after it had taken
// 189 MiB (127 MiB) for one client and 2.0 GiB for 16.
//
// PostChunkedBody/<clients>: a body of 60 chunks of 1 MiB put to a data route, which takes at most
// 1 MiB, by 1 and by 16 clients at once; the answer's status beside the memory. Measured in the
// Release build: 413 once the second chunk's size passes the limit, 2.1 MiB for one client and
// 30 MiB for 16; the service that held chunks only to the largest route's limit answered 413 after
// the whole body, 93 MiB for one client and 1.2 GiB for 16.
//
// PutTinyChunks/<chunked>/<clients>: a cost line whose body is exactly the data route's limit
// (1 MiB of JSON, mostly white space) put by 1 and by 8 clients at once, by length or in chunks of
// one byte each (about 6 MiB on the wire); the process's CPU time for all of them (the service's
// reading and handling, the clients' sending) and how many were answered 200. Measured in the
// Release build: in chunks, 57 ms for one client (9 ns a wire byte; 29 ms by length) and 0.68 s for
// 8, all answered 200; the service that let the HTTP library read each chunk's size line a byte
// at a time, each byte a wait and a read of the socket, took 26 s for one (4.2 us a wire byte) and
// 135 s for 8 at once, none answered 200 but 408 when their time ran out.
//
// FloodChunkSizeLine/<extension>/<clients>: chunked PUTs whose first size line never ends, a run of
// "0" digits from 1 client for 5 s or an extension from 16 clients for 10 s; the service's CPU time
// (the process's less the clients' threads'), when the last answer came and what the clients got
// to send. Measured in the Release build on a loaded machine: 400 after 13 ms and 230 ms, 5.8 ms
// and 0.19 s of the service's CPU, 4.3 MiB and 150 MiB sent (what the sockets' buffers took);
// the service that took a size line for as long as it came answered 408 when the request's 30 s
// ran out, after 1.3 GiB (3.4 s of its CPU) and 4.0 GiB (9.8 s).
//
// PostBesideStalledHeads/<cost line>/<heads>: chunked document heads that send nothing more, then
// a document of 44 MiB beside 1 of them or a cost line of 31 bytes beside 2; when the answer came.
// Measured in the same build: the document 200 after 3.8 s (the time to read and store it on a
// loaded machine), the cost line 200 after 64 ms; the service that gave each head its route's
// whole limit before a byte came answered the document 503 after the place wait (5.5 s) and the
// cost line 200 only after 5.0 s, when the second head gave up its wait.
//
// PostDocumentsAndDataBodies/<documents>/<data bodies>: documents of 44 MiB sent whole, then
// cost lines of 1 MiB while they are read, by 1 and 1 and by 4 and 28 clients at once; the
// statuses and the answer times. Measured in the same build: every one 200, the cost lines after
// 0.29 s and after 1.9 s (median, 2.1 s at most: they wait for the UI thread that stores the
// documents, not for room), the documents by 14.5 s; the service that queued a cost line behind a
// document waiting for room answered 2 of the 4 documents and 2 of the 28 cost lines 503, all by
// 9.3 s. With 16 documents at once (PostPdfsAtOnce/16) the peak is 124 MiB, 7 stored and 9 answered
// 503 after the place wait (before: 109 MiB, 2 stored and 14 answered 503).
#include "NoWindow.h"
#include "SignedInAnchor.h"
#include "../tests/support/FreePort.h"
#include "../tests/support/RawClient.h"
#include "app/CaseHelpers.h"
#include "app/FOApplication.h"
#include "CpuClock.h"
#include "app/LocalDatabase.h"
#include "model/Entities.h"
#include "model/json/StageModels.h"
#include "platform/core/Base64.h"
#include "proposal/MeasuresEngine.h"
#include "report/RESTServiceModel.h"
#include "report/ReportRESTServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// The report page's key, which every request of the benches presents as the page's browser does.
const std::string kBenchKey = "b3c4d5e6f708192a3b4c5d6e7f809102";
std::string KeyLine()
{
    return "Cookie: " + std::string(kServiceKeyCookie) + "=" + kBenchKey + "\r\n";
}

// A value of /proc/self/status in bytes ("VmRSS", "VmHWM").
double StatusBytes(const std::string& name)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(name + ":", 0) == 0)
            return std::stod(line.substr(name.size() + 1)) * 1024;
    }
    return 0;
}

// From here on the peak counts from the present resident memory.
void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

std::string PdfBody(qsizetype pdfBytes)
{
    QByteArray pdf(pdfBytes, Qt::Uninitialized);
    QRandomGenerator generator(7);
    generator.fillRange(reinterpret_cast<quint32*>(pdf.data()), pdfBytes / 4);
    // The page sends the MIME form of Base64, its line breaks escaped inside the JSON string.
    std::string base64 = BytesToBase64(pdf).replace(QStringLiteral("\r\n"), QStringLiteral("\\r\\n")).toStdString();
    return R"({"identifier":"Offer","documentType":"offer","pdf":")" + base64 + "\"}";
}

// The application object with a store in a new documents folder, for the time of the work.
template <class Work>
void WithApplication(Work&& work)
{
    QTemporaryDir documents;
    SetDocumentsFolder(documents.path());
    {
        NoWindow window;
        TFOApplication application;
        application.InitializeMainView(nullptr, &window);
        work(application);
    }
    LocalDB.reset();
    SetDocumentsFolder(QString());
}

// The head of a POST of the body to the route, its connection closing after the answer.
std::string PostHead(int port, const std::string& path, std::size_t bodyBytes)
{
    return "POST " + path + " HTTP/1.1\r\n" + KeyLine() + "Host: 127.0.0.1:" + std::to_string(port) +
           "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(bodyBytes) + "\r\nConnection: close\r\n\r\n";
}

void PostLargePdf(benchmark::State& state)
{
    WithApplication([&](TFOApplication& application) {
        auto anchor = SignedInAnchor(application);
        auto file = TBOBaseObject::Create<TIBF_File>();
        anchor->TransferFiles().Add(file);
        application.SetCurrentFile(file);

        TRouterOptions options;

        options.serviceKey = kBenchKey;
        options.port = FreePort();
        TReportRESTServer server(options);
        server.StartServer();
        const std::string body = PdfBody(qsizetype(state.range(0)) * 1024 * 1024);
        const std::string head = PostHead(options.port, "/report/pdf", body.size());
        double peak = 0;
        for (auto _ : state) {
            ResetPeak();
            const double before = StatusBytes("VmRSS");
            TRawClient client(options.port);
            client.Send(head);
            client.Send(body);
            std::string answer;
            // The PDF is stored on this (the UI) thread while the service waits for it.
            while (answer.empty()) {
                QCoreApplication::processEvents();
                answer = client.ReadAnswerHead(std::chrono::milliseconds(5));
            }
            if (answer.rfind("HTTP/1.1 200", 0) != 0)
                state.SkipWithError("the PDF was not stored");
            peak = std::max(peak, StatusBytes("VmHWM") - before);
        }
        server.StopServer();
        state.counters["body_MiB"] = double(body.size()) / (1024 * 1024);
        state.counters["peak_MiB"] = peak / (1024 * 1024);
        state.counters["peak_per_body"] = peak / double(body.size());
    });
}

void PostPdfsAtOnce(benchmark::State& state)
{
    WithApplication([&](TFOApplication& application) {
        auto anchor = SignedInAnchor(application);
        auto file = TBOBaseObject::Create<TIBF_File>();
        anchor->TransferFiles().Add(file);
        application.SetCurrentFile(file);

        TRouterOptions options;

        options.serviceKey = kBenchKey;
        options.port = FreePort();
        TReportRESTServer server(options);
        server.StartServer();
        // As large as the route takes.
        const std::string body = PdfBody(45 * 1024 * 1024);
        const std::string head = PostHead(options.port, "/report/pdf", body.size());
        const int clients = int(state.range(0));
        double peak = 0;
        std::map<std::string, int> statuses;
        for (auto _ : state) {
            statuses.clear();
            ResetPeak();
            const double before = StatusBytes("VmRSS");
            std::vector<std::future<std::string>> answers;
            for (int i = 0; i < clients; ++i) {
                answers.push_back(std::async(std::launch::async, [&] {
                    TRawClient client(options.port);
                    client.Send(head);
                    client.Send(body);
                    return client.ReadAnswerHead(std::chrono::seconds(120)).substr(9, 3);
                }));
            }
            // Each PDF is stored on this (the UI) thread while its connection waits for it.
            for (auto& answer : answers) {
                while (answer.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
                    QCoreApplication::processEvents();
                ++statuses[answer.get()];
            }
            peak = std::max(peak, StatusBytes("VmHWM") - before);
        }
        server.StopServer();
        state.counters["body_MiB"] = double(body.size()) / (1024 * 1024);
        state.counters["peak_MiB"] = peak / (1024 * 1024);
        for (const auto& [status, count] : statuses)
            state.counters["answered_" + (status.empty() ? std::string("none") : status)] = count;
    });
}

void ServeLargePhoto(benchmark::State& state)
{
    WithApplication([&](TFOApplication&) {
        const qint64 photoBytes = 20 * 1024 * 1024;
        QFile photo(QDir(GetPhotosFolder()).filePath(QStringLiteral("LARGE.jpg")));
        photo.open(QIODevice::WriteOnly);
        QByteArray bytes(photoBytes, Qt::Uninitialized);
        QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(bytes.data()), photoBytes / 4);
        photo.write(bytes);
        photo.close();
        bytes.clear();
        bytes.squeeze();

        TRouterOptions options;

        options.serviceKey = kBenchKey;
        options.port = FreePort();
        TReportRESTServer server(options);
        server.StartServer();
        const std::string request = "GET /photos/photo/LARGE.jpg HTTP/1.1\r\n" + KeyLine() + "Host: 127.0.0.1:" +
                                    std::to_string(options.port) + "\r\nConnection: close\r\n\r\n";
        const int readers = int(state.range(0));
        double peak = 0;
        for (auto _ : state) {
            ResetPeak();
            const double before = StatusBytes("VmRSS");
            std::vector<std::unique_ptr<TRawClient>> clients;
            for (int i = 0; i < readers; ++i) {
                clients.push_back(std::make_unique<TRawClient>(options.port));
                clients.back()->Send(request);
            }
            // Each reader takes its answer on a thread of its own, as the page's requests do.
            std::vector<std::future<std::size_t>> taken;
            for (auto& client : clients)
                taken.push_back(std::async(std::launch::async, [&client] { return client->DropUntilClosed(std::chrono::seconds(60)); }));
            for (auto& bytes : taken) {
                if (bytes.get() < std::size_t(photoBytes))
                    state.SkipWithError("the photo was not served whole");
            }
            peak = std::max(peak, StatusBytes("VmHWM") - before);
        }
        server.StopServer();
        state.counters["photo_MiB"] = double(photoBytes) / (1024 * 1024);
        state.counters["peak_MiB"] = peak / (1024 * 1024);
        state.counters["peak_per_photo"] = peak / double(photoBytes);
    });
}

// The whole of `inflated` bytes of zeros, as gzip.
std::string GzipOfZeros(std::size_t inflated)
{
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    const std::string zeros(1024 * 1024, '\0');
    std::string out;
    char piece[64 * 1024];
    for (std::size_t left = inflated; left > 0 || stream.avail_in > 0;) {
        if (stream.avail_in == 0) {
            const std::size_t take = std::min(left, zeros.size());
            stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
            stream.avail_in = uInt(take);
            left -= take;
        }
        stream.next_out = reinterpret_cast<Bytef*>(piece);
        stream.avail_out = sizeof(piece);
        deflate(&stream, Z_NO_FLUSH);
        out.append(piece, sizeof(piece) - stream.avail_out);
    }
    for (int result = Z_OK; result != Z_STREAM_END;) {
        stream.next_out = reinterpret_cast<Bytef*>(piece);
        stream.avail_out = sizeof(piece);
        result = deflate(&stream, Z_FINISH);
        out.append(piece, sizeof(piece) - stream.avail_out);
    }
    deflateEnd(&stream);
    return out;
}

void PostInflatingBody(benchmark::State& state)
{
    TRouterOptions options;
    options.serviceKey = kBenchKey;
    options.port = FreePort();
    TReportRESTServer server(options);
    server.StartServer();
    const std::size_t inflated = 64u * 1024 * 1024;
    const std::string body = GzipOfZeros(inflated);
    const std::string head = "PUT /report/additionalCostItems HTTP/1.1\r\n" + KeyLine() + "Host: 127.0.0.1:" + std::to_string(options.port) +
                             (state.range(0) ? "\r\nOrigin: http://elsewhere.example" : "") +
                             "\r\nContent-Type: application/json\r\nContent-Encoding: gzip\r\nContent-Length: " +
                             std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
    const int clients = int(state.range(1));
    double peak = 0;
    std::string status;
    for (auto _ : state) {
        ResetPeak();
        const double before = StatusBytes("VmRSS");
        std::vector<std::future<std::string>> answers;
        for (int i = 0; i < clients; ++i) {
            answers.push_back(std::async(std::launch::async, [&] {
                TRawClient client(options.port);
                client.Send(head);
                client.Send(body);
                return client.ReadAnswerHead(std::chrono::seconds(60)).substr(9, 3);
            }));
        }
        for (auto& answer : answers)
            status = answer.get();
        peak = std::max(peak, StatusBytes("VmHWM") - before);
    }
    server.StopServer();
    state.counters["body_KiB"] = double(body.size()) / 1024;
    state.counters["inflated_MiB"] = double(inflated) / (1024 * 1024);
    state.counters["peak_MiB"] = peak / (1024 * 1024);
    state.counters["status"] = std::atof(status.c_str());
}

void PostChunkedBody(benchmark::State& state)
{
    TRouterOptions options;
    options.serviceKey = kBenchKey;
    options.port = FreePort();
    TReportRESTServer server(options);
    server.StartServer();
    const std::size_t chunks = 60;
    const std::string chunk = "100000\r\n" + std::string(1024 * 1024, ' ') + "\r\n";
    const std::string head = "PUT /report/additionalCostItems HTTP/1.1\r\n" + KeyLine() + "Host: 127.0.0.1:" + std::to_string(options.port) +
                             "\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
    const int clients = int(state.range(0));
    double peak = 0;
    std::string status;
    for (auto _ : state) {
        ResetPeak();
        const double before = StatusBytes("VmRSS");
        std::vector<std::future<std::string>> answers;
        for (int i = 0; i < clients; ++i) {
            answers.push_back(std::async(std::launch::async, [&] {
                TRawClient client(options.port);
                client.Send(head);
                // Until the whole body is sent or the service closes the connection.
                for (std::size_t sent = 0; sent < chunks && client.Send(chunk); ++sent) {
                }
                client.Send("0\r\n\r\n");
                return client.ReadAnswerHead(std::chrono::seconds(60)).substr(9, 3);
            }));
        }
        for (auto& answer : answers)
            status = answer.get();
        peak = std::max(peak, StatusBytes("VmHWM") - before);
    }
    server.StopServer();
    state.counters["body_MiB"] = double(chunks * chunk.size()) / (1024 * 1024);
    state.counters["peak_MiB"] = peak / (1024 * 1024);
    state.counters["status"] = std::atof(status.c_str());
}

// A signed-in file open under a model with a proposal, so that cost lines are stored; runs the work
// with the service started on a free port.
template <class Work>
void WithServedProposal(Work&& work)
{
    WithApplication([&](TFOApplication& application) {
        auto anchor = SignedInAnchor(application);
        auto file = TBOBaseObject::Create<TIBF_File>();
        JSONModel_FileConfigItems config;
        config.GetEnsuredStage(1);
        file->SetConfiguration(config.ToString());
        anchor->TransferFiles().Add(file);
        application.SetCurrentFile(file);
        TMeasuresEngine engine;
        engine.SetFile(file);
        const QString proposal = engine.AddProposal(QStringLiteral("Lights"), QString());
        engine.CalculateViewItemDataForProposal(proposal);
        engine.CalculateSavingsAndCost(proposal);
        auto model = std::make_shared<TRESTServiceModel>();
        model->measureEngine = &engine;
        application.SetCurrentRESTData(model);
        TRouterOptions options;
        options.serviceKey = kBenchKey;
        options.port = FreePort();
        TReportRESTServer server(options);
        server.StartServer();
        work(options);
        server.StopServer();
        application.SetCurrentRESTData(nullptr);
    });
}

// A cost line's PUT with its body padded with white space to `bytes`.
std::string CostLinePut(int port, std::size_t bytes)
{
    std::string body = R"({"title":"Permit","cost":1})";
    body.resize(std::max(bytes, body.size()), ' ');
    return "PUT /report/additionalCostItems HTTP/1.1\r\n" + KeyLine() + "Host: 127.0.0.1:" + std::to_string(port) +
           "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

// A client's answer: its status ("none" when none came) and when it came, from `start`.
struct TTimedAnswer {
    std::string status;
    double ms = 0;
};

TTimedAnswer Answer(TRawClient& client, std::chrono::steady_clock::time_point start)
{
    const std::string status = client.ReadAnswerHead(std::chrono::seconds(120)).substr(9, 3);
    return {status.empty() ? std::string("none") : status,
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count()};
}

// Runs the event loop (the hand-overs to the UI thread) until every answer is in.
std::vector<TTimedAnswer> AnswersWhileUIRuns(std::vector<std::future<TTimedAnswer>>& answers)
{
    std::vector<TTimedAnswer> out;
    for (auto& answer : answers) {
        while (answer.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
            QCoreApplication::processEvents();
        out.push_back(answer.get());
    }
    return out;
}

void PutTinyChunks(benchmark::State& state)
{
    WithServedProposal([&](const TRouterOptions& options) {
        // A small line padded with white space to exactly the route's limit.
        const std::string start = R"({"title":"Permit",)";
        const std::string end = R"("cost":1})";
        const std::string body = start + std::string(options.maxDataBody - start.size() - end.size(), ' ') + end;
        const bool chunked = state.range(0) != 0;
        std::string wire = "PUT /report/additionalCostItems HTTP/1.1\r\n" + KeyLine() + "Host: 127.0.0.1:" + std::to_string(options.port) +
                           "\r\nContent-Type: application/json\r\nConnection: close\r\n";
        if (chunked) {
            wire += "Transfer-Encoding: chunked\r\n\r\n";
            wire.reserve(wire.size() + body.size() * 6 + 5);
            for (char c : body)
                wire.append("1\r\n").append(1, c).append("\r\n");
            wire += "0\r\n\r\n";
        } else {
            wire += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
        }
        const int clients = int(state.range(1));
        double cpuMs = 0;
        int answered200 = 0;
        for (auto _ : state) {
            const double cpuBefore = ProcessCpuMs();
            std::vector<std::future<std::string>> answers;
            for (int i = 0; i < clients; ++i) {
                answers.push_back(std::async(std::launch::async, [&] {
                    TRawClient client(options.port);
                    client.Send(wire);
                    return client.ReadAnswerHead(std::chrono::seconds(120)).substr(0, 12);
                }));
            }
            // Each line is stored on this (the UI) thread while the service waits for it.
            answered200 = 0;
            for (auto& answer : answers) {
                while (answer.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
                    QCoreApplication::processEvents();
                answered200 += answer.get() == "HTTP/1.1 200" ? 1 : 0;
            }
            cpuMs = ProcessCpuMs() - cpuBefore;
        }
        state.counters["wire_MiB"] = double(wire.size()) * clients / (1024 * 1024);
        state.counters["cpu_ms"] = cpuMs;
        state.counters["cpu_ns_per_wire_byte"] = cpuMs * 1e6 / (double(wire.size()) * clients);
        state.counters["answered_200"] = answered200;
    });
}

// The CPU time of the process less that of the calling thread since `threadStart`: what a client
// thread measures of itself is taken off the service's figure.
struct TClientCpu {
    std::atomic<double> ms{0};
    void Add(double threadStart) { ms = ms + (ThreadCpuMs() - threadStart); }
};

void FloodChunkSizeLine(benchmark::State& state)
{
    TRouterOptions options;
    options.serviceKey = kBenchKey;
    options.port = FreePort();
    TReportRESTServer server(options);
    server.StartServer();
    const bool extension = state.range(0) != 0;
    const int clients = int(state.range(1));
    const std::string head = "PUT /report/additionalCostItems HTTP/1.1\r\n" + KeyLine() + "Host: 127.0.0.1:" + std::to_string(options.port) +
                             "\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n" +
                             (extension ? "1;" : "");
    const std::string piece(64 * 1024, extension ? 'x' : '0');
    // Each client sends for at most this long, then waits for its answer.
    const auto flood = std::chrono::seconds(extension ? 10 : 5);
    double serviceCpuMs = 0;
    double answerMs = 0;
    double sentMiB = 0;
    std::map<std::string, int> statuses;
    for (auto _ : state) {
        statuses.clear();
        TClientCpu clientCpu;
        std::atomic<std::uint64_t> sent{0};
        const double cpuBefore = ProcessCpuMs();
        const auto start = std::chrono::steady_clock::now();
        std::vector<std::future<std::pair<std::string, double>>> answers;
        for (int i = 0; i < clients; ++i) {
            answers.push_back(std::async(std::launch::async, [&] {
                const double threadStart = ThreadCpuMs();
                TRawClient client(options.port);
                client.Send(head);
                const auto until = std::chrono::steady_clock::now() + flood;
                std::uint64_t mine = 0;
                while (std::chrono::steady_clock::now() < until && client.Send(piece))
                    mine += piece.size();
                sent += mine;
                const std::string status = client.ReadAnswerHead(std::chrono::seconds(60)).substr(9, 3);
                const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
                clientCpu.Add(threadStart);
                return std::pair(status, ms);
            }));
        }
        answerMs = 0;
        for (auto& answer : answers) {
            const auto [status, ms] = answer.get();
            ++statuses[status.empty() ? std::string("none") : status];
            answerMs = std::max(answerMs, ms);
        }
        serviceCpuMs = ProcessCpuMs() - cpuBefore - clientCpu.ms;
        sentMiB = double(sent) / (1024 * 1024);
    }
    server.StopServer();
    state.counters["service_cpu_ms"] = serviceCpuMs;
    state.counters["last_answer_ms"] = answerMs;
    state.counters["sent_MiB"] = sentMiB;
    for (const auto& [status, count] : statuses)
        state.counters["answered_" + status] = count;
}

void PostBesideStalledHeads(benchmark::State& state)
{
    WithServedProposal([&](const TRouterOptions& options) {
        const bool document = state.range(0) == 0;
        const int stalledHeads = int(state.range(1));
        const std::string host = KeyLine() + "Host: 127.0.0.1:" + std::to_string(options.port) + "\r\n";
        const std::string stalled = "POST /report/pdf HTTP/1.1\r\n" + host +
                                    "Content-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n";
        const std::string pdf = PdfBody(44 * 1024 * 1024);
        const std::string request = document ? PostHead(options.port, "/report/pdf", pdf.size()) + pdf
                                             : CostLinePut(options.port, 31);
        double answerMs = 0;
        std::string status;
        for (auto _ : state) {
            std::vector<std::unique_ptr<TRawClient>> heads;
            for (int i = 0; i < stalledHeads; ++i) {
                heads.push_back(std::make_unique<TRawClient>(options.port));
                heads.back()->Send(stalled);
            }
            // The heads are read before the request comes.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            const auto start = std::chrono::steady_clock::now();
            std::vector<std::future<TTimedAnswer>> answers;
            answers.push_back(std::async(std::launch::async, [&] {
                TRawClient client(options.port);
                client.Send(request);
                return Answer(client, start);
            }));
            const auto answered = AnswersWhileUIRuns(answers);
            status = answered[0].status;
            answerMs = answered[0].ms;
        }
        state.counters["stalled_heads"] = stalledHeads;
        state.counters["answer_ms"] = answerMs;
        state.counters["status"] = std::atof(status.c_str());
    });
}

void PostDocumentsAndDataBodies(benchmark::State& state)
{
    WithServedProposal([&](const TRouterOptions& options) {
        const int documents = int(state.range(0));
        const int dataBodies = int(state.range(1));
        const std::string pdf = PdfBody(44 * 1024 * 1024);
        const std::string postDocument = PostHead(options.port, "/report/pdf", pdf.size());
        const std::string putLine = CostLinePut(options.port, options.maxDataBody);
        std::vector<double> dataMs;
        std::vector<double> documentMs;
        std::map<std::string, int> statuses;
        for (auto _ : state) {
            dataMs.clear();
            documentMs.clear();
            statuses.clear();
            const auto start = std::chrono::steady_clock::now();
            std::vector<std::future<TTimedAnswer>> answers;
            // The documents first, each sent whole, then the data bodies while they are read.
            for (int i = 0; i < documents + dataBodies; ++i) {
                answers.push_back(std::async(std::launch::async, [&, i] {
                    TRawClient client(options.port);
                    if (i < documents) {
                        client.Send(postDocument);
                        client.Send(pdf);
                    } else {
                        client.Send(putLine);
                    }
                    return Answer(client, start);
                }));
                if (i + 1 == documents)
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            const auto answered = AnswersWhileUIRuns(answers);
            for (int i = 0; i < int(answered.size()); ++i) {
                (i < documents ? documentMs : dataMs).push_back(answered[i].ms);
                ++statuses[(i < documents ? "document_" : "data_") + answered[i].status];
            }
        }
        state.counters["data_median_ms"] = Median(dataMs);
        state.counters["data_max_ms"] = *std::max_element(dataMs.begin(), dataMs.end());
        state.counters["documents_max_ms"] = *std::max_element(documentMs.begin(), documentMs.end());
        for (const auto& [status, count] : statuses)
            state.counters[status] = count;
    });
}

}

BENCHMARK(PostLargePdf)->Arg(44)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PostPdfsAtOnce)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(ServeLargePhoto)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(PostInflatingBody)->Args({0, 1})->Args({1, 1})->Args({0, 16})->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(PostChunkedBody)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(PutTinyChunks)->Args({0, 1})->Args({1, 1})->Args({0, 8})->Args({1, 8})->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(FloodChunkSizeLine)->Args({0, 1})->Args({1, 16})->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(PostBesideStalledHeads)->Args({0, 1})->Args({1, 2})->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(PostDocumentsAndDataBodies)->Args({1, 1})->Args({4, 28})->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    RegisterModelClasses();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
