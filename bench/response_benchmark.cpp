// The cost of one user step through the real widgets on the offscreen
// platform: an amount set, Calculate clicked and the window repainted; an
// About press with its notice shown and closed; and how a Calculate step
// grows with the length of the amount.
#include "app/app_window.h"

#include "support/view_driver.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <benchmark/benchmark.h>

namespace {

using tovracalc::AppWindow;
using tovracalc::testing::child;

void calculateStep(benchmark::State &state)
{
    AppWindow window;
    window.show();
    QApplication::processEvents();
    auto *amount = child<QLineEdit>(window, "amountEdit");
    auto *calculate = child<QPushButton>(window, "calculateButton");
    const QString amounts[] = {QStringLiteral("100"), QStringLiteral("250.5")};
    int step = 0;
    for (auto _ : state) {
        amount->setText(amounts[step++ % 2]);
        calculate->click();
        window.repaint();
    }
}
BENCHMARK(calculateStep)->Unit(benchmark::kMicrosecond);

void aboutPressWithNotice(benchmark::State &state)
{
    AppWindow window;
    window.show();
    QApplication::processEvents();
    auto *about = child<QPushButton>(window, "aboutButton");
    for (auto _ : state) {
        about->click();
        auto *notice = window.findChild<QMessageBox *>();
        notice->repaint();
        notice->buttons().first()->click();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        window.repaint();
    }
}
BENCHMARK(aboutPressWithNotice)->Unit(benchmark::kMicrosecond);

// Calculate on the amount "1." followed by zeros, a finite number of any
// length, with or without repainting the window: the repaint includes Qt's
// own layout of the whole line in the amount field.
void calculateByAmountLength(benchmark::State &state, bool repaint)
{
    const auto length = static_cast<qsizetype>(state.range(0));
    AppWindow window;
    window.show();
    QApplication::processEvents();
    child<QLineEdit>(window, "amountEdit")->setText(QStringLiteral("1.") + QString(length - 2, u'0'));
    auto *calculate = child<QPushButton>(window, "calculateButton");
    for (auto _ : state) {
        calculate->click();
        if (repaint) {
            window.repaint();
        }
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK_CAPTURE(calculateByAmountLength, andRepaint, true)
    ->Arg(10)
    ->Arg(1024)
    ->Arg(1024 * 1024)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(calculateByAmountLength, only, false)
    ->Arg(10)
    ->Arg(1024)
    ->Arg(1024 * 1024)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
