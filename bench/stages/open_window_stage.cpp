// Times a script's window coming up: the document made from the text, its window built and
// shown, to the end of the first paint of the script's page (what a person waits for when a
// script opens). The work the window leaves to the turns after that paint (the rest of the
// styling, the caches, layout in steps) is not counted here.
#include "bench_stage.h"

#include "app/document/document.h"
#include "app/window/document_window.h"
#include "document/tolvex_document.h"

#include <QApplication>
#include <QEvent>
#include <QTextEdit>

#include <chrono>
#include <memory>

namespace {

using namespace tolvex;

/// Notes the end of the first paint of one widget.
class PaintWatch : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched == target)
            sawPaint = true;
        return false;
    }

    QObject *target = nullptr;
    bool sawPaint = false;
};

const bench::Registration openWindow{{QStringLiteral("open-window"), 195, nullptr, [](const QString &script) {
    return std::function<double()>([script] {
        PaintWatch watch;
        qApp->installEventFilter(&watch);
        const auto start = std::chrono::steady_clock::now();
        auto document = std::make_unique<Document>(TolvexDocument::fromText(script));
        auto window = std::make_unique<DocumentWindow>(document.get(), nullptr);
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->resize(1280, 860);
        watch.target = window->editor()->viewport();
        window->show();
        while (!watch.sawPaint)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        const double elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        qApp->removeEventFilter(&watch);
        // What the window left for later runs before it goes, untimed.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        window.reset();
        document.reset();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        return elapsed;
    });
}}};

} // namespace
