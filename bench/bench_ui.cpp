// The window layer's hot paths: repainting a full form, one key through the pipeline, and a memo
// that a log is written into line by line.
#include "platform/ui/stdctrls/edit.h"
#include "platform/ui/window/forms.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// A control that fills its whole client area with the window colour and then writes its own Name
// at (2, 2), so each one costs a fill and a text draw; unnamed instances draw an empty name.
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

// Draws one fixed label at its origin without filling its background first, unlike TCell, so it
// stands for the cheaper label-style controls on a form.
class TLabelLike : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;

protected:
    void Paint() override { Canvas()->TextOut(0, 0, QStringLiteral("Vão (m)")); }
};

// Lays 200 controls on a grid of 10 columns by 20 rows, 100 by 30 pixels per cell with 95 by 25
// controls, which exactly fills the 1000 by 600 form. Odd indices become named TCells and even
// ones unnamed labels; for example i = 37 lands at x = 700, y = 90 as the TCell named C37.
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
        // The whole form is invalidated on every pass, so PaintNow repaints all 200 controls
        // rather than nothing.
        form->Invalidate();
        form->PaintNow();
        // Reading the image bits keeps the painted result observable, so the paint cannot be
        // dropped as unused.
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
    // Counts every key-down that reaches the target; the counter is captured by reference and
    // checked after the loop.
    target->OnKeyDown = [&](TObject*, unsigned short&, TShiftState) { ++seen; };
    form->Show();
    target->SetFocus();
    for (auto _ : state) {
        // One key is posted and exactly one queued message is processed, so each iteration times a
        // single key from the queue to the handler.
        Application->PostKey(WM_KEYDOWN, 'A', 0);
        Application->ProcessOne();
    }
    // Any key that did not reach the handler makes the count differ from the iteration count and
    // marks the run as failed.
    if (seen != static_cast<int>(state.iterations())) state.SkipWithError("the key did not arrive");
}
BENCHMARK(KeyThroughThePipeline)->Unit(benchmark::kMicrosecond);

// A log written into a memo line by line: each line should cost the line, however long the
// memo already is. Second argument: word wrap (the progress window's log does not wrap).
void MemoAddLines(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // The form and memo are rebuilt inside the timed loop, so every run starts from an empty
        // memo and includes its creation.
        auto form = std::make_unique<TForm>();
        form->SetBounds(0, 0, 382, 286);
        auto* memo = new TMemo(form.get());
        memo->SetParent(form.get());
        memo->SetAlign(TAlign::alClient);
        memo->SetScrollBars(ssVertical);
        memo->SetWordWrap(state.range(1) != 0);
        form->Show();
        for (int i = 0; i < lines; ++i)
            memo->Lines()->Add(QStringLiteral("Piso %1; Laje L%2 Altura: 20").arg(i / 25 + 1).arg(i % 25 + 1));
        // Reading the text length makes the added lines observable to the benchmark.
        benchmark::DoNotOptimize(memo->GetTextLen());
    }
    state.counters["lines"] = lines;
}
BENCHMARK(MemoAddLines)
    ->Args({5000, 0})->Args({50000, 0})->Args({5000, 1})->Args({50000, 1})
    ->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    // An existing platform setting is kept and offscreen is used only when none is set; it must be
    // in place before QGuiApplication is constructed.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
