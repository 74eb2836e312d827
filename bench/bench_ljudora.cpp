// In-process figures: the talk pass on plain cells and on the window's label-bound cells,
// queueing on the real player; and the cost of queueing one clip already decoded.

#include "ClipPlayer.h"
#include "Form1.h"
#include "TalkPass.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <benchmark/benchmark.h>

using namespace ljudora;

namespace {

QString sampleText(int length)
{
    static const QString words = QStringLiteral("hej back sticka book sol ");
    QString text;
    text.reserve(length);
    while (text.size() < length)
        text.append(words.at(text.size() % words.size()));
    return text;
}

void BM_TalkPassPlainCells(benchmark::State& state)
{
    const QString text = sampleText(static_cast<int>(state.range(0)));
    ClipPlayer player(PlayerSettings{}, OutputTarget::offline());
    PlainTalkState cells;
    PlainTextBox box;
    TalkPass pass(cells.cells(), box, player);
    for (auto _ : state) {
        box.setText(toReaderText(text));
        pass.run();
        state.PauseTiming();
        player.currentPlaylist().clear();
        cells.paper.setText({});
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_TalkPassLabelCells(benchmark::State& state)
{
    const QString text = sampleText(static_cast<int>(state.range(0)));
    Form1 form(Form1Options::withOutput(OutputTarget::offline()));
    form.show();
    for (auto _ : state) {
        state.PauseTiming(); // typing (or pasting) the text is not part of the pass
        form.Command1->click();
        QCoreApplication::processEvents();
        form.Text1->setText(text);
        state.ResumeTiming();
        form.play->click();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_QueueDecodedClip(benchmark::State& state)
{
    ClipPlayer player(PlayerSettings{}, OutputTarget::offline());
    const QString path = toQString(TalkPass::clipPath(u"a"));
    player.newMedia(path); // decoded once
    size_t queued = 0;
    for (auto _ : state) {
        player.currentPlaylist().appendItem(player.newMedia(path));
        if (++queued == 100000) {
            state.PauseTiming();
            player.currentPlaylist().clear();
            queued = 0;
            state.ResumeTiming();
        }
    }
}

// What the toolkit itself costs: the text box laying out a long text once, which the pass
// does when it adds the sentinel blank.
void BM_LineEditSetText(benchmark::State& state)
{
    const QString text = sampleText(static_cast<int>(state.range(0)));
    QLineEdit edit;
    edit.show();
    for (auto _ : state) {
        edit.setText(text);
        state.PauseTiming();
        edit.setText(QString());
        state.ResumeTiming();
    }
}

// This machine shares its cores: the best of several repetitions is the figure that shows the
// code rather than its neighbours.
double fastest(const std::vector<double>& v)
{
    return *std::min_element(v.begin(), v.end());
}

} // namespace

BENCHMARK(BM_TalkPassPlainCells)
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(16000)
    ->Arg(32768)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", fastest);
BENCHMARK(BM_TalkPassLabelCells)
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(16000)
    ->Arg(32768)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", fastest);
BENCHMARK(BM_QueueDecodedClip)->Unit(benchmark::kNanosecond)->ComputeStatistics("min", fastest);
BENCHMARK(BM_LineEditSetText)
    ->Arg(32768)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", fastest);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
