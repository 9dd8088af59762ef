// Continuous spell checking for one editor: the misspelt words of the lines in view underlined a
// moment after the writer types or scrolls, and the right-click menu's suggestions, "Add to
// Dictionary" and "Ignore". Names the script uses are never underlined.
#pragma once

#include "app/write/inline_markup.h"
#include "core/fountain_line_classifier.h"
#include "spelling/spelling_words.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <optional>
#include <utility>
#include <vector>

class QMenu;
class QPoint;
class QTextBlock;

namespace tolvex {

class FountainTextEditor;

class EditorSpelling : public QObject
{
    Q_OBJECT

public:
    /// Checks `editor`'s lines; starts the dictionary's load if no editor has yet.
    explicit EditorSpelling(FountainTextEditor *editor);

    /// The underlined words, as ranges of the script, in order.
    [[nodiscard]] std::vector<TextRange> underlined() const;
    /// Checks the lines in view now rather than after the wait.
    void checkNow();
    /// Checks the lines in view once the events already waiting have run: for text that comes
    /// styled, whose lines' types are current at once (Undo, a command, a draft restored).
    void checkSoon() { scheduleCheck(0); }
    /// True while the words the script uses as names are being collected.
    [[nodiscard]] bool isCollectingNames() const { return m_collectingNames; }
    /// The names collected, as ScriptNames keys.
    [[nodiscard]] const QSet<QString> &names() const { return m_names; }

    /// The right-click menu at `position` of the text view's viewport: the text view's own
    /// items, and above them, on a misspelt word, its suggestions, "Add to Dictionary" and
    /// "Ignore". Its parent is the text view; the caller deletes it when done with it.
    [[nodiscard]] QMenu *contextMenu(const QPoint &position);
    /// Leaves `word`, written so, unmarked in this editor from now on.
    void ignore(const QString &word);

signals:
    /// The lines in view were checked and their underlines set.
    void checked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void scheduleCheck(int delayMs);
    void scheduleNames();
    void collectNames();
    void forgetResults();
    [[nodiscard]] bool isAccepted(QStringView word) const;
    [[nodiscard]] const std::vector<WordSpan> &misspeltIn(const QTextBlock &block, LineType type);
    /// The first and the last line of the text the scroll area shows.
    [[nodiscard]] std::pair<QTextBlock, QTextBlock> linesInView() const;
    [[nodiscard]] std::optional<TextRange> misspeltWordAt(qsizetype position);

    FountainTextEditor *m_editor;
    const QObject *m_scrollViewport = nullptr;
    const QObject *m_pageViewport = nullptr;
    QTimer m_checkTimer;
    QTimer m_namesTimer;
    /// The misspelt words of each line text a check met, by line type and text.
    QHash<QString, std::vector<WordSpan>> m_results;
    QSet<QString> m_names;
    /// The text the names were last collected from.
    QString m_namesText;
    QSet<QString> m_ignored;
    /// Where the caret stood after the last keystroke: the word ending there is still being typed.
    int m_typedAt = -1;
    bool m_collectingNames = false;
    /// The text changed while the names were being collected: collect again when they come.
    bool m_namesStale = false;
};

} // namespace tolvex
