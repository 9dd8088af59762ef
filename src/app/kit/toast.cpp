/*
 * Paints a rounded notice along the bottom of its parent, cuts its message to one line and runs a
 * callback from its button. The constructor puts an event filter on the parent, so the notice
 * follows the parent's resizes until it starts to leave. restingGeometry() is the one source of
 * the resting place: slideIn() ends there, and the filter returns there. slideOut() is final,
 * since m_leaving is not set back and the widget deletes itself when the animation ends.
 */
#include "app/kit/toast.h"

#include "app/kit/form_kit.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QPushButton>

namespace tolvex {

namespace {
// The gap between the widget's edge and the painted plate. The layout adds its own margins to it,
// so the contents start 10 + 12 = 22 in from the left, 12 inside the plate.
constexpr int outerPadding = 10;
constexpr int slideMilliseconds = 200;
} // namespace

UndoToast::UndoToast(const QString &message, std::function<void()> undo, QWidget *parent)
    : QWidget(parent)
    , m_message(message)
    , m_undo(std::move(undo))
{
    setObjectName(QStringLiteral("undoToast"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(outerPadding + 12, outerPadding + 8, outerPadding + 12, outerPadding + 8);
    row->setSpacing(8);
    m_label = new QLabel(this);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setFont(styledFont(FontStyle::caption, QFont::Normal, m_label->font()));
    // Ignored width: the label takes what is left beside the button and cuts its text to fit.
    m_label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_label->setMinimumWidth(0);
    row->addWidget(m_label, 1);
    m_undoButton = new QPushButton(QStringLiteral("Undo"), this);
    m_undoButton->setFont(styledFont(FontStyle::caption, QFont::Normal, m_undoButton->font()));
    m_undoButton->setAutoDefault(false);
    row->addWidget(m_undoButton);
    connect(m_undoButton, &QPushButton::clicked, this, [this] {
        if (m_undo)
            m_undo();
    });
    if (parent)
        parent->installEventFilter(this);
    fitMessage();
}

QString UndoToast::shownMessage() const
{
    return m_label->text();
}

void UndoToast::fitMessage()
{
    // Cut from m_message, not from the label's text, so a toast that grows wider shows more of it
    // again. The tooltip holds the whole message just while some of it is cut off.
    const int width = m_label->width();
    m_label->setText(m_label->fontMetrics().elidedText(m_message, Qt::ElideRight, std::max(width, 0)));
    m_label->setToolTip(m_label->text() == m_message ? QString() : m_message);
}

void UndoToast::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitMessage();
}

bool UndoToast::eventFilter(QObject *watched, QEvent *event)
{
    // The toast keeps to the bottom of its host as the host resizes.
    if (watched == parentWidget() && event->type() == QEvent::Resize && !m_leaving)
        setGeometry(restingGeometry());
    return QWidget::eventFilter(watched, event);
}

// The host's full width and the hint's height, flush with the bottom: a host of 400 by 300 and a
// hint 50 high give (0, 250, 400, 50). Without a host the toast stays where it is.
QRect UndoToast::restingGeometry() const
{
    const QWidget *host = parentWidget();
    if (!host)
        return geometry();
    const int height = sizeHint().height();
    return {0, host->height() - height, host->width(), height};
}

void UndoToast::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF plate = QRectF(rect()).adjusted(outerPadding, outerPadding, -outerPadding, -outerPadding);
    QPainterPath shape;
    shape.addRoundedRect(plate, 8, 8);
    // A thin translucent material: the window colour, mostly opaque, with a hairline.
    QColor material = palette().color(QPalette::Window);
    material.setAlphaF(0.92f);
    painter.fillPath(shape, material);
    QColor hairline = palette().color(QPalette::WindowText);
    hairline.setAlphaF(0.12f);
    painter.strokePath(shape, QPen(hairline, 1));
}

void UndoToast::slideIn()
{
    const QRect resting = restingGeometry();
    // One height below the resting place is outside the host, which clips it there. The animations
    // have no start value and so begin from this geometry and from the zero opacity set below.
    setGeometry(resting.translated(0, resting.height()));
    auto *opacity = new QGraphicsOpacityEffect(this);
    opacity->setOpacity(0);
    setGraphicsEffect(opacity);
    show();
    raise();
    auto *group = new QParallelAnimationGroup(this);
    auto *move = new QPropertyAnimation(this, "geometry", group);
    move->setDuration(slideMilliseconds);
    move->setEndValue(resting);
    auto *fade = new QPropertyAnimation(opacity, "opacity", group);
    fade->setDuration(slideMilliseconds);
    fade->setEndValue(1.0);
    // Removing the effect also deletes it, and the toast is then painted directly again.
    connect(group, &QAbstractAnimation::finished, this, [this] { setGraphicsEffect(nullptr); });
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

void UndoToast::slideOut()
{
    if (m_leaving)
        return;
    m_leaving = true;
    // The undo action can no longer run once the toast is leaving.
    m_undoButton->setEnabled(false);
    auto *opacity = new QGraphicsOpacityEffect(this);
    setGraphicsEffect(opacity);
    auto *group = new QParallelAnimationGroup(this);
    auto *move = new QPropertyAnimation(this, "geometry", group);
    move->setDuration(slideMilliseconds);
    move->setEndValue(geometry().translated(0, height()));
    auto *fade = new QPropertyAnimation(opacity, "opacity", group);
    fade->setDuration(slideMilliseconds);
    fade->setEndValue(0.0);
    connect(group, &QAbstractAnimation::finished, this, &QObject::deleteLater);
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace tolvex
