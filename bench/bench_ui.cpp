// The window layer's hot paths: repainting a full form, and one key through the pipeline.
#include "platform/ui/window/forms.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

class TCell : public TCustomControl {
public:
    using TCustomControl::TCustomControl;

protected:
    void Paint() override {
        Canvas()->Brush()->SetColor(clWindow);
        Canvas()->FillRect(ClientRect());
        Canvas()->TextOut(2, 2, Name());
    }
};

class TLabelLike : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;

protected:
    void Paint() override { Canvas()->TextOut(0, 0, QStringLiteral("Vão (m)")); }
};

std::unique_ptr<TForm> FormOf200() {
    auto form = std::make_unique<TForm>();
    form->SetBounds(0, 0, 1000, 600);
    for (int i = 0; i < 200; ++i) {
        const int x = (i % 10) * 100, y = (i / 10) * 30;
        if (i % 2) {
            auto* c = new TCell(form.get());
            c->SetName(QString("C%1").arg(i));
            c->SetParent(form.get());
            c->SetBounds(x, y, 95, 25);
        } else {
            auto* l = new TLabelLike(form.get());
            l->SetParent(form.get());
            l->SetBounds(x, y, 95, 25);
        }
    }
    form->Show();
    return form;
}

void RepaintFormOf200Controls(benchmark::State& state) {
    auto form = FormOf200();
    for (auto _ : state) {
        form->Invalidate();
        form->PaintNow();
        benchmark::DoNotOptimize(form->Image().constBits());
    }
}
BENCHMARK(RepaintFormOf200Controls)->Unit(benchmark::kMillisecond);

void KeyThroughThePipeline(benchmark::State& state) {
    auto form = std::make_unique<TForm>();
    auto* target = new TCell(form.get());
    target->SetParent(form.get());
    target->SetTabStop(true);
    int seen = 0;
    target->OnKeyDown = [&](TObject*, unsigned short&, TShiftState) { ++seen; };
    form->Show();
    target->SetFocus();
    for (auto _ : state) {
        Application->PostKey(WM_KEYDOWN, 'A', 0);
        Application->ProcessOne();
    }
    if (seen != static_cast<int>(state.iterations())) state.SkipWithError("the key did not arrive");
}
BENCHMARK(KeyThroughThePipeline)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
