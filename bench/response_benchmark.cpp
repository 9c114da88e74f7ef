// The cost of one user step through the real widgets on the offscreen
// platform: an amount set, Calculate clicked and the window repainted; an
// About press with its notice shown and closed; how a Calculate step grows
// with the length of the amount; and a key pressed in a full amount field.
#include "app/app_window.h"
#include "ui/content_view.h"

#include "support/view_driver.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <benchmark/benchmark.h>

namespace {

using tovracalc::AppWindow;
using tovracalc::ContentView;
using tovracalc::testing::child;

// A finite amount of any length: "1." and zeros.
QString longAmount(qsizetype length)
{
    return QStringLiteral("1.") + QString(length - 2, u'0');
}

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
    child<QLineEdit>(window, "amountEdit")->setText(longAmount(length));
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
    ->Arg(ContentView::maxAmountLength)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(calculateByAmountLength, only, false)
    ->Arg(10)
    ->Arg(1024)
    ->Arg(ContentView::maxAmountLength)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);

// One key pressed in an amount field holding as much as it may, and what it
// changed painted: a digit, which the full field refuses, or Backspace and a
// digit in turn, each an edit of the whole line that keeps it about full.
void keyInAFullField(benchmark::State &state, bool refused)
{
    AppWindow window;
    window.show();
    QApplication::processEvents();
    auto *amount = child<QLineEdit>(window, "amountEdit");
    amount->setText(longAmount(ContentView::maxAmountLength));
    amount->setFocus();
    int step = 0;
    for (auto _ : state) {
        QTest::keyClick(amount, refused || step++ % 2 == 1 ? Qt::Key_0 : Qt::Key_Backspace);
        QApplication::processEvents();
    }
}
BENCHMARK_CAPTURE(keyInAFullField, refused, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(keyInAFullField, editing, false)->Unit(benchmark::kMicrosecond);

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
