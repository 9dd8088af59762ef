// The editor widget: a text view on a page inside a scroll area, and the rules that run between
// the writer's keys and the document.
#include "app/write/fountain_text_editor.h"

#include "app/write/format_actions.h"
#include "app/write/page_container_view.h"
#include "core/fountain_parser.h"
#include "core/regex.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextFrame>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tolvex {

namespace {

constexpr int restyleDelayMs = 150;
constexpr int pageInset = 40;
constexpr int scrollMargin = 20;

// Scoped `isUpdating`: changes the editor makes itself are neither written back nor reported.
class UpdatingScope
{
public:
    explicit UpdatingScope(bool &flag)
        : m_flag(flag)
        , m_previous(flag)
    {
        m_flag = true;
    }
    ~UpdatingScope() { m_flag = m_previous; }
    UpdatingScope(const UpdatingScope &) = delete;
    UpdatingScope &operator=(const UpdatingScope &) = delete;

private:
    bool &m_flag;
    bool m_previous;
};

bool containsLatinCapital(const QString &text)
{
    static const Regex capital(u"[A-Z]");
    return capital.contains(text);
}

class UserEventScope
{
public:
    explicit UserEventScope(int &depth)
        : m_depth(depth)
    {
        ++m_depth;
    }
    ~UserEventScope() { --m_depth; }
    UserEventScope(const UserEventScope &) = delete;
    UserEventScope &operator=(const UserEventScope &) = delete;

private:
    int &m_depth;
};

} // namespace

FountainTextView::FountainTextView(QWidget *parent)
    : QTextEdit(parent)
{
}

bool FountainTextView::event(QEvent *event)
{
    // Undo belongs to the document: the undo keys go to the menu, not to the view.
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)
            || key->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Y)) {
            event->ignore();
            return false;
        }
    }
    return QTextEdit::event(event);
}

void FountainTextView::keyPressEvent(QKeyEvent *event)
{
    const UserEventScope scope(m_userEventDepth);
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && event->key() == Qt::Key_Tab) {
        bool handled = false;
        emit tabPressed(&handled);
        event->accept();
        return;   // Tab never inserts a tab character
    }
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        bool handled = false;
        emit returnPressed(&handled);
        if (handled) {
            event->accept();
            return;
        }
    }
    QTextEdit::keyPressEvent(event);
}

void FountainTextView::mousePressEvent(QMouseEvent *event)
{
    const UserEventScope scope(m_userEventDepth);
    QTextEdit::mousePressEvent(event);
}

void FountainTextView::mouseReleaseEvent(QMouseEvent *event)
{
    const UserEventScope scope(m_userEventDepth);
    QTextEdit::mouseReleaseEvent(event);
}

void FountainTextView::mouseMoveEvent(QMouseEvent *event)
{
    const UserEventScope scope(m_userEventDepth);
    QTextEdit::mouseMoveEvent(event);
}

int FountainTextEditor::pageWidth(double fontSize)
{
    return int(std::lround(fontSize / 12.0 * 432.0));
}

std::optional<QString> FountainTextEditor::tabRewrite(const QString &lineText)
{
    const QString t = lineText.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    if (t != t.toUpper() || !containsLatinCapital(t))
        return lineText.toUpper();
    if (t.startsWith(u'(')) {
        // Only a closing parenthesis is taken off the end: an unclosed "(MARY" keeps its last
        // letter instead of losing it.
        QString inner = t.mid(1);
        if (inner.endsWith(u')'))
            inner.chop(1);
        if (!inner.isEmpty())
            inner.replace(0, 1, inner.left(1).toUpper());
        return inner;
    }
    return u"("_qs + t.toLower() + u")"_qs;
}

bool FountainTextEditor::returnAddsBlankLine(const QString &text, const TextRange &selection)
{
    if (selection.length != 0)
        return false;
    const qsizetype caret = selection.location;
    if (caret < 0 || caret > text.size())
        return false;
    const bool atTextEnd = caret == text.size();
    if (!atTextEnd && text.at(caret) != u'\n')
        return false;
    if (!atTextEnd && (caret + 1 >= text.size() || text.at(caret + 1) == u'\n'))
        return false;
    const qsizetype start = caret == 0 ? 0 : text.lastIndexOf(u'\n', caret - 1) + 1;
    return FountainParser::isSceneHeading(QStringView(text).mid(start, caret - start));
}

FountainTextEditor::FountainTextEditor(const QString &text, double fontSize, bool isDarkMode, QWidget *parent)
    : QWidget(parent)
    , m_fontSize(fontSize)
    , m_isDarkMode(isDarkMode)
{
    m_textView = new FountainTextView;
    m_textView->setObjectName(u"fountainTextView"_qs);
    m_textView->setAcceptRichText(false);
    // The document owns undo; the view keeps no history of its own, so styling can never be
    // undone as if it were an edit.
    m_textView->setUndoRedoEnabled(false);
    m_textView->setFrameShape(QFrame::NoFrame);
    m_textView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textView->setLineWrapMode(QTextEdit::WidgetWidth);
    m_textView->setTabChangesFocus(false);

    m_container = new PageContainerView;
    m_container->setObjectName(u"pageContainer"_qs);
    m_container->setAutoFillBackground(true);
    m_container->setPageView(m_textView);

    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setWidgetResizable(false);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scrollArea->setWidget(m_container);
    m_scrollArea->viewport()->installEventFilter(this);
    m_textView->installEventFilter(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scrollArea);

    m_textView->setFont(EditorFonts::forSize(m_fontSize).regular);
    applyPageGeometry();
    applyColours();
    {
        const UpdatingScope updating(m_isUpdating);
        m_textView->setPlainText(text);
        applyPageGeometry();
        restyleAll(currentSelection());
    }

    m_restyleTimer.setSingleShot(true);
    m_restyleTimer.setInterval(restyleDelayMs);
    connect(&m_restyleTimer, &QTimer::timeout, this, &FountainTextEditor::performDeferredRestyle);
    connect(m_textView, &QTextEdit::textChanged, this, &FountainTextEditor::textChanged);
    connect(m_textView, &QTextEdit::cursorPositionChanged, this, &FountainTextEditor::selectionChanged);
    // Select All with the caret already at the end moves no caret but still reveals markers.
    connect(m_textView, &QTextEdit::selectionChanged, this, &FountainTextEditor::selectionChanged);
    connect(m_textView, &FountainTextView::tabPressed, this, [this](bool *handled) { *handled = insertTab(); });
    connect(m_textView, &FountainTextView::returnPressed, this, [this](bool *handled) { *handled = handleReturn(); });
    connect(m_textView->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &FountainTextEditor::followTextHeight);
    followTextHeight();
}

FountainTextEditor::~FountainTextEditor() = default;

QString FountainTextEditor::text() const
{
    return m_textView->toPlainText();
}

TextRange FountainTextEditor::currentSelection() const
{
    const QTextCursor cursor = m_textView->textCursor();
    return {cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
}

void FountainTextEditor::setText(const QString &text)
{
    if (m_textView->toPlainText() == text)
        return;
    const UpdatingScope updating(m_isUpdating);
    const qsizetype start = m_textView->textCursor().selectionStart();
    m_textView->setPlainText(text);
    applyPageGeometry();
    const qsizetype caret = std::min<qsizetype>(start, text.size());
    restyleAll({caret, 0});
    QTextCursor cursor = m_textView->textCursor();
    cursor.setPosition(int(caret));
    m_textView->setTextCursor(cursor);
}

void FountainTextEditor::setFontSize(double fontSize)
{
    const QFont font = EditorFonts::forSize(fontSize).regular;
    m_fontSize = fontSize;
    if (qFuzzyCompare(m_textView->font().pointSizeF(), font.pointSizeF()))
        return;
    m_textView->setFont(font);
    applyPageGeometry();
    const UpdatingScope updating(m_isUpdating);
    restyleAll(currentSelection());
}

void FountainTextEditor::setDarkMode(bool isDarkMode)
{
    if (m_isDarkMode == isDarkMode)
        return;
    m_isDarkMode = isDarkMode;
    applyColours();
    const UpdatingScope updating(m_isUpdating);
    restyleAll(currentSelection());
}

void FountainTextEditor::setEditable(bool editable)
{
    if (m_textView->isReadOnly() == !editable)
        return;
    m_textView->setReadOnly(!editable);
}

void FountainTextEditor::setFormatRouter(FormatRouter *router)
{
    m_formatRouter = router;
    if (router)
        router->setTextView(m_textView);
}

void FountainTextEditor::applyColours()
{
    const EditorPalette palette = EditorPalette::forAppearance(m_isDarkMode);
    for (QWidget *widget : {static_cast<QWidget *>(m_textView), m_textView->viewport(),
                            static_cast<QWidget *>(m_container), m_scrollArea->viewport()}) {
        QPalette colours = widget->palette();
        colours.setColor(QPalette::Base, palette.page);
        colours.setColor(QPalette::Window, palette.page);
        colours.setColor(QPalette::Text, palette.text);
        widget->setPalette(colours);
        widget->setAutoFillBackground(true);
    }
}

void FountainTextEditor::applyPageGeometry()
{
    QTextDocument *document = m_textView->document();
    document->setDocumentMargin(0);
    QTextFrameFormat frame = document->rootFrame()->frameFormat();
    frame.setTopMargin(pageInset);
    frame.setBottomMargin(pageInset);
    frame.setLeftMargin(0);
    frame.setRightMargin(0);
    document->rootFrame()->setFrameFormat(frame);
    m_containerWidth = pageWidth(m_fontSize);
    m_textView->setFixedWidth(m_containerWidth);
    m_container->centrePage();
}

void FountainTextEditor::followTextHeight()
{
    const int height = int(std::ceil(m_textView->document()->size().height()));
    if (m_textView->height() != height)
        m_textView->setFixedHeight(std::max(1, height));
}

bool FountainTextEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        if (watched == m_textView)
            m_container->followPageHeight();
        else if (watched == m_scrollArea->viewport())
            m_container->resize(std::max(1, m_scrollArea->viewport()->width()), std::max(1, m_textView->height()));
    }
    return QWidget::eventFilter(watched, event);
}

void FountainTextEditor::restyleAll(const TextRange &selection)
{
    QTextDocument *document = m_textView->document();
    FountainHighlighter::applyFullStyle(*document, m_isDarkMode, selection, m_fontSize);
    const QString current = document->toPlainText();
    m_glyphHider.updateHiddenRanges(InlineMarkup::hiddenMarkerRanges(InlineMarkupRun::find(current), selection),
                                    document);
}

void FountainTextEditor::runInlinePass()
{
    QTextDocument *document = m_textView->document();
    const TextRange selection = currentSelection();
    const std::vector<InlineMarkupRun> runs = InlineMarkupRun::find(document->toPlainText());
    FountainHighlighter::applyInlineMarkup(*document, runs, m_isDarkMode, selection, m_fontSize);
    m_glyphHider.updateHiddenRanges(InlineMarkup::hiddenMarkerRanges(runs, selection), document);
}

void FountainTextEditor::textChanged()
{
    if (m_isUpdating)
        return;
    emit textEdited(m_textView->toPlainText());
    {
        const UpdatingScope updating(m_isUpdating);
        runInlinePass();
    }
    m_restyleTimer.start();
}

void FountainTextEditor::performDeferredRestyle()
{
    const UpdatingScope updating(m_isUpdating);
    restyleAll(currentSelection());
}

void FountainTextEditor::selectionChanged()
{
    if (m_isUpdating)
        return;
    {
        const UpdatingScope updating(m_isUpdating);
        runInlinePass();
    }
    if (!m_textView->isHandlingUserEvent())
        return;
    keepCaretInView();
    emit cursorChanged(m_textView->textCursor().selectionStart());
}

void FountainTextEditor::keepCaretInView()
{
    const QRect caret = m_textView->cursorRect();
    const QPoint centre = m_textView->viewport()->mapTo(m_container, caret.center());
    m_scrollArea->ensureVisible(centre.x(), centre.y(), 0, caret.height());
}

bool FountainTextEditor::insertTab()
{
    QTextCursor cursor = m_textView->textCursor();
    const QTextBlock block = m_textView->document()->findBlock(cursor.selectionStart());
    const std::optional<QString> rewritten = tabRewrite(block.text());
    if (!rewritten || m_textView->isReadOnly())
        return true;
    {
        const UpdatingScope updating(m_isUpdating);
        QTextCursor line(block);
        line.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        line.insertText(*rewritten);
        m_textView->setTextCursor(line);
    }
    emit textEdited(m_textView->toPlainText());
    const UpdatingScope updating(m_isUpdating);
    restyleAll(currentSelection());
    return true;
}

bool FountainTextEditor::handleReturn()
{
    if (m_textView->isReadOnly())
        return false;
    if (!returnAddsBlankLine(m_textView->toPlainText(), currentSelection()))
        return false;
    m_textView->textCursor().insertText(u"\n\n"_qs);
    return true;
}

void FountainTextEditor::scrollToRange(const TextRange &range)
{
    QTextDocument *document = m_textView->document();
    const qsizetype length = document->toPlainText().size();
    const qsizetype location = std::clamp<qsizetype>(range.location, 0, length);

    followTextHeight();
    m_container->followPageHeight();
    QTextCursor target(document);
    target.setPosition(int(location));
    const QRect rect = m_textView->cursorRect(target);
    const int top = m_textView->viewport()->mapTo(m_container, rect.topLeft()).y() - scrollMargin;
    const int greatest = std::max(0, m_container->height() - m_scrollArea->viewport()->height());
    m_scrollArea->verticalScrollBar()->setValue(std::clamp(top, 0, greatest));

    QTextCursor caret = m_textView->textCursor();
    caret.setPosition(int(location));
    m_textView->setTextCursor(caret);
}

} // namespace tolvex
