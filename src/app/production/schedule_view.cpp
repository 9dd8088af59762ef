#include "app/kit/menu_text.h"
#include "app/kit/symbol_icon.h"
#include "app/production/schedule_view.h"

#include "app/production/day_details_sheet.h"
#include "production/master_schedule.h"
#include "production/page_eighths.h"
#include "production/repeated_headings.h"
#include "production/scene_key.h"
#include "production/schedule_builder.h"
#include "production/schedule_editor.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QSet>
#include <algorithm>
#include <functional>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tolvex {
namespace {

QFont scaledFont(const QWidget *widget, qreal scale, QFont::Weight weight = QFont::Normal, bool monospaced = false)
{
    QFont font = monospaced ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : widget->font();
    font.setPointSizeF(widget->font().pointSizeF() * scale);
    font.setWeight(weight);
    return font;
}

QString counted(qsizetype count, const QString &singular)
{
    return QString::number(count) + u' ' + singular + (count == 1 ? QString() : u"s"_qs);
}

bool isUnscheduled(const ShootDay &day)
{
    return day.isUnscheduledBucket();
}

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

    [[nodiscard]] QColor fill() const { return m_fill(palette()); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor border = m_border ? m_border(palette()) : QColor();
        painter.setPen(border.isValid() ? QPen(border, 1) : QPen(Qt::NoPen));
        painter.setBrush(fill());
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
    }

private:
    Colour m_fill;
    Colour m_border;
    qreal m_radius;
};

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

QColor withAlpha(QColor color, float alpha)
{
    color.setAlphaF(alpha);
    return color;
}

} // namespace

ScheduleView::ScheduleView(const QList<ShootDay> &days, std::vector<SceneBreakdown> breakdowns, AppTheme theme,
                           QWidget *parent)
    : QWidget(parent)
    , m_days(days)
    , m_breakdowns(std::move(breakdowns))
    , m_theme(theme)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(24, 16, 24, 16);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(0);
    auto *title = new QLabel(u"Schedule"_qs, this);
    title->setFont(scaledFont(this, 1.3, QFont::DemiBold));
    m_summary = new QLabel(this);
    m_summary->setFont(scaledFont(this, 0.85));
    m_summary->setForegroundRole(QPalette::PlaceholderText);
    titles->addWidget(title);
    titles->addWidget(m_summary);
    header->addLayout(titles);
    header->addStretch(1);
    m_addMissingButton = new QPushButton(u"Add Missing Scenes"_qs, this);
    m_addMissingButton->setFont(scaledFont(this, 0.85));
    m_addMissingButton->setToolTip(
        u"Add scenes that exist in the script but aren't yet on the schedule into Unscheduled."_qs);
    connect(m_addMissingButton, &QPushButton::clicked, this, &ScheduleView::addMissingScenes);
    header->addWidget(m_addMissingButton);
    m_exportButton = new QToolButton(this);
    m_exportButton->setText(u"Export\u2026"_qs);
    m_exportButton->setFont(scaledFont(this, 0.85));
    m_exportButton->setAutoRaise(true);
    m_exportButton->setPopupMode(QToolButton::InstantPopup);
    m_exportButton->setToolTip(
        u"Export schedule-derived documents (Day-out-of-Days CSV, Master Schedule PDF / CSV)."_qs);
    auto *exportMenu = new QMenu(m_exportButton);
    exportMenu->addAction(u"Day-out-of-Days (CSV)\u2026"_qs, this,
                          [this] { emit exportRequested(ScheduleExport::dayOutOfDaysCSV); });
    exportMenu->actions().constLast()->setData(int(ScheduleExport::dayOutOfDaysCSV));
    exportMenu->addSeparator();
    exportMenu->addAction(u"Master Schedule (PDF)\u2026"_qs, this,
                          [this] { emit exportRequested(ScheduleExport::masterSchedulePDF); });
    exportMenu->actions().constLast()->setData(int(ScheduleExport::masterSchedulePDF));
    exportMenu->addAction(u"Master Schedule (CSV)\u2026"_qs, this,
                          [this] { emit exportRequested(ScheduleExport::masterScheduleCSV); });
    exportMenu->actions().constLast()->setData(int(ScheduleExport::masterScheduleCSV));
    m_exportButton->setMenu(exportMenu);
    header->addWidget(m_exportButton);
    column->addLayout(header);

    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    column->addWidget(line);

    m_stack = new QStackedWidget(this);
    auto *empty = new QWidget(m_stack);
    auto *emptyColumn = new QVBoxLayout(empty);
    emptyColumn->setContentsMargins(24, 24, 24, 24);
    emptyColumn->setSpacing(8);
    emptyColumn->addStretch(1);
    m_emptyTitle = new QLabel(empty);
    m_emptyTitle->setFont(scaledFont(this, 1.0, QFont::DemiBold));
    m_emptyTitle->setForegroundRole(QPalette::PlaceholderText);
    m_emptyTitle->setAlignment(Qt::AlignCenter);
    m_emptyText = new QLabel(empty);
    m_emptyText->setFont(scaledFont(this, 0.85));
    m_emptyText->setForegroundRole(QPalette::PlaceholderText);
    m_emptyText->setAlignment(Qt::AlignCenter);
    m_emptyText->setWordWrap(true);
    m_emptyText->setMaximumWidth(380);
    emptyColumn->addWidget(m_emptyTitle);
    emptyColumn->addWidget(m_emptyText, 0, Qt::AlignHCenter);
    emptyColumn->addStretch(1);
    m_stack->addWidget(empty);

    auto *scroll = new QScrollArea(m_stack);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget(scroll);
    m_cardsLayout = new QVBoxLayout(content);
    m_cardsLayout->setContentsMargins(24, 16, 24, 16);
    m_cardsLayout->setSpacing(16);
    m_cardsLayout->addStretch(1);
    scroll->setWidget(content);
    m_stack->addWidget(scroll);
    column->addWidget(m_stack, 1);

    rebuild();
}

void ScheduleView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shown)
        return;
    // The window builds the tab anew for each visit, so the first showing is the visit.
    m_shown = true;
    generateDefaultIfNeeded();
    refreshReferences();
}

void ScheduleView::setDays(const QList<ShootDay> &days)
{
    if (days == m_days)
        return;
    m_days = days;
    rebuild();
}

void ScheduleView::setBreakdowns(std::vector<SceneBreakdown> breakdowns)
{
    const bool countChanged = breakdowns.size() != m_breakdowns.size();
    const QStringList oldHeadings = headings();
    m_breakdowns = std::move(breakdowns);
    const bool headingsChanged = headings() != oldHeadings;
    if (countChanged)
        generateDefaultIfNeeded();
    if (headingsChanged)
        refreshReferences();
    rebuild();
}

QStringList ScheduleView::headings() const
{
    QStringList list;
    for (const SceneBreakdown &scene : m_breakdowns)
        list << scene.heading;
    return list;
}

void ScheduleView::write(const QList<ShootDay> &days)
{
    m_days = days;
    emit daysEdited(m_days);
    rebuild();
}

void ScheduleView::fillIn(const QList<ShootDay> &days)
{
    m_days = days;
    emit daysFilledIn(m_days);
    rebuild();
}

void ScheduleView::generateDefaultIfNeeded()
{
    if (!m_days.isEmpty() || m_breakdowns.empty())
        return;
    fillIn(ScheduleBuilder::build(m_breakdowns));
}

void ScheduleView::refreshReferences()
{
    if (m_breakdowns.empty())
        return;
    const QList<ShootDay> refreshed = ScheduleEditor::refreshSceneRefs(m_days, m_breakdowns);
    if (refreshed != m_days)
        fillIn(refreshed);
}

void ScheduleView::addMissingScenes()
{
    write(ScheduleEditor::addMissingScenes(m_days, m_breakdowns));
}

void ScheduleView::openDayDetails(const QUuid &dayId)
{
    const auto day = std::find_if(m_days.cbegin(), m_days.cend(), [&dayId](const ShootDay &d) { return d.id == dayId; });
    if (day == m_days.cend())
        return;
    if (m_detailsSheet)
        m_detailsSheet->close();
    auto *sheet = new DayDetailsSheet(day->label.value_or(QString()), day->date.value_or(QString()),
                                      day->callTime.value_or(QString()), day->address.value_or(QString()),
                                      day->notes.value_or(QString()), this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    m_detailsSheet = sheet;
    connect(sheet, &DayDetailsSheet::saveRequested, this,
            [this, sheet, dayId](const std::optional<QString> &label, const QString &date, const QString &callTime,
                                 const QString &address, const QString &notes) {
                if (label && label->trimmed() == ScheduleBuilder::unscheduledLabel()) {
                    // That name marks the bucket of scenes on no shooting day.
                    auto *refusal = sheet->findChild<QLabel *>(u"reservedLabelNote"_qs);
                    if (!refusal) {
                        refusal = new QLabel(u"\u201cUnscheduled\u201d names the scenes on no shooting day; "
                                             "choose another name."_qs, sheet);
                        refusal->setObjectName(u"reservedLabelNote"_qs);
                        refusal->setWordWrap(true);
                        if (sheet->layout())
                            sheet->layout()->addWidget(refusal);
                    }
                    refusal->show();
                    return;
                }
                write(applyDayDetails(m_days, dayId, label, date, callTime, address, notes));
                sheet->accept();
            });
    sheet->open();
}

QString ScheduleView::summaryLine(const QList<ShootDay> &days, bool hasScenes)
{
    if (days.isEmpty())
        return hasScenes ? u"Schedule will be generated"_qs : u"No scenes in script"_qs;
    qsizetype scenes = 0;
    for (const ShootDay &day : days)
        scenes += day.sceneRefs.size();
    return counted(days.size(), u"day"_qs) + u" \u00B7 "_qs + counted(scenes, u"scene"_qs);
}

QString ScheduleView::dayTitle(const ShootDay &day, int dayNumber)
{
    if (isUnscheduled(day))
        return ScheduleBuilder::unscheduledLabel();
    const QString label = day.label.value_or(QString()).trimmed();
    return label.isEmpty() ? u"Day "_qs + QString::number(dayNumber) : label;
}

int ScheduleView::shootingDayNumber(const QList<ShootDay> &days, int index)
{
    int number = 0;
    for (int k = 0; k <= index && k < days.size(); ++k) {
        if (!isUnscheduled(days[k]))
            ++number;
    }
    return number;
}

QString ScheduleView::sceneNumberLabel(const SceneKey &ref, int position)
{
    if (ref.sceneNumber && !ref.sceneNumber->isEmpty())
        return *ref.sceneNumber;
    return u"."_qs + QString::number(position);
}

QList<ScheduleMenuTarget> ScheduleView::menuTargets(const QList<ShootDay> &days, const QUuid &dayId)
{
    QList<ScheduleMenuTarget> targets;
    for (int k = 0; k < days.size(); ++k) {
        const ShootDay &day = days[k];
        if (day.id == dayId || isUnscheduled(day))
            continue;
        QString label = u"Day "_qs + QString::number(shootingDayNumber(days, k));
        const QString trimmedLabel = day.label.value_or(QString()).trimmed();
        if (!trimmedLabel.isEmpty())
            label += u" \u2014 "_qs + trimmedLabel;
        targets.append({day.id, label});
    }
    return targets;
}

bool ScheduleView::canMoveLater(const QList<ShootDay> &days, int index)
{
    return index < days.size() - 1 && !isUnscheduled(days[index + 1]);
}

QList<ShootDay> ScheduleView::applyDayDetails(const QList<ShootDay> &days, const QUuid &dayId,
                                              const std::optional<QString> &label, const QString &date,
                                              const QString &callTime, const QString &address, const QString &notes)
{
    QList<ShootDay> result = ScheduleEditor::renameDay(days, dayId, label);
    auto absentWhenEmpty = [](const QString &text) {
        return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
    };
    for (ShootDay &day : result) {
        if (day.id != dayId)
            continue;
        day.date = absentWhenEmpty(date);
        day.callTime = absentWhenEmpty(callTime);
        day.address = absentWhenEmpty(address);
        day.notes = absentWhenEmpty(notes);
        break;
    }
    return result;
}

QStringList ScheduleView::emptyStateTexts() const
{
    if (!m_days.isEmpty())
        return {};
    return {m_emptyTitle->text(), m_emptyText->text()};
}

QMenu *ScheduleView::dayMenu(int dayIndex) const
{
    return m_dayMenus.value(dayIndex);
}

QMenu *ScheduleView::sceneMenu(int dayIndex, int position) const
{
    return m_sceneMenus.value(dayIndex).value(position);
}

QStringList ScheduleView::cardHeaderTexts(int dayIndex) const
{
    return m_headerTexts.value(dayIndex);
}

QString ScheduleView::cardTotalsText(int dayIndex) const
{
    return m_totalsTexts.value(dayIndex);
}

QColor ScheduleView::themeCardColor(const QPalette &palette) const
{
    return ThemeSurfaces::of(m_theme, palette).cardFill;
}

void ScheduleView::setParsed(const ParsedFountain &parsed)
{
    const PageEighthsCalculator calculator(parsed);
    QHash<SceneKey, int> lengths;
    for (const SceneKey &key : SceneKey::keysForScenes(m_breakdowns)) {
        if (const auto eighths = calculator.eighthsFor(key))
            lengths.insert(key, *eighths);
    }
    if (lengths == m_lengths)
        return;
    m_lengths = lengths;
    rebuild();
}

std::optional<int> ScheduleView::sceneEighths(const SceneKey &ref) const
{
    const auto found = m_lengths.constFind(ref);
    if (found == m_lengths.constEnd())
        return std::nullopt;
    return *found;
}

void ScheduleView::setCanonicalNames(const QHash<QString, QString> &canonicalNames)
{
    if (canonicalNames == m_canonicalNames)
        return;
    m_canonicalNames = canonicalNames;
    rebuild();
}

QStringList ScheduleView::sceneCast(const SceneKey &ref) const
{
    const auto found = m_sceneIndex.constFind(ref);
    if (found == m_sceneIndex.constEnd())
        return {};
    return MasterScheduleBuilder::sceneCast(m_breakdowns[size_t(*found)].cast, m_canonicalNames);
}

bool ScheduleView::isInScript(const SceneKey &ref) const
{
    return m_sceneIndex.contains(ref);
}

QStringList ScheduleView::sceneHeadingTexts(int dayIndex) const
{
    return m_sceneHeadingTexts.value(dayIndex);
}

QString ScheduleView::dayTotals(const ShootDay &day) const
{
    int eighths = 0;
    QStringList cast;
    QSet<QString> seen;
    for (const SceneKey &ref : day.sceneRefs) {
        eighths += sceneEighths(ref).value_or(0);
        for (const QString &name : sceneCast(ref)) {
            if (!seen.contains(name)) {
                seen.insert(name);
                cast << name;
            }
        }
    }
    const QString pages = eighths == PageEighthsCalculator::eighthsPerPage ? u" page \u00B7 "_qs : u" pages \u00B7 "_qs;
    return PageEighthsCalculator::displayString(eighths) + pages + QString::number(cast.size()) + u" cast"_qs;
}

void ScheduleView::rebuild()
{
    const bool hasScenes = !m_breakdowns.empty();
    m_summary->setText(summaryLine(m_days, hasScenes));
    m_addMissingButton->setVisible(ScheduleEditor::hasMissingScenes(m_days, m_breakdowns));
    m_exportButton->setEnabled(!m_days.isEmpty());
    if (hasScenes) {
        m_emptyTitle->setText(u"Generating default schedule\u2026"_qs);
        m_emptyText->setText(u"Grouping scenes from the script \u2014 should be instantaneous."_qs);
    } else {
        m_emptyTitle->setText(u"No scenes yet"_qs);
        m_emptyText->setText(u"Add scene headings (INT./EXT.) in the Write tab. The Schedule tab will auto-group them "
                             u"by location, INT/EXT, and time of day."_qs);
    }

    m_sceneIndex.clear();
    m_sameHeading.clear();
    const QList<SceneKey> keys = SceneKey::keysForScenes(m_breakdowns);
    for (qsizetype i = 0; i < keys.size(); ++i) {
        m_sceneIndex.insert(keys[i], i);
        // Occurrences count up from 0, so the last one seen gives the number of scenes.
        m_sameHeading[SceneKey{keys[i].heading, keys[i].sceneNumber, 0}] = keys[i].occurrence + 1;
    }

    for (QWidget *card : std::as_const(m_cards)) {
        m_cardsLayout->removeWidget(card);
        card->hide();
        card->deleteLater();
    }
    m_cards.clear();
    m_dayMenus.clear();
    m_sceneMenus.clear();
    m_headerTexts.clear();
    m_sceneHeadingTexts.clear();
    m_totalsTexts.clear();
    for (int index = 0; index < m_days.size(); ++index) {
        QWidget *card = dayCard(index);
        m_cardsLayout->insertWidget(index, card);
        m_cards << card;
    }
    m_stack->setCurrentIndex(m_days.isEmpty() ? 0 : 1);
}

namespace {

/// Empties a menu filled on opening, its submenus included.
void clearFilledMenu(QMenu *menu)
{
    for (QMenu *submenu : menu->findChildren<QMenu *>(Qt::FindDirectChildrenOnly))
        submenu->deleteLater();
    menu->clear();
}

} // namespace

void ScheduleView::fillDayMenu(QMenu *menu, const QUuid &dayId)
{
    clearFilledMenu(menu);
    const int index = dayIndex(dayId);
    if (index < 0)
        return;
    menu->addAction(u"Day details\u2026"_qs, this, [this, dayId] { openDayDetails(dayId); });
    menu->addSeparator();
    QAction *earlier = menu->addAction(u"Move earlier"_qs, this, [this, dayId] {
        write(ScheduleEditor::moveDayEarlier(m_days, dayId));
    });
    earlier->setEnabled(index > 0);
    QAction *later = menu->addAction(u"Move later"_qs, this, [this, dayId] {
        write(ScheduleEditor::moveDayLater(m_days, dayId));
    });
    later->setEnabled(canMoveLater(m_days, index));
    menu->addSeparator();
    QMenu *merge = menu->addMenu(u"Merge into\u2026"_qs);
    const QList<ScheduleMenuTarget> targets = menuTargets(m_days, dayId);
    if (targets.isEmpty())
        merge->addAction(u"No other days to merge into"_qs)->setEnabled(false);
    for (const ScheduleMenuTarget &target : targets) {
        const QUuid targetId = target.dayId;
        merge->addAction(menuText(target.label), this, [this, dayId, targetId] {
            write(ScheduleEditor::mergeDay(m_days, dayId, targetId));
        });
    }
}

void ScheduleView::fillSceneMenu(QMenu *menu, const QUuid &dayId, int position)
{
    clearFilledMenu(menu);
    const int index = dayIndex(dayId);
    if (index < 0 || position >= m_days[index].sceneRefs.size())
        return;
    const bool unscheduled = isUnscheduled(m_days[index]);
    const SceneKey ref = m_days[index].sceneRefs[position];
    QMenu *moveTo = menu->addMenu(u"Move to"_qs);
    for (const ScheduleMenuTarget &target : menuTargets(m_days, dayId)) {
        const QUuid targetId = target.dayId;
        moveTo->addAction(menuText(target.label), this, [this, ref, targetId] {
            write(ScheduleEditor::moveScene(m_days, ref, targetId));
        });
    }
    moveTo->addSeparator();
    if (!unscheduled) {
        moveTo->addAction(u"Unscheduled"_qs, this, [this, ref] { write(ScheduleEditor::unscheduleScene(m_days, ref)); });
    }
    QAction *newDay = moveTo->addAction(u"New day after this one"_qs, this,
                                        [this, ref] { write(ScheduleEditor::moveSceneToNewDay(m_days, ref)); });
    // Moving a shooting day's only scene would leave its details behind on nothing.
    newDay->setEnabled(ScheduleEditor::moveSceneToNewDay(m_days, ref) != m_days);
    if (!unscheduled && position >= 1) {
        menu->addSeparator();
        menu->addAction(u"Split day at this scene"_qs, this,
                        [this, dayId, ref] { write(ScheduleEditor::splitDay(m_days, dayId, ref)); });
    }
}

int ScheduleView::dayIndex(const QUuid &dayId) const
{
    for (int k = 0; k < m_days.size(); ++k) {
        if (m_days[k].id == dayId)
            return k;
    }
    return -1;
}

QWidget *ScheduleView::dayCard(int index)
{
    const ShootDay day = m_days[index];
    const bool unscheduled = isUnscheduled(day);
    const QUuid dayId = day.id;
    QWidget *host = m_cardsLayout->parentWidget();
    auto *card = new QWidget(host);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *headerRow = new QHBoxLayout;
    headerRow->setSpacing(12);
    headerRow->setContentsMargins(0, 0, 0, 6);
    const int dayNumber = shootingDayNumber(m_days, index);
    const QString badgeText = unscheduled ? u"\u2014"_qs : u"Day "_qs + QString::number(dayNumber);
    const auto cardFill = [this](const QPalette &palette) { return themeCardColor(palette); };
    auto *badgeSurface = new OutlinedSurface(cardFill, {}, 4, card);
    auto *badgeLayout = new QHBoxLayout(badgeSurface);
    badgeLayout->setContentsMargins(8, 4, 8, 4);
    auto *badge = new QLabel(badgeText, badgeSurface);
    badge->setFont(scaledFont(this, 0.85, QFont::DemiBold, true));
    if (unscheduled)
        badge->setForegroundRole(QPalette::PlaceholderText);
    badgeLayout->addWidget(badge);
    headerRow->addWidget(badgeSurface);
    const QString titleText = dayTitle(day, dayNumber);
    auto *title = new QLabel(titleText, card);
    title->setTextFormat(Qt::PlainText);
    title->setFont(scaledFont(this, 0.95, QFont::Medium));
    if (unscheduled)
        title->setForegroundRole(QPalette::PlaceholderText);
    headerRow->addWidget(title);
    headerRow->addStretch(1);
    // What a day asks of the unit, to balance the days against each other.
    const QString totalsText = dayTotals(day);
    auto *totals = new QLabel(totalsText, card);
    totals->setObjectName(u"dayTotals"_qs);
    totals->setFont(scaledFont(this, 0.75, QFont::Normal, true));
    totals->setForegroundRole(QPalette::PlaceholderText);
    headerRow->addWidget(totals);
    const QString countText = counted(day.sceneRefs.size(), u"scene"_qs);
    auto *count = new QLabel(countText, card);
    count->setFont(scaledFont(this, 0.75, QFont::Normal, true));
    count->setForegroundRole(QPalette::PlaceholderText);
    headerRow->addWidget(count);
    m_headerTexts << QStringList{badgeText, titleText, countText};
    m_totalsTexts << totalsText;

    QMenu *dayActions = nullptr;
    if (!unscheduled) {
        // Filled when opened: the days it offers are those of that moment, and a long schedule
        // does not build every menu of every card up front.
        dayActions = new QMenu(card);
        connect(dayActions, &QMenu::aboutToShow, this,
                [this, dayActions, dayId] { fillDayMenu(dayActions, dayId); });
        headerRow->addWidget(menuButton(u"Day actions: rename, reorder, merge"_qs, u"Day actions"_qs, dayActions, card));
    }
    m_dayMenus << dayActions;
    column->addLayout(headerRow);

    const auto listFill = [this, unscheduled](const QPalette &palette) {
        return unscheduled ? withAlpha(themeCardColor(palette), 0.5f) : palette.color(QPalette::Base);
    };
    const auto listBorder = [unscheduled](const QPalette &palette) {
        return unscheduled ? withAlpha(QColor(255, 149, 0), 0.4f) : palette.color(QPalette::Mid);
    };
    auto *list = new OutlinedSurface(listFill, listBorder, 6, card);
    list->setObjectName(u"sceneList"_qs);
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    QList<QMenu *> sceneMenus;
    QStringList headingTexts;
    const QFont rowFont = scaledFont(this, 0.85, unscheduled ? QFont::Normal : QFont::Medium);
    const QFont smallFont = scaledFont(this, 0.75);
    const QFont numberFont = scaledFont(this, 0.85, QFont::Normal, true);
    for (int position = 0; position < day.sceneRefs.size(); ++position) {
        const SceneKey ref = day.sceneRefs[position];
        auto *row = new QHBoxLayout;
        row->setContentsMargins(12, 6, 12, 6);
        row->setSpacing(12);
        auto *number = new QLabel(sceneNumberLabel(ref, position + 1), list);
        number->setFont(numberFont);
        number->setForegroundRole(QPalette::PlaceholderText);
        number->setFixedWidth(40);
        number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row->addWidget(number);
        const bool inScript = isInScript(ref);
        // Scenes that repeat a heading are told apart as the call sheets tell them.
        const QString headingText =
            inScript ? RepeatedHeadings::distinct(
                           ref.heading, ref.occurrence,
                           m_sameHeading.value(SceneKey{ref.heading, ref.sceneNumber, 0}, 1))
                     : ref.heading;
        headingTexts << headingText;
        auto *heading = new QLabel(headingText, list);
        heading->setTextFormat(Qt::PlainText);
        QFont headingFont = rowFont;
        headingFont.setStrikeOut(!inScript);
        heading->setFont(headingFont);
        if (unscheduled || !inScript)
            heading->setForegroundRole(QPalette::PlaceholderText);
        heading->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        row->addWidget(heading, 1);
        if (!inScript) {
            // The slot stays until someone moves or drops it; it must not pass for a scene
            // that will be shot.
            auto *gone = new QLabel(u"Not in script"_qs, list);
            gone->setObjectName(u"sceneGone"_qs);
            gone->setFont(smallFont);
            QPalette warning = gone->palette();
            warning.setColor(QPalette::WindowText, ThemeColors::statusOrange());
            gone->setPalette(warning);
            gone->setToolTip(u"This scene is no longer in the script."_qs);
            row->addWidget(gone);
        }

        const QString castNames = sceneCast(ref).join(u", "_qs);
        auto *cast = new QLabel(list);
        cast->setObjectName(u"sceneCast"_qs);
        cast->setTextFormat(Qt::PlainText);
        cast->setFont(smallFont);
        cast->setForegroundRole(QPalette::PlaceholderText);
        cast->setFixedWidth(castColumnWidth);
        cast->setText(QFontMetrics(smallFont).elidedText(castNames, Qt::ElideRight, castColumnWidth));
        cast->setToolTip(castNames);
        row->addWidget(cast);
        const std::optional<int> eighths = sceneEighths(ref);
        auto *length = new QLabel(eighths ? PageEighthsCalculator::displayString(*eighths) : QString(), list);
        length->setObjectName(u"sceneEighths"_qs);
        length->setFont(numberFont);
        length->setFixedWidth(56);
        length->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row->addWidget(length);

        auto *sceneActions = new QMenu(list);
        connect(sceneActions, &QMenu::aboutToShow, this,
                [this, sceneActions, dayId, position] { fillSceneMenu(sceneActions, dayId, position); });
        row->addWidget(menuButton(u"Scene actions: move, split"_qs, u"Scene actions"_qs, sceneActions, list));
        sceneMenus << sceneActions;
        rows->addLayout(row);

        if (position + 1 < day.sceneRefs.size()) {
            auto *dividerRow = new QHBoxLayout;
            dividerRow->setContentsMargins(60, 0, 0, 0);
            auto *line = new QFrame(list);
            line->setFrameShape(QFrame::HLine);
            line->setFrameShadow(QFrame::Sunken);
            dividerRow->addWidget(line);
            rows->addLayout(dividerRow);
        }
    }
    if (day.sceneRefs.isEmpty())
        list->setMinimumHeight(8);
    m_sceneMenus << sceneMenus;
    m_sceneHeadingTexts << headingTexts;
    column->addWidget(list);
    return card;
}

} // namespace tolvex
