#include "app/document/script_view_text.h"

#include <QCoreApplication>
#include <QTextDocument>
#include <QThread>

#include <memory>
#include <utility>

namespace tolvex::ScriptViewText {

namespace {

/// One document being made at a time: windows are built one after another on the interface
/// thread, each right after its script is read.
struct Preparation
{
    QString script;
    std::unique_ptr<QThread> thread;
    QTextDocument *document = nullptr;   // written by the thread, read only after it has ended

    Preparation() = default;
    Preparation(const Preparation &) = delete;
    Preparation &operator=(const Preparation &) = delete;
    ~Preparation()
    {
        // Never taken: the window was not built, or the program ends.
        if (thread)
            thread->wait();
        delete document;
    }

    /// The document, once made; this preparation no longer holds it.
    QTextDocument *finish()
    {
        thread->wait();
        return std::exchange(document, nullptr);
    }
};

std::unique_ptr<Preparation> &pending()
{
    static std::unique_ptr<Preparation> preparation;
    return preparation;
}

} // namespace

QChar shownAs(QChar character)
{
    switch (character.unicode()) {
    case u'\r':
        return QChar(0x200B);   // zero width: a Windows line end keeps its place unseen
    case 0x2029:
        return QChar::LineSeparator;
    case 0xFDD0:
    case 0xFDD1:
        return QChar::ReplacementCharacter;
    default:
        return character;
    }
}

QString shown(QStringView script)
{
    QString text = script.toString();
    for (QChar &character : text) {
        if (character != u'\n')
            character = shownAs(character);
    }
    return text;
}

void prepare(const QString &script)
{
    pending().reset();
    auto preparation = std::make_unique<Preparation>();
    preparation->script = script;
    QThread *const interfaceThread = QThread::currentThread();
    Preparation *const target = preparation.get();
    preparation->thread.reset(QThread::create([target, interfaceThread] {
        // A plain-text document with no layout yet touches no font or window, so it may be
        // made here; it is handed to the interface thread before this one ends.
        auto *document = new QTextDocument;
        document->setPlainText(shown(target->script));
        document->moveToThread(interfaceThread);
        target->document = document;
    }));
    preparation->thread->start();
    pending() = std::move(preparation);
}

QTextDocument *take(const QString &script)
{
    std::unique_ptr<Preparation> preparation = std::move(pending());
    if (!preparation)
        return nullptr;
    if (preparation->script != script)
        return nullptr;
    return preparation->finish();
}

} // namespace tolvex::ScriptViewText
