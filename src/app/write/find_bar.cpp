// Find bar widgets: the search row and the replace row below it.
#include "app/write/find_bar.h"

#include "app/kit/counted.h"
#include "app/kit/elided_label.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tolvex {

namespace {

constexpr int fieldWidth = 280;
// The fields give way down to this on a narrow pane, so the bar never widens the window.
constexpr int narrowestField = 140;
// The narrowest the bar asks its pane to be: the find field and its arrows.
constexpr int narrowestBar = 240;

QHBoxLayout *newRow(QWidget *parent)
{
    auto *row = new QHBoxLayout(parent);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    return row;
}

} // namespace

QList<QKeySequence> findCommandKeys(FindCommand command)
{
    switch (command) {
    case FindCommand::find:
        return {QKeySequence(Qt::CTRL | Qt::Key_F)};
    case FindCommand::findAndReplace:
        return {QKeySequence(Qt::CTRL | Qt::Key_H)};
    case FindCommand::findNext:
        return {QKeySequence(Qt::CTRL | Qt::Key_G), QKeySequence(Qt::Key_F3)};
    case FindCommand::findPrevious:
        return {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G), QKeySequence(Qt::SHIFT | Qt::Key_F3)};
    case FindCommand::useSelectionForFind:
        return {QKeySequence(Qt::CTRL | Qt::Key_E)};
    }
    return {};
}

std::optional<FindCommand> findCommandForKeys(QKeyCombination keys)
{
    // The keypad's modifier says where a key is, not what it means.
    const QKeyCombination pressed(keys.keyboardModifiers() & ~Qt::KeypadModifier, keys.key());
    for (FindCommand command : {FindCommand::find, FindCommand::findAndReplace, FindCommand::findNext,
                                FindCommand::findPrevious, FindCommand::useSelectionForFind}) {
        for (const QKeySequence &sequence : findCommandKeys(command)) {
            if (sequence[0] == pressed)
                return command;
        }
    }
    return std::nullopt;
}

FindBar::FindBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"findBar"_qs);
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);
    auto *rows = new QVBoxLayout(this);
    rows->setContentsMargins(12, 4, 12, 4);
    rows->setSpacing(4);

    auto *findRow = new QWidget(this);
    QHBoxLayout *row = newRow(findRow);
    m_field = new QLineEdit(findRow);
    m_field->setObjectName(u"findField"_qs);
    m_field->setPlaceholderText(tr("Find"));
    m_field->setClearButtonEnabled(true);
    m_field->setMinimumWidth(narrowestField);
    m_field->setMaximumWidth(fieldWidth);
    row->addWidget(m_field, 1);
    m_previous = new QToolButton(findRow);
    m_previous->setObjectName(u"findPrevious"_qs);
    m_previous->setText(u"\u2039"_qs);
    m_previous->setToolTip(tr("Previous match (Shift+Return)"));
    m_previous->setAutoRaise(true);
    row->addWidget(m_previous);
    m_next = new QToolButton(findRow);
    m_next->setObjectName(u"findNext"_qs);
    m_next->setText(u"\u203A"_qs);
    m_next->setToolTip(tr("Next match (Return)"));
    m_next->setAutoRaise(true);
    row->addWidget(m_next);
    m_findRow = findRow;
    m_options = new QWidget(findRow);
    QHBoxLayout *options = newRow(m_options);
    m_matchCase = new QCheckBox(tr("Match Case"), m_options);
    m_matchCase->setObjectName(u"findMatchCase"_qs);
    options->addWidget(m_matchCase);
    m_wholeWords = new QCheckBox(tr("Whole Words"), m_options);
    m_wholeWords->setObjectName(u"findWholeWords"_qs);
    // On from the start: renaming a character must not reach into longer names ("Bob" in "Bobby").
    m_wholeWords->setChecked(true);
    options->addWidget(m_wholeWords);
    m_options->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    row->addWidget(m_options);
    // A long report ("Replaced 24: 9 cues, …") ends in "…" where the row ends, whole in its tooltip.
    m_status = new ElidedLabel(QString(), findRow);
    m_status->setObjectName(u"findStatus"_qs);
    m_status->setForegroundRole(QPalette::PlaceholderText);
    m_status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(m_status, 1);
    auto *done = new QToolButton(findRow);
    done->setObjectName(u"findDone"_qs);
    done->setText(tr("Done"));
    done->setAutoRaise(true);
    row->addWidget(done);
    rows->addWidget(findRow);
    // Where the bar is too narrow for the boxes beside the field, they take this line instead
    // of being drawn over the field.
    m_optionsLine = new QWidget(this);
    QHBoxLayout *optionsLine = newRow(m_optionsLine);
    optionsLine->addStretch(1);
    m_optionsLine->hide();
    rows->addWidget(m_optionsLine);

    m_replaceRow = new QWidget(this);
    row = newRow(m_replaceRow);
    m_replaceField = new QLineEdit(m_replaceRow);
    m_replaceField->setObjectName(u"replaceField"_qs);
    m_replaceField->setPlaceholderText(tr("Replace"));
    m_replaceField->setClearButtonEnabled(true);
    m_replaceField->setMinimumWidth(narrowestField);
    m_replaceField->setMaximumWidth(fieldWidth);
    row->addWidget(m_replaceField, 1);
    m_replace = new QPushButton(tr("Replace"), m_replaceRow);
    m_replace->setObjectName(u"replaceButton"_qs);
    m_replace->setAutoDefault(false);
    row->addWidget(m_replace);
    m_replaceAll = new QPushButton(tr("Replace All"), m_replaceRow);
    m_replaceAll->setObjectName(u"replaceAllButton"_qs);
    m_replaceAll->setAutoDefault(false);
    row->addWidget(m_replaceAll);
    row->addStretch(1);
    rows->addWidget(m_replaceRow);
    // What a replace did besides the text (a character's records renamed with it) is a sentence
    // or two the writer must be able to read whole: a line of its own under the buttons, wrapped
    // where the bar is narrow, rather than cut off at the window's edge.
    m_replaceNote = new QLabel(this);
    m_replaceNote->setObjectName(u"replaceNote"_qs);
    m_replaceNote->setTextFormat(Qt::PlainText);
    m_replaceNote->setWordWrap(true);
    m_replaceNote->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_replaceNote->setForegroundRole(QPalette::PlaceholderText);
    m_replaceNote->hide();
    rows->addWidget(m_replaceNote);

    // Tab goes from the word to find to the word to put in its place, as a writer types them,
    // rather than onto the arrow buttons, where the letters typed next would be lost.
    QWidget *const tabOrder[] = {m_field, m_replaceField, m_replace, m_replaceAll, m_previous,
                                 m_next,  m_matchCase,    m_wholeWords, done};
    for (size_t i = 1; i < std::size(tabOrder); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    connect(m_next, &QToolButton::clicked, this, &FindBar::nextRequested);
    connect(m_previous, &QToolButton::clicked, this, &FindBar::previousRequested);
    connect(m_field, &QLineEdit::textEdited, this, &FindBar::queryEdited);
    connect(m_matchCase, &QCheckBox::toggled, this, &FindBar::queryEdited);
    connect(m_wholeWords, &QCheckBox::toggled, this, &FindBar::queryEdited);
    connect(m_replace, &QPushButton::clicked, this, &FindBar::replaceRequested);
    connect(m_replaceAll, &QPushButton::clicked, this, &FindBar::replaceAllRequested);
    connect(done, &QToolButton::clicked, this, [this] {
        hide();
        emit closed();
    });
    hide();
}

QString FindBar::query() const
{
    return m_field->text();
}

FindOptions FindBar::options() const
{
    return {m_matchCase->isChecked(), m_wholeWords->isChecked()};
}

QString FindBar::replacement() const
{
    return m_replaceField->text();
}

void FindBar::open()
{
    show();
    m_field->setFocus(Qt::ShortcutFocusReason);
    m_field->selectAll();
}

void FindBar::openForReplace()
{
    open();
    if (!m_replaceOffered || m_field->text().isEmpty())
        return;
    m_replaceField->setFocus(Qt::ShortcutFocusReason);
    m_replaceField->selectAll();
}

void FindBar::setReplaceOffered(bool offered)
{
    m_replaceOffered = offered;
    m_replaceRow->setVisible(offered);
}

void FindBar::showReplaceNotes(const QStringList &notes)
{
    m_replaceNote->setText(notes.join(u" \u00B7 "_qs));
    m_replaceNote->setVisible(!notes.isEmpty());
}

void FindBar::showCounting()
{
    showReplaceNotes({});
    m_status->setFullText(QString());
}

void FindBar::showPosition(int count, int current)
{
    if (m_field->text().isEmpty()) {
        m_status->setFullText(QString());
        return;
    }
    if (count == 0) {
        m_status->setFullText(tr("Not found"));
        return;
    }
    m_status->setFullText(current > 0 ? tr("%1 of %2").arg(current).arg(count)
                                  : counted(count, tr("match"), tr("matches")));
}

void FindBar::showReplaced(int count, const QStringList &places, const QStringList &notes)
{
    showReplaceNotes(notes);
    if (count == 0) {
        m_status->setFullText(tr("Not found"));
        return;
    }
    const QString replaced = tr("Replaced %1").arg(count);
    m_status->setFullText(places.isEmpty() ? replaced : replaced + u": "_qs + places.join(u", "_qs));
}

QSize FindBar::minimumSizeHint() const
{
    const QSize natural = QWidget::minimumSizeHint();
    return {std::min(natural.width(), narrowestBar), natural.height()};
}

void FindBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeOptions();
}

void FindBar::placeOptions()
{
    auto *findRow = static_cast<QHBoxLayout *>(m_findRow->layout());
    const QMargins margins = layout()->contentsMargins();
    // The find row's room for the boxes: what is left beside the field at its narrowest, the
    // arrows and Done; the count gives way first.
    const int spacing = findRow->spacing();
    const int needed = m_field->minimumWidth() + m_previous->sizeHint().width() + m_next->sizeHint().width()
                       + m_options->sizeHint().width() + m_findRow->findChild<QToolButton *>(u"findDone"_qs)->sizeHint().width()
                       + 5 * spacing;
    const bool fits = width() - margins.left() - margins.right() >= needed;
    const bool inRow = m_options->parentWidget() == m_findRow;
    if (fits == inRow)
        return;
    if (fits) {
        m_optionsLine->layout()->removeWidget(m_options);
        m_options->setParent(m_findRow);
        findRow->insertWidget(3, m_options);
        m_optionsLine->hide();
    } else {
        findRow->removeWidget(m_options);
        m_options->setParent(m_optionsLine);
        static_cast<QHBoxLayout *>(m_optionsLine->layout())->insertWidget(0, m_options);
        m_optionsLine->show();
    }
    m_options->show();
}

void FindBar::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        hide();
        emit closed();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (m_replaceField->hasFocus())
            emit replaceRequested();
        else if (event->modifiers() & Qt::ShiftModifier)
            emit previousRequested();
        else
            emit nextRequested();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace tolvex
