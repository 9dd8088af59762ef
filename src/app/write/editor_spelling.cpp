#include "app/write/editor_spelling.h"

#include "app/kit/own_copy.h"
#include "app/write/fountain_highlighter.h"
#include "app/write/fountain_text_editor.h"
#include "app/write/spelling_service.h"
#include "spelling/line_spelling.h"
#include "spelling/script_names.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextLayout>
#include <QThreadPool>

#include <memory>
#include <utility>

namespace tolvex {

namespace {

/// After the restyle that follows a pause in typing, so that a line just typed is checked as
/// the type it has become (a cue is not checked).
constexpr int afterEditMs = 300;
constexpr int afterScrollMs = 60;
/// The names are collected once the writer pauses for longer.
constexpr int namesAfterEditMs = 1000;
/// A script is read as far as this many distinct line texts before the oldest results go.
constexpr qsizetype rememberedLines = 20000;

QColor misspeltColour()
{
    return QColor(0xD0, 0x2B, 0x2B);
}

/// The key of a line's result: its type and its text.
QString resultKey(LineType type, const QString &text)
{
    return QChar(u'A' + int(type)) + text;
}

/// The top of a laid-out line in the document; none for one the layout has not reached yet.
std::optional<qreal> lineTop(const QTextBlock &block)
{
    const QTextLayout *layout = block.layout();
    if (!layout || layout->lineCount() == 0)
        return std::nullopt;
    return layout->position().y();
}

} // namespace

EditorSpelling::EditorSpelling(FountainTextEditor *editor)
    : QObject(editor)
    , m_editor(editor)
{
    m_checkTimer.setSingleShot(true);
    connect(&m_checkTimer, &QTimer::timeout, this, &EditorSpelling::checkNow);
    m_namesTimer.setSingleShot(true);
    m_namesTimer.setInterval(namesAfterEditMs);
    connect(&m_namesTimer, &QTimer::timeout, this, &EditorSpelling::collectNames);

    QTextEdit *view = editor->textView();
    // Edits, outside text and the restyle after a pause all report here; a line's type can
    // change with any of them, and the underlines follow on the next check.
    connect(view->document(), &QTextDocument::contentsChange, this, [this] {
        m_checkTimer.start(afterEditMs);   // typing on postpones it
        scheduleNames();
    });
    connect(editor, &FountainTextEditor::textEdited, this,
            [this] { m_typedAt = m_editor->textView()->textCursor().position(); });
    // The word just typed is underlined once the caret leaves it, not only at the next edit.
    connect(view, &QTextEdit::cursorPositionChanged, this, [this] {
        if (m_typedAt >= 0 && m_editor->textView()->textCursor().position() != m_typedAt) {
            m_typedAt = -1;
            scheduleCheck(afterScrollMs);
        }
    });
    connect(editor->scrollArea()->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { scheduleCheck(afterScrollMs); });
    editor->scrollArea()->viewport()->installEventFilter(this);
    view->viewport()->installEventFilter(this);
    m_scrollViewport = editor->scrollArea()->viewport();
    m_pageViewport = view->viewport();

    SpellingService &service = SpellingService::instance();
    connect(&service, &SpellingService::wordsChanged, this, [this] {
        forgetResults();
        scheduleCheck(0);
    });
    service.start();
    collectNames();
}

void EditorSpelling::scheduleCheck(int delayMs)
{
    // A check already due sooner stays due.
    if (m_checkTimer.isActive() && m_checkTimer.remainingTime() <= delayMs)
        return;
    m_checkTimer.start(delayMs);
}

void EditorSpelling::scheduleNames()
{
    m_namesTimer.start();
}

void EditorSpelling::collectNames()
{
    const QString text = m_editor->text();
    if (m_collectingNames) {
        m_namesStale = true;
        return;
    }
    if (text == m_namesText)
        return;
    m_collectingNames = true;
    // Reading every line of a long script takes longer than a keystroke may: off the
    // interface thread, on its own copy of the text. That copy is what the names are kept
    // against: kept shared with the editor's script, it made the next keystroke copy all of it.
    QPointer<EditorSpelling> guard(this);
    runOnOwnCopy(text, [guard](QString own) {
        auto read = std::make_shared<QString>(std::move(own));
        auto names = std::make_shared<QSet<QString>>(ScriptNames::collect(*read));
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, names, read] {
                if (!guard)
                    return;
                guard->m_collectingNames = false;
                guard->m_namesText = std::move(*read);
                if (*names != guard->m_names) {
                    guard->m_names = std::move(*names);
                    guard->forgetResults();
                    guard->scheduleCheck(0);
                }
                if (std::exchange(guard->m_namesStale, false))
                    guard->collectNames();
            },
            Qt::QueuedConnection);
    });
}

void EditorSpelling::forgetResults()
{
    m_results.clear();
}

bool EditorSpelling::isAccepted(QStringView word) const
{
    return SpellingService::instance().isCorrect(word) || m_ignored.contains(word.toString())
        || m_names.contains(ScriptNames::key(word));
}

const std::vector<WordSpan> &EditorSpelling::misspeltIn(const QTextBlock &block, LineType type)
{
    const QString text = block.text();
    const QString key = resultKey(type, text);
    auto found = m_results.constFind(key);
    if (found != m_results.constEnd())
        return *found;
    if (m_results.size() >= rememberedLines)
        m_results.clear();
    return *m_results.insert(key, LineSpelling::misspelt(text, type, [this](QStringView word) {
        return isAccepted(word);
    }));
}

std::pair<QTextBlock, QTextBlock> EditorSpelling::linesInView() const
{
    QTextEdit *view = m_editor->textView();
    QWidget *port = m_editor->scrollArea()->viewport();
    QWidget *page = view->viewport();
    const qreal top = page->mapFrom(port, QPoint(0, 0)).y() + view->verticalScrollBar()->value();
    const qreal bottom = top + port->height();
    const QTextDocument *document = view->document();
    // The last line whose top is above the view's top, by halves: only lines already laid out
    // are looked at, so a long script's layout is never forced ahead of the screen.
    int low = 0;
    int high = document->blockCount() - 1;
    while (low < high) {
        const int middle = (low + high + 1) / 2;
        const std::optional<qreal> middleTop = lineTop(document->findBlockByNumber(middle));
        if (middleTop && *middleTop <= top)
            low = middle;
        else
            high = middle - 1;
    }
    const QTextBlock first = document->findBlockByNumber(low);
    QTextBlock last = first;
    for (QTextBlock block = first.next(); block.isValid(); block = block.next()) {
        const std::optional<qreal> blockTop = lineTop(block);
        if (!blockTop || *blockTop >= bottom)
            break;
        last = block;
    }
    return {first, last};
}

void EditorSpelling::checkNow()
{
    m_checkTimer.stop();
    QTextEdit *view = m_editor->textView();
    QList<QTextEdit::ExtraSelection> selections;
    if (SpellingService::instance().isReady()) {
        QTextCharFormat underline;
        underline.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
        underline.setUnderlineColor(misspeltColour());
        const int caret = view->textCursor().position();
        const auto [first, last] = linesInView();
        for (QTextBlock block = first; block.isValid(); block = block.next()) {
            const std::optional<LineType> type = FountainBlockHighlighter::lineType(block);
            for (const WordSpan &span : type ? misspeltIn(block, *type) : std::vector<WordSpan>{}) {
                const int start = block.position() + int(span.start);
                const int end = start + int(span.length);
                if (end == caret && caret == m_typedAt)
                    continue;   // the word being typed is not done yet
                QTextEdit::ExtraSelection selection;
                selection.cursor = QTextCursor(view->document());
                selection.cursor.setPosition(start);
                selection.cursor.setPosition(end, QTextCursor::KeepAnchor);
                selection.format = underline;
                selections << selection;
            }
            if (block == last)
                break;
        }
    }
    view->setExtraSelections(selections);
    emit checked();
}

std::vector<TextRange> EditorSpelling::underlined() const
{
    std::vector<TextRange> ranges;
    for (const QTextEdit::ExtraSelection &selection : m_editor->textView()->extraSelections()) {
        const int start = selection.cursor.selectionStart();
        ranges.push_back({start, selection.cursor.selectionEnd() - start});
    }
    return ranges;
}

std::optional<TextRange> EditorSpelling::misspeltWordAt(qsizetype position)
{
    if (!SpellingService::instance().isReady())
        return std::nullopt;
    const QTextBlock block = m_editor->textView()->document()->findBlock(int(position));
    const std::optional<LineType> type = FountainBlockHighlighter::lineType(block);
    if (!type)
        return std::nullopt;
    const qsizetype column = position - block.position();
    for (const WordSpan &span : misspeltIn(block, *type)) {
        if (span.start <= column && column <= span.end())
            return TextRange{block.position() + span.start, span.length};
    }
    return std::nullopt;
}

QMenu *EditorSpelling::contextMenu(const QPoint &position)
{
    QTextEdit *view = m_editor->textView();
    QMenu *menu = view->createStandardContextMenu(position);
    m_editor->putDocumentUndoIn(menu);
    m_editor->textView()->putAskedCutIn(menu);
    const std::optional<TextRange> word = misspeltWordAt(view->cursorForPosition(position).position());
    if (!word)
        return menu;
    const QString written = m_editor->text().mid(word->location, word->length);
    QAction *before = menu->actions().value(0);
    const QStringList suggestions = SpellingService::instance().suggestions(written);
    QList<QAction *> added;
    for (const QString &suggestion : suggestions) {
        auto *action = new QAction(suggestion, menu);
        QFont bold = action->font();
        bold.setBold(true);
        action->setFont(bold);
        action->setEnabled(!view->isReadOnly());
        connect(action, &QAction::triggered, this, [this, range = *word, suggestion] {
            m_editor->replaceRange(range, suggestion);
        });
        added << action;
    }
    if (suggestions.isEmpty()) {
        auto *none = new QAction(tr("No Suggestions"), menu);
        none->setEnabled(false);
        added << none;
    }
    added << menu->addSeparator();
    auto *remember = new QAction(tr("Add to Dictionary"), menu);
    remember->setObjectName(u"spellingAddToDictionary"_qs);
    connect(remember, &QAction::triggered, this, [written] { SpellingService::instance().addToDictionary(written); });
    added << remember;
    auto *ignoreWord = new QAction(tr("Ignore"), menu);
    ignoreWord->setObjectName(u"spellingIgnore"_qs);
    connect(ignoreWord, &QAction::triggered, this, [this, written] { ignore(written); });
    added << ignoreWord;
    added << menu->addSeparator();
    menu->insertActions(before, added);
    return menu;
}

void EditorSpelling::ignore(const QString &word)
{
    m_ignored.insert(word);
    forgetResults();
    checkNow();
}

bool EditorSpelling::eventFilter(QObject *watched, QEvent *event)
{
    // Compared, not followed: the editor's widgets go before this filter does.
    if (watched == m_pageViewport && event->type() == QEvent::ContextMenu) {
        const auto *request = static_cast<QContextMenuEvent *>(event);
        std::unique_ptr<QMenu> menu(contextMenu(request->pos()));
        menu->exec(request->globalPos());
        return true;
    }
    if (watched == m_scrollViewport && event->type() == QEvent::Resize)
        scheduleCheck(afterScrollMs);
    return QObject::eventFilter(watched, event);
}

} // namespace tolvex
