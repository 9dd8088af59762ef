/*
 * Draws one scene as a card: a header that is always there and a body that exists only while the
 * card is open. The body comes in two steps, first an empty widget of about the right height, then
 * its chips and shots button once the card is seen or asked for them. Closing deletes the body, so
 * what it shows is kept in the row's own members, and the setters work the same before, during and
 * after an open body. Clicks and edits leave as signals, and the open state changes only when the
 * owner calls setExpanded.
 */
#include "app/production/breakdown_row_view.h"

#include "app/kit/symbol_icon.h"
#include "app/production/chip_group_view.h"
#include "app/production/shot_editor_sheet.h"
#include "production/breakdown_category.h"
#include "production/repeated_headings.h"

#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tolvex {
namespace {

/// The height an open card's details took when last built: the room a card not built yet
/// keeps, so the list hardly moves when cards fill in.
int &estimatedDetailsHeight()
{
    // One value shared by all cards. It starts at 460; once a card has measured 520, the next card
    // opened reserves 520.
    static int height = 460;
    return height;
}


QFont scaledFont(const QWidget *widget, qreal scale, QFont::Weight weight = QFont::Normal)
{
    QFont font = widget->font();
    font.setPointSizeF(font.pointSizeF() * scale);
    font.setWeight(weight);
    return font;
}

// QColor::fromRgbF takes each part in the range 0 to 1, so the table's colours have to be given on
// that scale.
QColor toColor(const CategoryColor &color)
{
    return QColor::fromRgbF(float(color.red), float(color.green), float(color.blue));
}

/// The whole header strip is one click target; its labels draw themselves.
class RowHeaderButton : public QAbstractButton
{
public:
    using QAbstractButton::QAbstractButton;

    // The labels sit in a layout inside the button, so the strip is as tall as they need; the base
    // size serves only until that layout is set.
    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QAbstractButton::sizeHint(); }

protected:
    // QAbstractButton leaves painting to its subclasses. Drawing nothing lets the card's fill,
    // painted by the row beneath, show behind the labels.
    void paintEvent(QPaintEvent *) override {}
};

// Plain text, so angle brackets or ampersands in a scene number show as typed. The colour is a
// palette role and so follows the palette in use.
QLabel *captionLabel(const QString &text, QWidget *parent, qreal scale = 0.85)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(scaledFont(parent, scale));
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

} // namespace

BreakdownRowView::BreakdownRowView(const SceneBreakdown &scene, int index, const SceneKey &sceneKey, bool isExpanded,
                                   const ShotList &shotList, AppTheme theme, QWidget *parent)
    : QWidget(parent)
    , m_scene(scene)
    , m_index(index)
    , m_sceneKey(sceneKey)
    , m_isExpanded(isExpanded)
    , m_shotList(shotList)
    , m_theme(theme)
{
    auto *card = new QVBoxLayout(this);
    card->setContentsMargins(0, 0, 0, 0);
    card->setSpacing(0);

    // The labels are children of the button and ignore mouse presses, which therefore pass up to
    // it; that makes the strip clickable over its text too.
    m_header = new RowHeaderButton(this);
    m_header->setObjectName(u"rowHeader"_qs);
    m_header->setCursor(Qt::PointingHandCursor);
    m_header->setToolTip(isExpanded ? u"Collapse this scene's breakdown"_qs : u"Expand this scene's breakdown"_qs);
    auto *headerRow = new QHBoxLayout(m_header);
    headerRow->setContentsMargins(14, 10, 14, 10);
    headerRow->setSpacing(10);
    auto *chevron = new QLabel(m_header);
    m_chevron = chevron;
    chevron->setFixedWidth(14);
    chevron->setFont(scaledFont(this, 0.85));
    showChevron();
    headerRow->addWidget(chevron);
    auto *number = captionLabel(numberText(), m_header);
    number->setObjectName(u"sceneNumber"_qs);
    // Takes its size from the caption font already set on the label, so this has to follow
    // captionLabel; only the typeface changes.
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSizeF(number->font().pointSizeF());
    number->setFont(mono);
    number->setMinimumWidth(32);
    headerRow->addWidget(number);
    auto *heading = new QLabel(scene.heading, m_header);
    m_heading = heading;
    heading->setObjectName(u"rowHeading"_qs);
    heading->setTextFormat(Qt::PlainText);
    heading->setFont(scaledFont(this, 0.95, QFont::Medium));
    // A very long heading is cut at the card's edge instead of widening the whole list.
    heading->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    headerRow->addWidget(heading, 1);
    auto *count = captionLabel(elementCountText(), m_header);
    count->setObjectName(u"elementCount"_qs);
    headerRow->addWidget(count);
    card->addWidget(m_header);
    // A click only asks. The row stays as it is until the owner calls setExpanded, so the owner's
    // record of open scenes and the card can't drift apart.
    connect(m_header, &QAbstractButton::clicked, this, &BreakdownRowView::toggleRequested);

    if (isExpanded)
        addDetails();
}

void BreakdownRowView::showChevron()
{
    showSymbol(m_chevron, m_isExpanded ? Symbol::chevronDown : Symbol::chevronRight, {},
               m_isExpanded ? u"Expanded"_qs : u"Collapsed"_qs);
}

// The early return matters: calling addDetails on a card already open would add a second divider
// and body and lose the pointers to the first.
void BreakdownRowView::setExpanded(bool expanded)
{
    if (expanded == m_isExpanded)
        return;
    m_isExpanded = expanded;
    showChevron();
    m_header->setToolTip(expanded ? u"Collapse this scene's breakdown"_qs : u"Expand this scene's breakdown"_qs);
    if (expanded) {
        addDetails();
        return;
    }
    // Deleting the two widgets also takes them out of the card's layout and deletes the chips,
    // info line and shots button inside. The pointers to those must be cleared as well, since
    // setShotList and showCorrection go by them. A shot editor belongs to the row, not to the
    // body, and stays open.
    delete m_divider;
    delete m_details;
    m_divider = nullptr;
    m_details = nullptr;
    m_detailsBuilt = false;
    m_groups.clear();
    m_infoLine = nullptr;
    m_shotsButton = nullptr;
}

void BreakdownRowView::addDetails()
{
    // The cast relies on the constructor having installed a QVBoxLayout on the row.
    auto *card = static_cast<QVBoxLayout *>(layout());
    auto *dividerHost = new QWidget(this);
    m_divider = dividerHost;
    auto *dividerRow = new QHBoxLayout(dividerHost);
    dividerRow->setContentsMargins(14, 0, 14, 0);
    auto *line = new QFrame(dividerHost);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    dividerRow->addWidget(line);
    card->addWidget(dividerHost);

    m_details = new QWidget(this);
    m_details->setObjectName(u"rowDetails"_qs);
    // Holds the place of the missing chips; ensureDetails lifts it again.
    m_details->setMinimumHeight(estimatedDetailsHeight());
    card->addWidget(m_details);
    // Shown now rather than on the layout's next turn, so the list measures the open card at once.
    dividerHost->show();
    m_details->show();
}

// Does nothing on a closed card or on one already filled in, so it can be called as often as
// wanted.
void BreakdownRowView::ensureDetails()
{
    if (!m_details || m_detailsBuilt)
        return;
    m_detailsBuilt = true;
    // Without this, a body needing less than the estimate, say 380 against 460, would keep an
    // empty strip at its foot.
    m_details->setMinimumHeight(0);
    buildDetails(m_details);
    for (QWidget *part : m_details->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        part->show();
    // Measured after the parts are in place, and used from then on for the next card opened.
    estimatedDetailsHeight() = m_details->sizeHint().height();
}

// BreakdownView adds this to the height of a closed card to guess the height of an open one.
int BreakdownRowView::detailsHeightEstimate()
{
    return estimatedDetailsHeight();
}

QString BreakdownRowView::numberText() const
{
    if (m_scene.sceneNumber)
        return *m_scene.sceneNumber;
    return QString::number(m_index + 1);
}

// Only a count of 1 takes the singular: "0 elements", "1 element", "2 elements".
QString BreakdownRowView::elementCountText() const
{
    const qsizetype count = m_scene.elementCount();
    return QString::number(count) + (count == 1 ? u" element"_qs : u" elements"_qs);
}

QString BreakdownRowView::shotsButtonText(qsizetype shotCount)
{
    if (shotCount == 0)
        return u"Add shots\u2026"_qs;
    return QString::number(shotCount) + u" shot"_qs + (shotCount == 1 ? QString() : u"s"_qs) + u" \u2014 edit\u2026"_qs;
}

// The accessors below hand out parts of the open card, so they build it first; building adds
// children but changes nothing the card shows of its scene.
QList<ChipGroupView *> BreakdownRowView::chipGroups() const
{
    const_cast<BreakdownRowView *>(this)->ensureDetails();
    return m_groups;
}

// Null on a closed card, where ensureDetails has no body to fill. The pointer holds only until the
// card is next closed.
QPushButton *BreakdownRowView::shotsButton() const
{
    const_cast<BreakdownRowView *>(this)->ensureDetails();
    return m_shotsButton;
}

QLabel *BreakdownRowView::infoLine() const
{
    const_cast<BreakdownRowView *>(this)->ensureDetails();
    return m_infoLine;
}

void BreakdownRowView::buildDetails(QWidget *details)
{
    auto *stack = new QVBoxLayout(details);
    stack->setContentsMargins(14, 10, 14, 10);
    stack->setSpacing(4);

    // The label reads rich text, so the script's words are escaped and only the bold tags and
    // spacing act as markup; a location "A & B" keeps its ampersand. Empty parts are left out,
    // with no gap in their place.
    QStringList infoParts;
    if (!m_scene.intExt.isEmpty())
        infoParts << u"<b>"_qs + m_scene.intExt.toHtmlEscaped() + u"</b>"_qs;
    if (!m_scene.location.isEmpty())
        infoParts << m_scene.location.toHtmlEscaped();
    if (!m_scene.timeOfDay.isEmpty())
        infoParts << m_scene.timeOfDay.toHtmlEscaped();
    m_infoLine = new QLabel(infoParts.join(u"&nbsp;&nbsp;&nbsp;&nbsp;"_qs), details);
    m_infoLine->setObjectName(u"infoLine"_qs);
    m_infoLine->setTextFormat(Qt::RichText);
    m_infoLine->setFont(scaledFont(this, 0.85));
    m_infoLine->setForegroundRole(QPalette::PlaceholderText);
    // An empty line still keeps its place, so every open card starts its chips at one height.
    m_infoLine->setMinimumHeight(m_infoLine->fontMetrics().height());
    stack->addWidget(m_infoLine);
    stack->addSpacing(8);

    const std::optional<BreakdownCategory> castCategory = BreakdownCategory::lookup(u"cast"_qs);
    const QColor castColor = castCategory ? toColor(castCategory->color) : QColor(Qt::yellow);
    auto *castGroup = new ChipGroupView(u"Cast"_qs, castColor, m_scene.cast, details);
    // The object name is the category id; showCorrection reads it back to find the entries for
    // each group.
    castGroup->setObjectName(BreakdownOverrideData::castCategory());
    connect(castGroup, &ChipGroupView::itemsEdited, this,
            [this](const QStringList &cast) { emit listEdited(BreakdownOverrideData::castCategory(), cast); });
    stack->addWidget(castGroup);
    m_groups << castGroup;

    for (const BreakdownCategory &category : BreakdownCategory::all()) {
        if (category.id == u"cast")
            continue;
        // A department with nothing in this scene gets an empty list and still has its group, so
        // there is somewhere to add the first item.
        auto *group = new ChipGroupView(category.label, toColor(category.color), m_scene.elements.value(category.id),
                                        details);
        group->setObjectName(category.id);
        // Copied for the lambda, which runs long after this pass of the loop is over.
        const QString id = category.id;
        connect(group, &ChipGroupView::itemsEdited, this,
                [this, id](const QStringList &items) { emit listEdited(id, items); });
        stack->addWidget(group);
        m_groups << group;
    }

    auto *shotsRow = new QHBoxLayout;
    shotsRow->setSpacing(8);
    auto *shotsLabel = captionLabel(u"Shots"_qs, details);
    shotsLabel->setFixedWidth(130);
    shotsLabel->setContentsMargins(0, 4, 0, 0);
    shotsRow->addWidget(shotsLabel, 0, Qt::AlignTop);
    m_shotsButton = new QPushButton(details);
    m_shotsButton->setObjectName(u"shotsButton"_qs);
    m_shotsButton->setFont(scaledFont(this, 0.85));
    m_shotsButton->setText(shotsButtonText(m_shotList.shotsForScene(m_sceneKey).size()));
    m_shotsButton->setToolTip(
        u"Open the per-scene shot editor (add / edit / reorder / delete shots for this scene)."_qs);
    connect(m_shotsButton, &QPushButton::clicked, this, &BreakdownRowView::openShotEditor);
    shotsRow->addWidget(m_shotsButton, 0, Qt::AlignTop);
    shotsRow->addStretch(1);
    stack->addLayout(shotsRow);
    // Last, when m_groups is complete: a correction set before the chips existed is marked on them
    // now.
    showCorrection();
}

// The count is kept as well as shown, because openShotEditor builds the sheet's heading from it
// later.
void BreakdownRowView::setSameHeadingCount(qint64 count)
{
    m_sameHeadingCount = count;
    m_heading->setText(RepeatedHeadings::distinct(m_scene.heading, m_sceneKey.occurrence, count));
}

// Of the scripted scene only the cast and elements are compared, as showCorrection uses nothing
// else of it. On a card without chips the values are just stored for buildDetails.
void BreakdownRowView::setCorrection(const BreakdownOverrideData &correction, const SceneBreakdown &scripted)
{
    if (correction == m_correction && scripted.cast == m_scripted.cast && scripted.elements == m_scripted.elements)
        return;
    m_correction = correction;
    m_scripted = scripted;
    showCorrection();
}

void BreakdownRowView::showCorrection()
{
    for (ChipGroupView *group : std::as_const(m_groups)) {
        const QString id = group->objectName();
        const BreakdownOverrideData::Marks marks = m_correction.marksAgainst(
            id, id == BreakdownOverrideData::castCategory() ? m_scripted.cast : m_scripted.elements.value(id));
        group->setChanges(marks.added, marks.takenOut);
    }
}

// The list is stored even when neither the button nor the editor exists, since both read it when
// they are made.
void BreakdownRowView::setShotList(const ShotList &shotList)
{
    m_shotList = shotList;
    if (m_shotsButton)
        m_shotsButton->setText(shotsButtonText(m_shotList.shotsForScene(m_sceneKey).size()));
    if (m_shotEditor)
        m_shotEditor->setShotList(shotList);
}

void BreakdownRowView::openShotEditor()
{
    if (m_shotEditor) {
        m_shotEditor->raise();
        return;
    }
    // Owned by the row: when the tab rebuilds its cards the sheet goes with its card instead of
    // staying open with nobody to hand its edits to.
    auto *sheet = new ShotEditorSheet(
        m_sceneKey, RepeatedHeadings::distinct(m_scene.heading, m_sceneKey.occurrence, m_sameHeadingCount), m_shotList, this);
    // The sheet deletes itself on closing and the QPointer then turns null, so the next call opens
    // a new one.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    m_shotEditor = sheet;
    // The row takes the new list first, so its button already shows the new count when the owner
    // hears of the edit.
    connect(sheet, &ShotEditorSheet::shotListEdited, this, [this](const ShotList &list) {
        setShotList(list);
        emit shotListEdited(list);
    });
    sheet->open();
}

// Children can't be added in the middle of painting, hence the timer. Several paints may queue
// several calls; the first one builds and the others return at once.
void BreakdownRowView::paintEvent(QPaintEvent *)
{
    // A host that does not build the cards it shows still gets them, a turn later.
    if (m_details && !m_detailsBuilt)
        QTimer::singleShot(0, this, &BreakdownRowView::ensureDetails);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemeSurfaces surfaces = ThemeSurfaces::of(m_theme, palette());
    painter.setPen(QPen(palette().color(QPalette::Mid), 1));
    painter.setBrush(surfaces.cardFill);
    // A 1 pixel pen is centred on its path, so the half pixel inset keeps the border whole: on a
    // card 100 wide the path runs from 0.5 to 99.5 and the stroke fills 0 to 1 and 99 to 100.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
}

} // namespace tolvex
