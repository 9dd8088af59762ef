// A labelled group of removable text chips with a field to type new ones in.
#pragma once

#include <QColor>
#include <QLineEdit>
#include <QStringList>
#include <QWidget>

class QLabel;
class QToolButton;

namespace tolvex {

class FlowLayout;

/// The group never edits its own list: each removal, accepted entry or item put back emits the
/// whole new list and the owner decides what the write means, then hands the group its items
/// again. Chips are told apart by position, so duplicates are separate chips. What the writer
/// changed against the script shows: an added item is marked so, and an item taken out stays in
/// sight, struck through, with a button that puts it back.
class ChipGroupView : public QWidget
{
    Q_OBJECT

public:
    ChipGroupView(const QString &label, const QColor &color, const QStringList &items, QWidget *parent = nullptr);

    [[nodiscard]] const QStringList &items() const { return m_items; }
    void setItems(const QStringList &items);
    /// The items the writer added to the script's list and those they took out of it.
    void setChanges(const QStringList &added, const QStringList &takenOut);

    [[nodiscard]] bool isAdding() const { return m_isAdding; }
    /// "Add " + the label in lower case + "...".
    [[nodiscard]] QString addPlaceholder() const;

    /// Appends the draft trimmed of spaces and tabs (duplicates allowed) unless nothing is left,
    /// then clears and closes the field either way.
    void commitDraft();
    /// Clears and closes the field without writing.
    void cancelDraft();
    void startAdding();
    void removeChip(int position);

    [[nodiscard]] QLineEdit *addField() const { return m_addField; }
    [[nodiscard]] QToolButton *addButton() const { return m_addButton; }
    /// The remove buttons, one per chip, in order.
    [[nodiscard]] QList<QToolButton *> removeButtons() const;
    /// Per chip in order, whether it carries the mark of an item the writer added.
    [[nodiscard]] QList<bool> addedMarks() const;
    /// The items taken out that are shown struck through, in order, and their put-back buttons.
    [[nodiscard]] QStringList takenOutItems() const;
    [[nodiscard]] QList<QToolButton *> putBackButtons() const;

signals:
    void itemsEdited(const QStringList &items);

private:
    void rebuildChips();
    void showAddState();

    QString m_label;
    QColor m_color;
    QStringList m_items;
    QStringList m_added;
    QStringList m_takenOut;
    bool m_isAdding = false;
    FlowLayout *m_flow = nullptr;
    QList<QWidget *> m_chips;
    QList<QWidget *> m_takenOutChips;
    QToolButton *m_addButton = nullptr;
    QLineEdit *m_addField = nullptr;
};

/// The add field: Escape is the cancel command; leaving the field otherwise keeps its text.
class ChipAddField : public QLineEdit
{
    Q_OBJECT

public:
    using QLineEdit::QLineEdit;

signals:
    void cancelled();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace tolvex
