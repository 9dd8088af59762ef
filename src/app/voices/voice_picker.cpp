/*
 * Replaces a combo box's pop-up with a filter field above a list, which shows the combo's own
 * model through a filtering proxy. Each change of the typed text makes the proxy mark the source
 * rows to keep; the picker then moves the highlight, or shows a message in place of the list.
 * Focus stays in the field, and an event filter turns some of its key presses into highlight
 * moves, a choice or closing. The list is handled in proxy rows, which are mapped back to model
 * rows when a choice is made or the highlighted row is asked for.
 */
#include "app/voices/voice_picker.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace tolvex {

namespace {

/// Case- and accent-insensitive form: "Māori" and "MAORI" both read "maori".
QString folded(const QString &text)
{
    // Decomposing splits "ā" into "a" and a combining macron, and the loop then drops the mark.
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString plain;
    plain.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing)
            plain += c;
    }
    return plain.toCaseFolded();
}

bool isHeading(const QModelIndex &index)
{
    // The proxy passes the source's flags through, so this works on indexes of either model.
    return !(index.flags() & Qt::ItemIsSelectable);
}

/// Headings are drawn in the text colour, not greyed out as the disabled rows they are.
class HeadingDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (!isHeading(index))
            return;
        // A style paints a disabled row greyed, hence the enabled state; dropping selection and
        // hover keeps a heading from looking like something to choose.
        option->state |= QStyle::State_Enabled;
        option->state &= ~(QStyle::State_Selected | QStyle::State_MouseOver);
        option->font.setBold(true);
        option->palette.setColor(QPalette::Text, option->palette.color(QPalette::Active, QPalette::WindowText));
    }
};

/// The pop-up's own window: the platform draws no edge around it, and a dark list on a dark
/// sheet would otherwise have none.
class PopupFrame : public QFrame
{
public:
    using QFrame::QFrame;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Window));
        QColor edge = palette().color(QPalette::WindowText);
        edge.setAlphaF(0.35);
        painter.setPen(edge);
        // A one-pixel outline reaches one pixel past the rectangle's right and bottom, so the
        // rectangle is shrunk to keep those edges inside the widget.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

} // namespace

/// Keeps the rows whose voice text and section heading hold every typed word at the start of a
/// word of theirs, and the headings
/// of the sections that keep any. The folded texts are made once per model, so a keystroke
/// costs one substring scan per row.
class VoiceFilterModel : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void setSourceModel(QAbstractItemModel *model) override
    {
        // Has to come before the base call, after which sourceModel() is already the new model and
        // the old one could not be disconnected.
        if (sourceModel())
            disconnect(sourceModel(), nullptr, this, nullptr);
        QSortFilterProxyModel::setSourceModel(model);
        // Empty keys no longer match the row count, which is how setNeedle() knows to fold the
        // texts again; nothing is rebuilt until then.
        const auto stale = [this] { m_keys.clear(); };
        connect(model, &QAbstractItemModel::rowsInserted, this, stale);
        connect(model, &QAbstractItemModel::rowsRemoved, this, stale);
        connect(model, &QAbstractItemModel::dataChanged, this, stale);
        connect(model, &QAbstractItemModel::modelReset, this, stale);
    }

    void setNeedle(const QString &text)
    {
        m_words = folded(text).split(u' ', Qt::SkipEmptyParts);
        const QAbstractItemModel *model = sourceModel();
        const int rows = model ? model->rowCount() : 0;
        if (int(m_keys.size()) != rows)
            makeKeys();
        // Without typed words every row starts, and stays, accepted.
        m_accepted.assign(size_t(rows), m_words.isEmpty());
        if (!m_words.isEmpty()) {
            // The latest heading passed, or -1 for rows ahead of the first one. With "English",
            // "Brian, male" and "Emma, female" as rows 0 to 2, typing "male" accepts row 1, which
            // also brings back row 0; row 2 stays out.
            int heading = -1;
            for (int row = 0; row < rows; ++row) {
                if (m_keys[size_t(row)].isNull()) {
                    heading = row;
                    continue;
                }
                if (!matches(m_keys[size_t(row)]))
                    continue;
                m_accepted[size_t(row)] = true;
                if (heading >= 0)
                    m_accepted[size_t(heading)] = true;
            }
        }
        // This makes the base class ask filterAcceptsRow() again, so the flags must be complete by
        // now.
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex &parent) const override
    {
        // Rows the flags do not cover are kept, as before the first setNeedle() or after rows were
        // added.
        if (parent.isValid() || row >= int(m_accepted.size()))
            return true;
        return m_accepted[size_t(row)];
    }

private:
    /// A heading's key is null; a row's holds its own text and its section's heading.
    void makeKeys()
    {
        const QAbstractItemModel *model = sourceModel();
        const int rows = model->rowCount();
        m_keys.assign(size_t(rows), QString());
        QString section;
        for (int row = 0; row < rows; ++row) {
            const QModelIndex index = model->index(row, 0);
            const QString text = folded(index.data(Qt::DisplayRole).toString());
            if (isHeading(index)) {
                section = text;
                continue;
            }
            // The line break is no letter or number, so the heading's first word also counts as
            // the start of a word. "Brian, male" under "English" becomes "brian, male\nenglish",
            // which "bri eng" finds.
            m_keys[size_t(row)] = text + u'\n' + section;
        }
    }

    /// Every typed word starts a word of the key: "male" finds "Brian, male" but not "female".
    [[nodiscard]] bool matches(const QString &key) const
    {
        return std::all_of(m_words.cbegin(), m_words.cend(), [&](const QString &word) { return startsAWord(key, word); });
    }

    [[nodiscard]] static bool startsAWord(const QString &key, const QString &word)
    {
        // A hit inside a word does not end the search: in "female, male" the hit for "male" at 2
        // follows an "e" and fails, and the one at 8 follows a space and counts.
        for (qsizetype at = key.indexOf(word); at >= 0; at = key.indexOf(word, at + 1)) {
            if (at == 0 || !key.at(at - 1).isLetterOrNumber())
                return true;
        }
        return false;
    }

    QStringList m_words;
    // Both vectors are indexed by source row. The keys last from one keystroke to the next, while
    // the flags are made anew for each.
    std::vector<QString> m_keys;
    std::vector<bool> m_accepted;
};

VoicePicker::VoicePicker(QWidget *parent) : QComboBox(parent) {}

VoicePicker::~VoicePicker() = default;

void VoicePicker::buildPopup()
{
    m_popup = new PopupFrame(this, Qt::Popup);
    m_popup->setObjectName(QStringLiteral("voicePickerPopup"));
    // A click on the picker while the list is open only closes it.
    m_popup->setAttribute(Qt::WA_NoMouseReplay);
    auto *column = new QVBoxLayout(m_popup);
    column->setContentsMargins(6, 6, 6, 6);
    column->setSpacing(6);
    m_filter = new QLineEdit(m_popup);
    m_filter->setPlaceholderText(tr("Filter by voice or language"));
    m_filter->setClearButtonEnabled(true);
    m_filter->setAccessibleName(tr("Filter voices"));
    // Lets eventFilter() see the field's key presses before the field does.
    m_filter->installEventFilter(this);
    column->addWidget(m_filter);

    m_proxy = new VoiceFilterModel(this);
    m_proxy->setSourceModel(model());
    m_list = new QListView(m_popup);
    m_list->setModel(m_proxy);
    m_list->setItemDelegate(new HeadingDelegate(m_list));
    // The view may measure one row and take its size for all, which matters with hundreds of rows.
    m_list->setUniformItemSizes(true);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // A click in the list must not take the focus from the filter field, where the keys are
    // handled.
    m_list->setFocusPolicy(Qt::NoFocus);
    // Without tracking, entered() would come only while a button is held, and the highlight would
    // not follow the pointer.
    m_list->setMouseTracking(true);
    m_list->setTextElideMode(Qt::ElideMiddle);
    column->addWidget(m_list, 1);

    m_noMatch = new QLabel(m_popup);
    m_noMatch->setObjectName(QStringLiteral("noVoiceMatches"));
    m_noMatch->setAlignment(Qt::AlignCenter);
    m_noMatch->setWordWrap(true);
    m_noMatch->setTextFormat(Qt::PlainText);
    m_noMatch->setForegroundRole(QPalette::PlaceholderText);
    m_noMatch->hide();
    column->addWidget(m_noMatch, 1);

    connect(m_filter, &QLineEdit::textChanged, this, &VoicePicker::applyFilter);
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) { choose(index.row()); });
    connect(m_list, &QListView::entered, this, [this](const QModelIndex &index) {
        if (isChoosable(index.row()))
            highlight(index.row());
    });
}

void VoicePicker::showPopup()
{
    if (!m_popup)
        buildPopup();
    // The combo may have been given another model since the pop-up was built or last shown.
    if (model() != m_proxy->sourceModel())
        m_proxy->setSourceModel(model());
    m_filter->clear();
    // Clearing a field that is already empty sends no textChanged, so the filter is applied here
    // in any case; this also resets the highlight to the current choice.
    applyFilter(QString());
    // Placed after filtering, because the row height is measured on the proxy's first row.
    placePopup();
    m_popup->show();
    m_filter->setFocus(Qt::PopupFocusReason);
    // Centred only now that the list has its place and size on the screen.
    if (const QModelIndex current = m_list->currentIndex(); current.isValid())
        m_list->scrollTo(current, QAbstractItemView::PositionAtCenter);
}

void VoicePicker::hidePopup()
{
    if (m_popup)
        m_popup->hide();
}

bool VoicePicker::isPopupVisible() const
{
    return m_popup && m_popup->isVisible();
}

int VoicePicker::highlightedRow() const
{
    if (!m_list)
        return -1;
    const QModelIndex current = m_list->currentIndex();
    if (!current.isValid() || !isChoosable(current.row()))
        return -1;
    return m_proxy->mapToSource(current).row();
}

void VoicePicker::placePopup()
{
    const QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    const int width = std::min(std::max(this->width(), 380), screen.width());
    // sizeHintForRow() gives -1 when there are no rows, and the font's height then takes over.
    const int rowHeight = std::max(m_list->sizeHintForRow(0), fontMetrics().height() + 4);
    // Room for the field, 16 rows and 18 pixels for the two margins and the spacing set in
    // buildPopup(). A field of 30 and rows of 20 want 30 + 18 + 320 = 368.
    const int wanted = m_filter->sizeHint().height() + 18 + rowHeight * 16;
    QPoint below = mapToGlobal(QPoint(0, height()));
    const int roomBelow = screen.bottom() - below.y();
    const int roomAbove = mapToGlobal(QPoint(0, 0)).y() - screen.top();
    // The larger side limits the height. Wanting 368 with 300 below and 500 above, the pop-up
    // keeps 368 and opens upwards; with 200 below and 100 above it shrinks to 200 and stays below.
    int popupHeight = std::min(wanted, std::max(roomBelow, roomAbove));
    // At least 160, or all that is wanted if that is less, even when neither side has the room;
    // the clamps below then shift the pop-up over the picker.
    popupHeight = std::max(popupHeight, std::min(wanted, 160));
    QPoint origin = below;
    if (roomBelow < popupHeight && roomAbove > roomBelow)
        origin = mapToGlobal(QPoint(0, -popupHeight));
    // right() is the last pixel inside the screen, hence the + 1. std::clamp needs its upper bound
    // not to be under the lower one, which the inner max ensures.
    origin.setX(std::clamp(origin.x(), screen.left(), std::max(screen.left(), screen.right() - width + 1)));
    origin.setY(std::clamp(origin.y(), screen.top(), std::max(screen.top(), screen.bottom() - popupHeight + 1)));
    m_popup->setGeometry(QRect(origin, QSize(width, popupHeight)));
}

void VoicePicker::applyFilter(const QString &text)
{
    m_proxy->setNeedle(text);
    const bool empty = m_proxy->rowCount() == 0;
    m_list->setVisible(!empty);
    m_noMatch->setVisible(empty);
    if (empty) {
        const QString none = m_emptyText.isEmpty() ? tr("No voices are installed.") : m_emptyText;
        // count() is the combo's own number of rows, so it tells a picker with nothing to offer
        // from a filter that matched nothing.
        m_noMatch->setText(count() == 0 ? none
                                        : tr("No voices match \u201c%1\u201d.").arg(text.trimmed()));
        m_list->setCurrentIndex({});
        return;
    }
    // The current choice stays highlighted while it matches; otherwise the first match is.
    const QModelIndex current = m_proxy->mapFromSource(model()->index(currentIndex(), 0));
    if (current.isValid() && isChoosable(current.row())) {
        highlight(current.row());
        return;
    }
    // With no highlight, step(1) starts from -1, lands on row 0 and passes its heading to reach
    // the first match.
    m_list->setCurrentIndex({});
    step(1);
}

bool VoicePicker::isChoosable(int proxyRow) const
{
    if (proxyRow < 0 || proxyRow >= m_proxy->rowCount())
        return false;
    return !isHeading(m_proxy->index(proxyRow, 0));
}

void VoicePicker::highlight(int proxyRow)
{
    const QModelIndex index = m_proxy->index(proxyRow, 0);
    m_list->setCurrentIndex(index);
    m_list->scrollTo(index);
}

void VoicePicker::step(int delta)
{
    const int rows = m_proxy->rowCount();
    if (rows == 0)
        return;
    // With no highlight, moving down starts before the first row and moving up starts after the
    // last.
    const int from = m_list->currentIndex().isValid() ? m_list->currentIndex().row() : (delta > 0 ? -1 : rows);
    const int direction = delta > 0 ? 1 : -1;
    int row = std::clamp(from + delta, 0, rows - 1);
    // Headings are passed over; past the end the highlight stays where it was.
    while (row >= 0 && row < rows && !isChoosable(row))
        row += direction;
    // The search ran off the list, so it turns back from the same landing row. With a heading at 0
    // and voices at 1 and 2, Up from 1 lands on 0, runs to -1, then turns and ends on 1 again.
    if (row < 0 || row >= rows) {
        row = std::clamp(from + delta, 0, rows - 1);
        while (row >= 0 && row < rows && !isChoosable(row))
            row -= direction;
    }
    if (isChoosable(row))
        highlight(row);
}

void VoicePicker::choose(int proxyRow)
{
    if (!isChoosable(proxyRow))
        return;
    // Listeners know only the model's rows, so the proxy row is translated before anything is set
    // or sent.
    const int row = m_proxy->mapToSource(m_proxy->index(proxyRow, 0)).row();
    hidePopup();
    // Set before the signals, so that a slot reading currentIndex() sees the new choice. The
    // signals are sent even when the same row is chosen again.
    setCurrentIndex(row);
    emit activated(row);
    emit textActivated(itemText(row));
}

bool VoicePicker::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_filter || event->type() != QEvent::KeyPress)
        return QComboBox::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // One row less than fits, so a row stays in sight across a page: 320 pixels of 20-pixel rows
    // give 15. The two max calls rule out a zero or negative divisor and a page of no rows.
    const int page = std::max(1, m_list->viewport()->height() / std::max(1, m_list->sizeHintForRow(0)) - 1);
    switch (key->key()) {
    case Qt::Key_Down:
        step(1);
        return true;
    case Qt::Key_Up:
        step(-1);
        return true;
    case Qt::Key_PageDown:
        step(page);
        return true;
    case Qt::Key_PageUp:
        step(-page);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_list->currentIndex().isValid())
            choose(m_list->currentIndex().row());
        // Return is consumed even with nothing highlighted, and the list then stays open.
        return true;
    case Qt::Key_Escape:
        // The first Escape clears what was typed; the next one closes the list.
        if (!m_filter->text().isEmpty())
            m_filter->clear();
        else
            hidePopup();
        return true;
    default:
        // The remaining keys go on to the field, where they edit the text.
        return QComboBox::eventFilter(watched, event);
    }
}

void VoicePicker::keyPressEvent(QKeyEvent *event)
{
    // Typing on the closed picker starts a filter with what was typed.
    const QString text = event->text();
    // A space and key combinations with Ctrl, Alt or Meta keep what they do in a plain combo box.
    const bool printable = !text.isEmpty() && text.at(0).isPrint() && !text.at(0).isSpace()
                           && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (!printable) {
        QComboBox::keyPressEvent(event);
        return;
    }
    showPopup();
    // showPopup() creates the field on first use and clears it each time, so the text can be set
    // only afterwards.
    m_filter->setText(text);
}

} // namespace tolvex
