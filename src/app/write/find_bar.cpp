// Find bar widgets and the plain case-insensitive search over the script.
#include "app/write/find_bar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace tolvex {

FindBar::FindBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"findBar"_qs);
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 4, 12, 4);
    row->setSpacing(6);
    m_field = new QLineEdit(this);
    m_field->setObjectName(u"findField"_qs);
    m_field->setPlaceholderText(tr("Find"));
    m_field->setClearButtonEnabled(true);
    m_field->setMaximumWidth(280);
    row->addWidget(m_field);
    m_previous = new QToolButton(this);
    m_previous->setObjectName(u"findPrevious"_qs);
    m_previous->setText(u"\u2039"_qs);
    m_previous->setToolTip(tr("Previous match (Shift+Return)"));
    m_previous->setAutoRaise(true);
    row->addWidget(m_previous);
    m_next = new QToolButton(this);
    m_next->setObjectName(u"findNext"_qs);
    m_next->setText(u"\u203A"_qs);
    m_next->setToolTip(tr("Next match (Return)"));
    m_next->setAutoRaise(true);
    row->addWidget(m_next);
    m_status = new QLabel(this);
    m_status->setObjectName(u"findStatus"_qs);
    m_status->setForegroundRole(QPalette::PlaceholderText);
    row->addWidget(m_status);
    row->addStretch(1);
    auto *done = new QToolButton(this);
    done->setObjectName(u"findDone"_qs);
    done->setText(tr("Done"));
    done->setAutoRaise(true);
    row->addWidget(done);

    connect(m_next, &QToolButton::clicked, this, &FindBar::nextRequested);
    connect(m_previous, &QToolButton::clicked, this, &FindBar::previousRequested);
    connect(m_field, &QLineEdit::textEdited, this, &FindBar::queryEdited);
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

void FindBar::open()
{
    show();
    m_field->setFocus(Qt::ShortcutFocusReason);
    m_field->selectAll();
}

void FindBar::showPosition(int count, int current)
{
    if (m_field->text().isEmpty()) {
        m_status->clear();
        return;
    }
    if (count == 0) {
        m_status->setText(tr("Not found"));
        return;
    }
    m_status->setText(current > 0 ? tr("%1 of %2").arg(current).arg(count)
                                  : (count == 1 ? tr("1 match") : tr("%1 matches").arg(count)));
}

void FindBar::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        hide();
        emit closed();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (event->modifiers() & Qt::ShiftModifier)
            emit previousRequested();
        else
            emit nextRequested();
        return;
    }
    QWidget::keyPressEvent(event);
}

std::optional<TextRange> FindBar::nextMatch(const QString &text, const QString &query, qsizetype from)
{
    if (query.isEmpty())
        return std::nullopt;
    qsizetype found = text.indexOf(query, std::clamp<qsizetype>(from, 0, text.size()), Qt::CaseInsensitive);
    if (found < 0)
        found = text.indexOf(query, 0, Qt::CaseInsensitive);
    if (found < 0)
        return std::nullopt;
    return TextRange{found, query.size()};
}

std::optional<TextRange> FindBar::previousMatch(const QString &text, const QString &query, qsizetype before)
{
    if (query.isEmpty() || text.size() < query.size())
        return std::nullopt;
    const qsizetype last = std::clamp<qsizetype>(before - query.size(), -1, text.size() - query.size());
    qsizetype found = last < 0 ? -1 : text.lastIndexOf(query, last, Qt::CaseInsensitive);
    if (found < 0)
        found = text.lastIndexOf(query, text.size() - query.size(), Qt::CaseInsensitive);
    if (found < 0)
        return std::nullopt;
    return TextRange{found, query.size()};
}

std::pair<int, int> FindBar::matchPosition(const QString &text, const QString &query, qsizetype location)
{
    if (query.isEmpty())
        return {0, 0};
    int count = 0;
    int current = 0;
    for (qsizetype found = text.indexOf(query, 0, Qt::CaseInsensitive); found >= 0;
         found = text.indexOf(query, found + query.size(), Qt::CaseInsensitive)) {
        ++count;
        if (found == location)
            current = count;
    }
    return {count, current};
}

} // namespace tolvex
