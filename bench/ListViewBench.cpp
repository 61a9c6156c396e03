// The list view with multi-detail rows: rebuilding and drawing a whole list of 500 and of 5,000
// rows (the larger may take at most 12 times as long), and one repaint of a visible page.
#include "components/CaseHelpersLooks.h"
#include "components/FOListView.h"
#include "../tools/SampleRows.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {
// A tablet-sized list with the inventory's setup.
struct BenchList {
    BenchList()
    {
        view.resize(1024, 768);
        TGenericListViewSetup setup(view, 0, 0, TGenericListViewSetupButtons(31));
        view.show();
    }
    void Paint()
    {
        page.fill(Qt::white);
        QPainter painter(&page);
        view.viewport()->render(&painter);
    }
    TFOListView view;
    QImage page{1024, 768, QImage::Format_ARGB32_Premultiplied};
};

void BM_FillAndPaintMultiDetailList(benchmark::State& state)
{
    BenchList list;
    const int rows = int(state.range(0));
    for (auto _ : state) {
        FillMultiDetailList(list.view, rows);
        list.view.doItemsLayout();
        list.Paint();
        benchmark::DoNotOptimize(list.page.bits());
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_FillAndPaintMultiDetailList)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_RepaintVisiblePage(benchmark::State& state)
{
    BenchList list;
    FillMultiDetailList(list.view, 5000);
    list.view.doItemsLayout();
    list.view.scrollTo(list.view.model()->index(2500, 0));
    for (auto _ : state) {
        list.Paint();
        benchmark::DoNotOptimize(list.page.bits());
    }
}
BENCHMARK(BM_RepaintVisiblePage)->Unit(benchmark::kMillisecond);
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
