// The editor's find bar: a search field with previous and next, the count of matches and where
// the shown one stands among them.
#pragma once

#include "app/write/inline_markup.h"

#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QToolButton;

namespace tolvex {

class FindBar : public QWidget
{
    Q_OBJECT

public:
    explicit FindBar(QWidget *parent = nullptr);

    /// The next match of `query` in `text` from `from` on, wrapping around to the start; letter
    /// case is ignored. None for an empty query or no match.
    [[nodiscard]] static std::optional<TextRange> nextMatch(const QString &text, const QString &query, qsizetype from);
    /// The last match that ends at or before `before`, wrapping around to the end.
    [[nodiscard]] static std::optional<TextRange> previousMatch(const QString &text, const QString &query,
                                                                qsizetype before);
    /// How many matches there are and which of them starts at `location` (1-based; 0 when none).
    [[nodiscard]] static std::pair<int, int> matchPosition(const QString &text, const QString &query,
                                                           qsizetype location);

    [[nodiscard]] QLineEdit *field() const { return m_field; }
    [[nodiscard]] QString query() const;
    [[nodiscard]] QLabel *status() const { return m_status; }
    [[nodiscard]] QToolButton *nextButton() const { return m_next; }
    [[nodiscard]] QToolButton *previousButton() const { return m_previous; }

    /// Shows the bar with the field focused and its text selected.
    void open();
    /// "2 of 7", "Not found", or nothing while the field is empty.
    void showPosition(int count, int current);

signals:
    void nextRequested();
    void previousRequested();
    /// The query changed while typing: the first match from the caret is wanted.
    void queryEdited();
    void closed();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLineEdit *m_field = nullptr;
    QLabel *m_status = nullptr;
    QToolButton *m_previous = nullptr;
    QToolButton *m_next = nullptr;
};

} // namespace tolvex
