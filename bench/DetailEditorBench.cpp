// The generated detail editor: CreateView for an item class of 20 and of 200 mapped properties
// (the larger may take at most 12 times as long), each view freed again outside the timing.
#include "components/DefaultViewController.h"
#include "../tools/SampleEditorClasses.h"

#include <QApplication>
#include <QWidget>
#include <benchmark/benchmark.h>

namespace {

void BM_CreateView(benchmark::State& state)
{
    const int properties = int(state.range(0));
    TFOApplication application;
    sampleeditor::Definitions definitions;
    definitions.AddClass(QStringLiteral("Wide"), sampleeditor::PlainSlots(properties));
    sampleeditor::SampleFile sample(QStringLiteral("Wide"));
    QWidget host;
    host.resize(768, 1024);
    TDefaultViewController controller;
    for (auto _ : state) {
        controller.SetBusinessObject(sample.item.get(), false, nullptr);
        CreateViewInHost(controller, &host, nullptr, false, true);
        state.PauseTiming();
        controller.FreeView();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * properties);
}
BENCHMARK(BM_CreateView)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
