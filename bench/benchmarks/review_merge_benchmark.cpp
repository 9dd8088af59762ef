// Merging a filled review copy's answers into a document that already holds many notes: 20,000
// answers into 300,000 comments must stay one pass over both (budget: 100 ms), and the cost grows
// with their sum, not their product.
#include "production/review_comments.h"

#include <benchmark/benchmark.h>

namespace {

tolvex::ReviewComment note(qsizetype index, const QString &reviewer, const QString &body)
{
    tolvex::ReviewComment comment;
    comment.sceneKey = tolvex::SceneKey{QStringLiteral("INT. HALL - DAY"), std::nullopt, index % 400};
    comment.prompt = QStringLiteral("Question %1").arg(index % 7);
    comment.reviewer = reviewer;
    comment.body = body;
    comment.source = tolvex::ReviewComment::Source::imported;
    return comment;
}

void mergeAnswers(benchmark::State &state)
{
    const qsizetype held = state.range(0);
    const qsizetype incoming = held / 15;
    tolvex::ReviewComments existing;
    for (qsizetype i = 0; i < held; ++i)
        existing.items.append(note(i, QStringLiteral("Reader %1").arg(i % 50), QStringLiteral("Note %1").arg(i)));
    QList<tolvex::ReviewComment> answers;
    for (qsizetype i = 0; i < incoming; ++i)
        answers.append(note(i * 13, i % 3 ? QString() : QStringLiteral("New reader"), QStringLiteral("Answer %1").arg(i)));
    for (auto _ : state) {
        state.PauseTiming();
        tolvex::ReviewComments comments = existing;
        comments.items.detach();   // the copy is not the merge's cost
        state.ResumeTiming();
        comments.mergeImported(answers);
        benchmark::DoNotOptimize(comments.items.size());
    }
    state.SetComplexityN(held + incoming);
}
BENCHMARK(mergeAnswers)->Arg(30000)->Arg(300000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

} // namespace
