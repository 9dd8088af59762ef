// The memory a writing day leaves in the undo history: several thousand typing steps, a word
// each, typed a key at a time into the script at places spread through it, with a pause between
// the words so that each is a step of its own. `undo-history` is what the steps hold by their
// own count; `undo-heap` is how much the heap grew over the day, the script's own copies in it.
#include "bench_stage.h"

#include "app/document/document.h"
#include "document/tolvex_document.h"

#include <QUndoStack>

#include <malloc.h>

#include <memory>

namespace {

using namespace tolvex;

constexpr int stepsInADay = 4000;

struct WritingDay
{
    double historyKilobytes = 0;
    double heapKilobytes = 0;
};

qsizetype heapInUse()
{
    malloc_trim(0);
    return qsizetype(mallinfo2().uordblks);
}

WritingDay typeAWritingDay(const QString &script)
{
    const qsizetype heapBefore = heapInUse();
    WritingDay day;
    {
        Document document(TolvexDocument::fromText(script));
        qint64 now = 0;
        document.setTypingClock([&now] { return now; });
        QString text = document.value().text;
        const QString word = QStringLiteral("words ");
        for (int step = 0; step < stepsInADay; ++step) {
            now += 2000;
            // After a space somewhere along the script, so the words land between words.
            qsizetype at = text.indexOf(u' ', qsizetype(step) * 7919 % std::max<qsizetype>(1, text.size()));
            at = at < 0 ? text.size() : at + 1;
            for (const QChar c : word) {
                text.insert(at++, c);
                document.setTyping(text);
                now += 150;
            }
        }
        day.historyKilobytes = double(document.undoHistoryBytes()) / 1024.0;
        day.heapKilobytes = double(heapInUse() - heapBefore) / 1024.0;
    }
    return day;
}

/// The day is typed once, for both stages; every run gives the same figure.
const WritingDay &writingDay(const QString &script)
{
    static std::unique_ptr<WritingDay> day;
    if (!day)
        day = std::make_unique<WritingDay>(typeAWritingDay(script));
    return *day;
}

const bench::Registration history{{QStringLiteral("undo-history"), 300, nullptr,
                                   [](const QString &script) {
                                       const double kilobytes = writingDay(script).historyKilobytes;
                                       return std::function<double()>([kilobytes] { return kilobytes; });
                                   },
                                   QStringLiteral("KB")}};

const bench::Registration heap{{QStringLiteral("undo-heap"), 301, nullptr,
                                [](const QString &script) {
                                    const double kilobytes = writingDay(script).heapKilobytes;
                                    return std::function<double()>([kilobytes] { return kilobytes; });
                                },
                                QStringLiteral("KB")}};

} // namespace
