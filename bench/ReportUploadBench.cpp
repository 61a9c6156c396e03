// The memory that the report service needs for a large document posted by the report page: the
// peak of the process's resident memory while one finished PDF of 44 MiB (a body of about
// 62 MiB in Base64) is received, read and stored, beside the size of the body itself. Measured in
// the Debug build (ASAN_OPTIONS=quarantine_size_mb=0): 120 MiB, 1.9 times the body; the service
// that copied the body and read it through a JSON tree into QString texts needed 546 MiB, 8.8 times.
#include "NoWindow.h"
#include "../tests/support/FreePort.h"
#include "../tests/support/RawClient.h"
#include "app/CaseHelpers.h"
#include "app/FOApplication.h"
#include "app/LocalDatabase.h"
#include "model/Entities.h"
#include "platform/core/Base64.h"
#include "report/ReportRESTServer.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

namespace {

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

void PostLargePdf(benchmark::State& state)
{
    QTemporaryDir documents;
    SetDocumentsFolder(documents.path());
    {
        NoWindow window;
        TFOApplication application;
        application.InitializeMainView(nullptr, &window);
        auto settings = TBOBaseObject::Create<TFOSettings>();
        settings->SetUserID(QStringLiteral("U-1"));
        LocalDB->ObjectManager().Save(settings);
        LocalDB->ObjectManager().Flush();
        application.StartupObject().ReloadSettings();
        application.StartupObject().CheckAnchorObject();
        auto anchor = std::dynamic_pointer_cast<TIBF_UserExtension>(application.StartupObject().AnchorObject());
        auto file = TBOBaseObject::Create<TIBF_File>();
        anchor->TransferFiles().Add(file);
        application.SetCurrentFile(file);

        TRouterOptions options;
        options.port = FreePort();
        TReportRESTServer server(options);
        server.StartServer();
        const std::string body = PdfBody(qsizetype(state.range(0)) * 1024 * 1024);
        const std::string head = "POST /report/pdf HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(options.port) +
                                 "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
                                 "\r\nConnection: close\r\n\r\n";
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
    }
    LocalDB.reset();
    SetDocumentsFolder(QString());
}

}

BENCHMARK(PostLargePdf)->Arg(44)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    RegisterModelClasses();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
