// The editor's find and replace: the find bar's queries and the Edit menu's find commands,
// each match selected and scrolled into view, and replacements made as edits of the script.
#include "app/write/fountain_text_editor.h"

#include "app/write/find_bar.h"
#include "app/document/text_edits.h"
#include "app/write/text_search.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace tolvex {

void FountainTextEditor::openFindBar()
{
    const QTextCursor cursor = m_textView->textCursor();
    const QString selected = m_text.mid(cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart());
    if (!selected.isEmpty() && !selected.contains(u'\n'))
        m_findBar->field()->setText(selected);
    m_findBar->open();
    const auto [count, current] =
        TextSearch::position(m_text, m_findBar->query(), m_findBar->options(), cursor.selectionStart());
    m_findBar->showPosition(count, current);
}

void FountainTextEditor::openReplaceBar()
{
    openFindBar();
    m_findBar->openForReplace();
}

void FountainTextEditor::useSelectionForFind()
{
    const QTextCursor cursor = m_textView->textCursor();
    const QString selected = m_text.mid(cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart());
    if (selected.isEmpty() || selected.contains(u'\n'))
        return;
    m_findBar->field()->setText(selected);
    if (m_findBar->isVisible()) {
        const auto [count, current] =
            TextSearch::position(m_text, selected, m_findBar->options(), cursor.selectionStart());
        m_findBar->showPosition(count, current);
    }
}

void FountainTextEditor::findNext()
{
    if (m_findBar->isHidden())
        m_findBar->open();
    showMatch(TextSearch::next(m_text, m_findBar->query(), m_findBar->options(), m_textView->textCursor().selectionEnd()));
}

void FountainTextEditor::findPrevious()
{
    if (m_findBar->isHidden())
        m_findBar->open();
    showMatch(TextSearch::previous(m_text, m_findBar->query(), m_findBar->options(),
                                   m_textView->textCursor().selectionStart()));
}

void FountainTextEditor::showMatch(const std::optional<TextRange> &match)
{
    if (match) {
        QTextCursor cursor = m_textView->textCursor();
        cursor.setPosition(int(match->location));
        cursor.setPosition(int(match->end()), QTextCursor::KeepAnchor);
        m_textView->setTextCursor(cursor);
        keepCaretInView();
    }
    const auto [count, current] = TextSearch::position(m_text, m_findBar->query(), m_findBar->options(),
                                                       match ? match->location : qsizetype(-1));
    m_findBar->showPosition(count, current);
}

void FountainTextEditor::replaceCurrent()
{
    if (m_textView->isReadOnly())
        return;
    const TextRange selection = currentSelection();
    const QString query = m_findBar->query();
    const FindOptions options = m_findBar->options();
    if (!TextSearch::isMatch(m_text, query, options, selection)) {
        findNext();
        return;
    }
    const QString replacement = m_findBar->replacement();
    const qsizetype after = selection.location + replacement.size();
    applyReplacements({TextEdit{selection.location, selection.length, replacement}}, {after, 0}, tr("Replace"));
    showMatch(TextSearch::next(m_text, query, options, after));
}

int FountainTextEditor::replaceAll()
{
    const std::vector<TextRange> found = TextSearch::matches(m_text, m_findBar->query(), m_findBar->options());
    if (found.empty() || m_textView->isReadOnly()) {
        m_findBar->showReplaced(0);
        return 0;
    }
    const QString replacement = m_findBar->replacement();
    std::vector<TextEdit> edits;
    edits.reserve(found.size());
    // The caret stays on the words it was on: moved along by the replacements before it, and to
    // the end of one it stood inside.
    const qsizetype caret = m_textView->textCursor().selectionStart();
    qsizetype newCaret = caret;
    for (const TextRange &match : found) {
        edits.push_back({match.location, match.length, replacement});
        if (match.end() <= caret)
            newCaret += replacement.size() - match.length;
        else if (match.location < caret)
            newCaret = match.location + (newCaret - caret) + replacement.size();
    }
    applyReplacements(edits, {newCaret, 0}, tr("Replace All"));
    m_findBar->showReplaced(int(found.size()));
    return int(found.size());
}

void FountainTextEditor::replaceRange(const TextRange &range, const QString &word)
{
    if (m_textView->isReadOnly() || range.location < 0 || range.end() > m_text.size())
        return;
    applyReplacements({TextEdit{range.location, range.length, word}}, {range.location + word.size(), 0},
                      tr("Correct Spelling"));
}

void FountainTextEditor::keyPressEvent(QKeyEvent *event)
{
    const std::optional<FindCommand> command = findCommandForKeys(event->keyCombination());
    if (!command) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (*command) {
    case FindCommand::find:
        openFindBar();
        break;
    case FindCommand::findAndReplace:
        openReplaceBar();
        break;
    case FindCommand::findNext:
        findNext();
        break;
    case FindCommand::findPrevious:
        findPrevious();
        break;
    case FindCommand::useSelectionForFind:
        useSelectionForFind();
        break;
    }
    event->accept();
}

} // namespace tolvex
