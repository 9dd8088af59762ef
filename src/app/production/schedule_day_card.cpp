/*
 * Draws one card of a shooting schedule: a header with badge, title and totals above an outlined
 * list of scene rows. The same card serves a shooting day and the unscheduled scenes, which get
 * muted text, an orange outline and no day menu. The constructor lays out everything from a
 * Content value and keeps pointers to the header labels and the menus. After that takeHeader() can
 * change the header texts in place, but only while the scenes and the kind of card are the same.
 * The menus are created here without entries.
 */
#include "app/production/schedule_day_card.h"

#include "app/kit/app_theme.h"
#include "app/kit/symbol_icon.h"
#include "production/master_schedule.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace tolvex {

namespace {

/// A rounded, outlined surface. Its colours are worked out from its palette each time it is
/// painted, so it follows the window it sits in and a change of theme.
class OutlinedSurface : public QWidget
{
public:
    using Colour = std::function<QColor(const QPalette &)>;

    OutlinedSurface(Colour fill, Colour border, qreal radius, QWidget *parent)
        : QWidget(parent)
        , m_fill(std::move(fill))
        , m_border(std::move(border))
        , m_radius(radius)
    {
    }

    // Worked out on request from the current palette and not stored, so it agrees with what the
    // next paint will use.
    [[nodiscard]] QColor fill() const { return m_fill(palette()); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // An empty border function means no outline, as with the badge. An invalid colour has the
        // same effect.
        const QColor border = m_border ? m_border(palette()) : QColor();
        painter.setPen(border.isValid() ? QPen(border, 1) : QPen(Qt::NoPen));
        painter.setBrush(fill());
        // A 1-wide pen is centred on its path, so half of it falls outside the shape. Moving each
        // edge in by 0.5 keeps it whole: at a width of 100 the path runs from 0.5 to 99.5 and the
        // stroke covers 0 to 100.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
    }

private:
    Colour m_fill;
    Colour m_border;
    qreal m_radius;
};

// The button does not take ownership of the menu. The callers give each menu a parent of its own,
// the card or its scene list, and that parent deletes it.
QToolButton *menuButton(const QString &tooltip, const QString &accessibleName, QMenu *menu, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setIcon(symbolIcon(Symbol::ellipsis));
    // The dots already say "more"; the style's menu arrow would sit over them.
    button->setStyleSheet(u"QToolButton::menu-indicator { image: none; width: 0px; }"_qs);
    button->setAutoRaise(true);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setToolTip(tooltip);
    button->setAccessibleName(accessibleName);
    button->setMenu(menu);
    return button;
}

// Takes the colour by value, so the caller's copy keeps its alpha; 0 is fully transparent and 1
// opaque.
QColor withAlpha(QColor color, float alpha)
{
    color.setAlphaF(alpha);
    return color;
}

} // namespace

// The fixed-width choice changes the family only: the size still comes from the base font, so
// numbers scale with the text beside them. A base of 12 points at 0.75 gives 9 points either way.
QFont scheduleFont(const QFont &base, qreal scale, QFont::Weight weight, bool monospaced)
{
    QFont font = monospaced ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : base;
    font.setPointSizeF(base.pointSizeF() * scale);
    font.setWeight(weight);
    return font;
}

// Tries to update the card without building it again. The scenes and the unscheduled flag shape
// the rows and colours, which are fixed at construction, so a difference in either returns false
// before any label is touched. On true, the four header texts and the stored content are the new
// ones, while the row widgets and their menus stay in place.
bool ScheduleDayCard::takeHeader(const Content &content)
{
    if (content.unscheduled != m_content.unscheduled || content.scenes != m_content.scenes)
        return false;
    m_badge->setText(content.badge);
    m_title->setText(content.title);
    m_totals->setText(content.totals);
    m_count->setText(content.count);
    m_content = content;
    return true;
}

// Lays out the header and then one row per scene, all from the content passed in. The unscheduled
// flag is read once here and steers the colours and the day menu, which is why takeHeader()
// refuses a change of it.
ScheduleDayCard::ScheduleDayCard(const QUuid &dayId, const Content &content, const QFont &font,
                                 std::function<QColor(const QPalette &)> cardFill, QWidget *parent)
    : QWidget(parent)
    , m_dayId(dayId)
    , m_content(content)
{
    const bool unscheduled = content.unscheduled;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *headerRow = new QHBoxLayout;
    headerRow->setSpacing(12);
    headerRow->setContentsMargins(0, 0, 0, 6);
    // The badge has a fill and no border, hence the empty function.
    auto *badgeSurface = new OutlinedSurface(cardFill, {}, 4, this);
    auto *badgeLayout = new QHBoxLayout(badgeSurface);
    badgeLayout->setContentsMargins(8, 4, 8, 4);
    auto *badge = m_badge = new QLabel(content.badge, badgeSurface);
    badge->setFont(scheduleFont(font, 0.85, QFont::DemiBold, true));
    if (unscheduled)
        badge->setForegroundRole(QPalette::PlaceholderText);
    badgeLayout->addWidget(badge);
    headerRow->addWidget(badgeSurface);
    auto *title = m_title = new QLabel(content.title, this);
    title->setTextFormat(Qt::PlainText);
    title->setFont(scheduleFont(font, 0.95, QFont::Medium));
    if (unscheduled)
        title->setForegroundRole(QPalette::PlaceholderText);
    headerRow->addWidget(title);
    headerRow->addStretch(1);
    // What a day asks of the unit, to balance the days against each other.
    auto *totals = m_totals = new QLabel(content.totals, this);
    totals->setObjectName(u"dayTotals"_qs);
    totals->setFont(scheduleFont(font, 0.75, QFont::Normal, true));
    totals->setForegroundRole(QPalette::PlaceholderText);
    headerRow->addWidget(totals);
    auto *count = m_count = new QLabel(content.count, this);
    count->setFont(scheduleFont(font, 0.75, QFont::Normal, true));
    count->setForegroundRole(QPalette::PlaceholderText);
    headerRow->addWidget(count);

    // Unscheduled scenes are no day that could be renamed, moved or merged, so that card gets no
    // menu button and m_dayMenu is not assigned here.
    if (!unscheduled) {
        m_dayMenu = new QMenu(this);
        headerRow->addWidget(menuButton(u"Day actions: rename, reorder, merge"_qs, u"Day actions"_qs, m_dayMenu, this));
    }
    column->addLayout(headerRow);

    // Both functions capture by value because the surface keeps them and calls them at each paint,
    // long after this constructor has returned. The unscheduled list uses the card colour at half
    // strength, a day the palette's base colour.
    const auto listFill = [cardFill, unscheduled](const QPalette &palette) {
        return unscheduled ? withAlpha(cardFill(palette), 0.5f) : palette.color(QPalette::Base);
    };
    const auto listBorder = [unscheduled](const QPalette &palette) {
        return unscheduled ? withAlpha(QColor(255, 149, 0), 0.4f) : palette.color(QPalette::Mid);
    };
    auto *list = new OutlinedSurface(listFill, listBorder, 6, this);
    list->setObjectName(u"sceneList"_qs);
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    const QFont rowFont = scheduleFont(font, 0.85, unscheduled ? QFont::Normal : QFont::Medium);
    const QFont smallFont = scheduleFont(font, 0.75);
    const QFont numberFont = scheduleFont(font, 0.85, QFont::Normal, true);
    // Each pass adds exactly one menu to m_sceneMenus, so a menu's index there is the scene's
    // position in content.scenes.
    for (size_t position = 0; position < content.scenes.size(); ++position) {
        const Scene &scene = content.scenes[position];
        auto *row = new QHBoxLayout;
        row->setContentsMargins(12, 6, 12, 6);
        row->setSpacing(12);
        auto *number = new QLabel(scene.number, list);
        number->setFont(numberFont);
        number->setForegroundRole(QPalette::PlaceholderText);
        // The same width in every row makes the headings start on one line, whatever the length of
        // the number.
        number->setFixedWidth(40);
        number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row->addWidget(number);
        auto *heading = new QLabel(scene.heading, list);
        heading->setTextFormat(Qt::PlainText);
        // A copy per row, so striking out one missing scene doesn't carry over to the rows after
        // it.
        QFont headingFont = rowFont;
        headingFont.setStrikeOut(!scene.inScript);
        heading->setFont(headingFont);
        if (unscheduled || !scene.inScript)
            heading->setForegroundRole(QPalette::PlaceholderText);
        // Long headings give way: the label takes the space the fixed columns leave and is cut off
        // there, so cast and length stay aligned.
        heading->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        row->addWidget(heading, 1);
        if (!scene.inScript) {
            // The slot stays until someone moves or drops it; it must not pass for a scene
            // that will be shot.
            auto *gone = new QLabel(MasterScheduleScene::notInScriptText(), list);
            gone->setObjectName(u"sceneGone"_qs);
            gone->setFont(smallFont);
            QPalette warning = gone->palette();
            warning.setColor(QPalette::WindowText, ThemeColors::statusOrange());
            gone->setPalette(warning);
            gone->setToolTip(u"This scene is no longer in the script."_qs);
            row->addWidget(gone);
        }

        auto *cast = new QLabel(list);
        cast->setObjectName(u"sceneCast"_qs);
        cast->setTextFormat(Qt::PlainText);
        cast->setFont(smallFont);
        cast->setForegroundRole(QPalette::PlaceholderText);
        cast->setFixedWidth(castColumnWidth);
        // Measured with the label's own font and the column's fixed width, so the shortened text
        // fits. The tooltip holds the full list.
        cast->setText(QFontMetrics(smallFont).elidedText(scene.cast, Qt::ElideRight, castColumnWidth));
        cast->setToolTip(scene.cast);
        row->addWidget(cast);
        auto *length = new QLabel(scene.length, list);
        length->setObjectName(u"sceneEighths"_qs);
        length->setFont(numberFont);
        length->setFixedWidth(56);
        length->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row->addWidget(length);

        // Owned by the list, so it goes away together with the rows.
        auto *sceneActions = new QMenu(list);
        row->addWidget(menuButton(u"Scene actions: move, split"_qs, u"Scene actions"_qs, sceneActions, list));
        m_sceneMenus << sceneActions;
        rows->addLayout(row);

        // Dividers go between rows only: three scenes get two, and a single scene none.
        if (position + 1 < content.scenes.size()) {
            auto *dividerRow = new QHBoxLayout;
            // The heading starts at 64, from a margin of 12, the number's 40 and a spacing of 12.
            // An inset of 60 therefore begins the line just before the heading and leaves the
            // number column clear.
            dividerRow->setContentsMargins(60, 0, 0, 0);
            auto *line = new QFrame(list);
            line->setFrameShape(QFrame::HLine);
            line->setFrameShadow(QFrame::Sunken);
            dividerRow->addWidget(line);
            rows->addLayout(dividerRow);
        }
    }
    // Without rows the layout asks for no height, so this keeps a thin strip of the list visible
    // on an empty card.
    if (content.scenes.empty())
        list->setMinimumHeight(8);
    column->addWidget(list);
}

} // namespace tolvex
