/*
 * Turns page count, runtime and scene count into a one-line summary and draws it in a toolbar pill
 * that can open a popover on the script checks. Data comes in through setValues, which builds a
 * full and a compact line, keeps the report and scene count, and shows or hides the status button.
 * From then on a hidden button stands for "no report": the mouse handlers and the painting test
 * it, not the report. Clicks on the pill and on the button meet in setShowingStatus, which builds
 * a fresh popover from the kept report at each opening.
 */
#include "app/window/vitals_cluster.h"

#include "app/kit/app_theme.h"
#include "app/kit/form_kit.h"
#include "app/kit/symbol_icon.h"
#include "app/workspace/derived_data.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tolvex {

namespace Vitals {

QString text(int pageCount, const QString &runtime, int sceneCount)
{
    QStringList parts{QStringLiteral("~%1p").arg(pageCount)};
    // Only spaces and tabs are trimmed: the runtime text is shown as it was made otherwise.
    qsizetype first = 0;
    qsizetype last = runtime.size();
    // The bounds close in from both ends without copying: two spaces, "1h 35m" and a tab end with
    // first 2 and last 8, so mid(2, 6) is taken.
    while (first < last && (runtime[first] == u' ' || runtime[first] == u'\t'))
        ++first;
    while (last > first && (runtime[last - 1] == u' ' || runtime[last - 1] == u'\t'))
        --last;
    // A blank runtime leaves first equal to last and adds no part, so no doubled separator
    // appears. setValues relies on this for the compact line.
    if (last > first)
        parts << runtime.mid(first, last - first);
    parts << QStringLiteral("%1 sc").arg(sceneCount);
    return parts.join(QStringLiteral(" \u00B7 "));
}

int pageCount(const DerivedData &derived)
{
    const int pages = int(derived.paginatedPages().size());
    if (pages == 0)
        return 0;
    // The title page is taken as exactly one page: 99 pages give 98 with a title page and 99
    // without.
    return std::max(0, derived.parsed().titlePage.isEmpty() ? pages : pages - 1);
}

// An advisory check that is not ok is not counted, so statusHelp can speak of a pass while the
// default popover still lists that check with a bullet.
int failingChecks(const ScriptCI::BuildReport &report)
{
    return int(std::count_if(report.checks.begin(), report.checks.end(),
                             [](const ScriptCI::Check &check) { return !check.ok && !check.advisory; }));
}

QString statusHelp(const ScriptCI::BuildReport &report)
{
    const int failing = failingChecks(report);
    if (failing == 0)
        return QStringLiteral("Script checks pass \u2014 click for status & what changed");
    return QStringLiteral("%1 check(s) need attention").arg(failing);
}

} // namespace Vitals

ScriptVitalsCluster::ScriptVitalsCluster(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("scriptVitalsCluster"));
    setToolTip(QStringLiteral("Script vitals \u2014 pages, runtime, scenes"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(9, 3, 9, 3);
    row->setSpacing(7);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("vitalsText"));
    m_text->setFont(styledFont(FontStyle::caption, QFont::Normal, m_text->font()));
    m_text->setForegroundRole(QPalette::PlaceholderText);
    row->addWidget(m_text);
    m_status = new QToolButton(this);
    m_status->setObjectName(QStringLiteral("scriptStatus"));
    m_status->setAutoRaise(true);
    m_status->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Hidden explicitly, because isHidden() is what the handlers test: unlike isVisible(), it does
    // not change when only a parent is out of sight.
    m_status->hide();
    row->addWidget(m_status);
    connect(m_status, &QToolButton::clicked, this, [this] { setShowingStatus(!isShowingStatus()); });
    // No figures until the script has been counted (a window does so just after its first
    // paint): "0 pages" would be read as a fact about the script.
}

void ScriptVitalsCluster::setValues(int pageCount, const QString &runtime, int sceneCount,
                                    const std::optional<ScriptCI::BuildReport> &report)
{
    // Both lines are made before showText picks one, so a later setCompact needs no figures. An
    // empty runtime gives the compact form, such as "~98p · 42 sc".
    m_fullText = Vitals::text(pageCount, runtime, sceneCount);
    m_compactText = Vitals::text(pageCount, QString(), sceneCount);
    showText();
    // Kept because the popover is built later, on a click. Nothing here refreshes a popover that
    // is already open.
    m_report = report;
    m_sceneCount = sceneCount;
    if (!report) {
        unsetCursor();
        m_status->hide();
        // Without a report an open popover would go on describing checks that no longer stand.
        setShowingStatus(false);
        return;
    }
    const bool passing = report->passed();
    m_status->setIcon(symbolIcon(passing ? Symbol::ok : Symbol::warning,
                                 passing ? ThemeColors::statusGreen() : ThemeColors::statusOrange()));
    m_status->setProperty("symbol", symbolName(passing ? Symbol::ok : Symbol::warning));
    m_status->setAccessibleName(passing ? QStringLiteral("Script checks pass") : QStringLiteral("Checks need attention"));
    m_status->setToolTip(Vitals::statusHelp(*report));
    m_status->show();
    setCursor(Qt::PointingHandCursor);
}

QString ScriptVitalsCluster::text() const
{
    return m_text->text();
}

void ScriptVitalsCluster::setCompact(bool compact)
{
    if (compact == m_compact)
        return;
    m_compact = compact;
    showText();
}

void ScriptVitalsCluster::showText()
{
    const QString shown = m_compact ? m_compactText : m_fullText;
    if (m_text->text() != shown)
        m_text->setText(shown);
    // The label has a tip only where the runtime was really dropped. With an empty one, Qt passes
    // the tooltip request on to the cluster, whose general tip shows instead.
    m_text->setToolTip(m_compact && shown != m_fullText ? m_fullText : QString());
}

// Works out the width for either form without switching to it, by exchanging the shown text's
// width for the other's: a hint of 200 with 120 of text now and 70 when compact gives 150.
int ScriptVitalsCluster::minimumWidth(bool compact) const
{
    const QFontMetrics metrics = m_text->fontMetrics();
    const int now = metrics.horizontalAdvance(m_text->text());
    const int then = metrics.horizontalAdvance(compact ? m_compactText : m_fullText);
    return minimumSizeHint().width() + then - now;
}

QWidget *ScriptVitalsCluster::popover() const
{
    return m_popover;
}

// Read from the widget and not from a flag, since a Qt::Popup also closes by itself on a press
// outside it. The visibility test matters too: WA_DeleteOnClose deletes later, so the pointer can
// outlive the closing for a moment.
bool ScriptVitalsCluster::isShowingStatus() const
{
    return m_popover && m_popover->isVisible();
}

void ScriptVitalsCluster::setShowingStatus(bool showing)
{
    if (showing == isShowingStatus())
        return;
    if (!showing) {
        // Reached only when isShowingStatus() was true, so m_popover is set here.
        m_popover->close();
        return;
    }
    // Both ways of building the content dereference m_report.
    if (!m_report)
        return;
    auto *frame = new QFrame(this, Qt::Popup);
    frame->setObjectName(QStringLiteral("scriptStatusPopover"));
    frame->setAttribute(Qt::WA_DeleteOnClose);
    // The click on the status button that closes the popover must not open it again.
    frame->setAttribute(Qt::WA_NoMouseReplay);
    frame->setFrameShape(QFrame::StyledPanel);
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    std::function<void()> viewChanges;
    // The callback stays empty without a handler, so a factory can tell that there is nothing to
    // offer. It goes through viewChanges() so that the popover closes first.
    if (m_viewChanges)
        viewChanges = [this] { this->viewChanges(); };
    // The content may come without a parent; adding it to the layout makes the frame its owner,
    // and it goes when the frame does.
    column->addWidget(m_factory ? m_factory(*m_report, m_sceneCount, viewChanges) : defaultPopoverContent());
    m_popover = frame;
    frame->adjustSize();
    // Below the button, its arrow side on the button's bottom edge.
    const QPoint anchor = m_status->mapToGlobal(QPoint(m_status->width() / 2, m_status->height()));
    // Centred under the button, which needs the size adjustSize() has just set: a button middle at
    // 500 and a frame 300 wide put the left edge at 350.
    frame->move(anchor.x() - frame->width() / 2, anchor.y() + 2);
    frame->show();
}

QWidget *ScriptVitalsCluster::defaultPopoverContent()
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(6);
    auto *title = new QLabel(QStringLiteral("Script status"), content);
    QFont bold = title->font();
    bold.setWeight(QFont::DemiBold);
    title->setFont(bold);
    column->addWidget(title);
    for (const ScriptCI::Check &check : m_report->checks) {
        // Three marks from two flags: ok gives a tick, not ok but advisory a bullet, and anything
        // else a warning sign in orange.
        const bool fine = check.ok || check.advisory;
        auto *line = new QLabel(content);
        line->setTextFormat(Qt::PlainText);
        line->setWordWrap(true);
        line->setText((check.ok ? QStringLiteral("\u2714 ") : fine ? QStringLiteral("\u2022 ") : QStringLiteral("\u26A0 "))
                      + check.name + (check.detail.isEmpty() ? QString() : QStringLiteral(": ") + check.detail));
        if (!fine) {
            QPalette palette = line->palette();
            palette.setColor(QPalette::WindowText, ThemeColors::statusOrange());
            line->setPalette(palette);
        }
        column->addWidget(line);
    }
    if (m_viewChanges) {
        auto *changes = new QPushButton(QStringLiteral("View changes since you opened"), content);
        changes->setObjectName(QStringLiteral("viewChanges"));
        connect(changes, &QPushButton::clicked, this, &ScriptVitalsCluster::viewChanges);
        column->addWidget(changes);
    }
    content->setMaximumWidth(420);
    return content;
}

void ScriptVitalsCluster::viewChanges()
{
    setShowingStatus(false);
    // The popover is gone before the sheet comes up: two presentations never overlap.
    QTimer::singleShot(0, this, [this] {
        if (m_viewChanges)
            m_viewChanges();
    });
}

void ScriptVitalsCluster::mousePressEvent(QMouseEvent *event)
{
    // Accepting the press keeps it from the parent. Without a status button the pill has nothing
    // to open and leaves the event to QWidget.
    if (event->button() != Qt::LeftButton || m_status->isHidden()) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
}

void ScriptVitalsCluster::mouseReleaseEvent(QMouseEvent *event)
{
    // Letting go outside the pill calls the click off, as with a button.
    if (event->button() != Qt::LeftButton || m_status->isHidden() || !rect().contains(event->position().toPoint())) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    setShowingStatus(!isShowingStatus());
}

void ScriptVitalsCluster::paintEvent(QPaintEvent *)
{
    if (m_text->text().isEmpty() && m_status->isHidden())
        return;   // nothing counted yet: no empty capsule either
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side, the one-pixel border falls inside the widget and is not cut at
    // its edge. A radius of half the height makes the ends round.
    const QRectF capsule = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    // The quaternary shade: the text colour at a tenth, the fill at 40 % of that.
    QColor fill = palette().color(QPalette::WindowText);
    fill.setAlphaF(0.1f * 0.4f);
    painter.fillPath(shape, fill);
    QColor border = palette().color(QPalette::WindowText);
    border.setAlphaF(0.1f);
    painter.strokePath(shape, QPen(border, 1));
}

} // namespace tolvex
