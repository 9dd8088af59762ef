#include "app/production/schedule_view.h"

#include "app/kit/menu_text.h"
#include "app/kit/unmarked_speakers_note.h"
#include "app/production/card_column.h"
#include "app/production/day_details_sheet.h"
#include "app/production/schedule_day_card.h"
#include "production/master_schedule.h"
#include "production/page_eighths.h"
#include "production/repeated_headings.h"
#include "production/scene_key.h"
#include "production/schedule_builder.h"
#include "production/schedule_editor.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>

namespace tolvex {
namespace {

QString counted(qsizetype count, const QString &singular)
{
    return QString::number(count) + u' ' + singular + (count == 1 ? QString() : u"s"_qs);
}

bool isUnscheduled(const ShootDay &day)
{
    return day.isUnscheduledBucket();
}

} // namespace

ScheduleView::ScheduleView(const QList<ShootDay> &days, std::vector<SceneBreakdown> breakdowns, AppTheme theme,
                           QWidget *parent)
    : QWidget(parent)
    , m_days(days)
    , m_breakdowns(std::move(breakdowns))
    , m_keys(SceneKey::keysForScenes(m_breakdowns))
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
    title->setFont(scheduleFont(font(), 1.3, QFont::DemiBold));
    m_summary = new QLabel(this);
    m_summary->setFont(scheduleFont(font(), 0.85));
    m_summary->setForegroundRole(QPalette::PlaceholderText);
    titles->addWidget(title);
    titles->addWidget(m_summary);
    header->addLayout(titles);
    header->addStretch(1);
    m_addMissingButton = new QPushButton(u"Add Missing Scenes"_qs, this);
    m_addMissingButton->setFont(scheduleFont(font(), 0.85));
    m_addMissingButton->setToolTip(
        u"Add scenes that exist in the script but aren't yet on the schedule into Unscheduled."_qs);
    connect(m_addMissingButton, &QPushButton::clicked, this, &ScheduleView::addMissingScenes);
    header->addWidget(m_addMissingButton);
    m_exportButton = new QToolButton(this);
    m_exportButton->setText(u"Export\u2026"_qs);
    m_exportButton->setFont(scheduleFont(font(), 0.85));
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
    m_unmarkedSpeakers = new UnmarkedSpeakersNote(this);
    m_unmarkedSpeakers->setContentsMargins(24, 0, 24, 12);
    column->addWidget(m_unmarkedSpeakers);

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
    m_emptyTitle->setFont(scheduleFont(font(), 1.0, QFont::DemiBold));
    m_emptyTitle->setForegroundRole(QPalette::PlaceholderText);
    m_emptyTitle->setAlignment(Qt::AlignCenter);
    m_emptyText = new QLabel(empty);
    m_emptyText->setFont(scheduleFont(font(), 0.85));
    m_emptyText->setForegroundRole(QPalette::PlaceholderText);
    m_emptyText->setAlignment(Qt::AlignCenter);
    m_emptyText->setWordWrap(true);
    m_emptyText->setMaximumWidth(380);
    emptyColumn->addWidget(m_emptyTitle);
    emptyColumn->addWidget(m_emptyText, 0, Qt::AlignHCenter);
    emptyColumn->addStretch(1);
    m_stack->addWidget(empty);

    m_scroll = new QScrollArea(m_stack);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &ScheduleView::placeCardsInView);
    auto *content = new QWidget(m_scroll);
    auto *cardsLayout = new QVBoxLayout(content);
    cardsLayout->setContentsMargins(24, 16, 24, 16);
    // A schedule of thousands of scenes makes only the cards in view: each costs a row of
    // widgets and a menu per scene.
    const int rowEstimate = QFontMetrics(scheduleFont(font(), 0.85)).height() + 14;
    m_column = new CardColumn([this](int index) { return dayCard(index); }, [](QWidget *) {},
                              [this, rowEstimate](int index, int closedHeight) {
                                  const qsizetype scenes = index < m_days.size() ? m_days[index].sceneRefs.size() : 0;
                                  return closedHeight + int(std::max<qsizetype>(0, scenes - 1)) * rowEstimate;
                              },
                              16, content);
    cardsLayout->addWidget(m_column);
    cardsLayout->addStretch(1);
    connect(m_column, &CardColumn::relaidOut, this, &ScheduleView::placeCardsInView);
    m_scroll->setWidget(content);
    m_stack->addWidget(m_scroll);
    column->addWidget(m_stack, 1);

    rebuild();
}

void ScheduleView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shown)
        return;
    // The window builds the tab anew for each visit, so the first showing is the visit.
    generateDefaultIfNeeded();
    refreshReferences();
    // The cards are made once, from what the showing settled.
    m_shown = true;
    placeCardsInView();
}

void ScheduleView::setDays(const QList<ShootDay> &days)
{
    if (days == m_days)
        return;
    m_days = days;
    rebuild();
    generateDefaultOnceEmptied();
}

void ScheduleView::setBreakdowns(std::vector<SceneBreakdown> breakdowns)
{
    QList<SceneKey> keys = SceneKey::keysForScenes(breakdowns);
    m_breakdowns = std::move(breakdowns);
    // The same scenes under the same names (a word typed in one of them): the days, the slots'
    // scenes and the summary stay as they are; only what a scene says, its cast, can change a
    // card. A script of thousands of scenes is not indexed again at every keystroke.
    if (keys == m_keys) {
        refreshCards();
        return;
    }
    const bool countChanged = keys.size() != m_keys.size();
    const bool headingsChanged =
        countChanged || !std::equal(keys.cbegin(), keys.cend(), m_keys.cbegin(),
                                    [](const SceneKey &a, const SceneKey &b) { return a.heading == b.heading; });
    m_keys = std::move(keys);
    if (countChanged)
        generateDefaultIfNeeded();
    if (headingsChanged)
        refreshReferences();
    rebuild();
}

void ScheduleView::write(const QList<ShootDay> &days)
{
    m_days = days;
    emit daysEdited(m_days);
    rebuild();
    generateDefaultOnceEmptied();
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

void ScheduleView::generateDefaultOnceEmptied()
{
    if (!m_shown || !m_days.isEmpty() || m_breakdowns.empty() || m_defaultQueued)
        return;
    // An empty schedule holds nothing of the writer's, and a tab left on "Generating…" would
    // wait for the next visit, which makes the default anyway. Made on the next turn: the days
    // come here while the document tells its windows of a change (an Undo's among them), and
    // the default is written into that document. The step that emptied it stays the writer's
    // to Undo; the default is none.
    m_defaultQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_defaultQueued = false;
            generateDefaultIfNeeded();
        },
        Qt::QueuedConnection);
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

QString ScheduleView::summaryLine(const QList<ShootDay> &days, bool hasScenes,
                                  const std::function<bool(const SceneKey &)> &isInScript)
{
    if (days.isEmpty())
        return hasScenes ? u"Schedule will be generated"_qs : u"No scenes in script"_qs;
    qsizetype scenes = 0;
    qsizetype shootingDays = 0;
    for (const ShootDay &day : days) {
        scenes += isInScript ? std::count_if(day.sceneRefs.cbegin(), day.sceneRefs.cend(), isInScript)
                             : day.sceneRefs.size();
        // The Unscheduled bucket holds scenes waiting for a day; it is no day of shooting.
        shootingDays += isUnscheduled(day) ? 0 : 1;
    }
    return counted(shootingDays, u"day"_qs) + u" \u00B7 "_qs + counted(scenes, u"scene"_qs);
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

QWidget *ScheduleView::madeCard(int dayIndex) const
{
    return m_column->cards().value(dayIndex);
}

QMenu *ScheduleView::dayMenu(int dayIndex) const
{
    if (auto *card = static_cast<ScheduleDayCard *>(madeCard(dayIndex)))
        return card->dayMenu();
    if (dayIndex < 0 || dayIndex >= m_days.size() || isUnscheduled(m_days[dayIndex]))
        return nullptr;
    return detachedMenu(dayIndex, -1);
}

QMenu *ScheduleView::sceneMenu(int dayIndex, int position) const
{
    if (auto *card = static_cast<ScheduleDayCard *>(madeCard(dayIndex)))
        return card->sceneMenus().value(position);
    if (dayIndex < 0 || dayIndex >= m_days.size() || position < 0 || position >= m_days[dayIndex].sceneRefs.size())
        return nullptr;
    return detachedMenu(dayIndex, position);
}

QMenu *ScheduleView::detachedMenu(int dayIndex, int position) const
{
    QMenu *&menu = m_detachedMenus[{dayIndex, position}];
    if (menu)
        return menu;
    auto *self = const_cast<ScheduleView *>(this);
    menu = new QMenu(self);
    const QUuid dayId = m_days[dayIndex].id;
    connect(menu, &QMenu::aboutToShow, self, [self, menu, dayId, position] {
        if (position < 0)
            self->fillDayMenu(menu, dayId);
        else
            self->fillSceneMenu(menu, dayId, position);
    });
    return menu;
}

QStringList ScheduleView::cardHeaderTexts(int dayIndex) const
{
    if (dayIndex < 0 || dayIndex >= m_days.size())
        return {};
    const ScheduleDayCard::Content content = dayContent(dayIndex);
    return {content.badge, content.title, content.count};
}

QString ScheduleView::cardTotalsText(int dayIndex) const
{
    if (dayIndex < 0 || dayIndex >= m_days.size())
        return {};
    return dayTotals(m_days[dayIndex]);
}

QColor ScheduleView::themeCardColor(const QPalette &palette) const
{
    return ThemeSurfaces::of(m_theme, palette).cardFill;
}

void ScheduleView::setParsed(const ParsedFountain &parsed)
{
    setParsed(std::make_shared<const ParsedFountain>(parsed), std::make_shared<const PageEighthsCalculator>(parsed));
}

void ScheduleView::setParsed(std::shared_ptr<const ParsedFountain> parsed,
                             std::shared_ptr<const PageEighthsCalculator> lengths)
{
    m_unmarkedSpeakers->setScript(std::move(parsed));
    // Each keystroke brings a new parse: only the lengths of the scenes on the cards made are
    // read, so a schedule of thousands of scenes is not measured over again at every one.
    if (lengths == m_lengths)
        return;
    m_lengths = std::move(lengths);
    refreshCards();
}

std::optional<int> ScheduleView::sceneEighths(const SceneKey &ref) const
{
    // A slot whose scene left the script has no length, whatever the parse says of its heading.
    if (!m_lengths || !isInScript(ref))
        return std::nullopt;
    return m_lengths->eighthsFor(ref);
}

void ScheduleView::setCanonicalNames(const QHash<QString, QString> &canonicalNames)
{
    if (canonicalNames == m_canonicalNames)
        return;
    m_canonicalNames = canonicalNames;
    refreshCards();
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
    if (dayIndex < 0 || dayIndex >= m_days.size())
        return {};
    QStringList texts;
    (void)dayContent(dayIndex, &texts);
    return texts;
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
    for (qsizetype i = 0; i < m_keys.size(); ++i) {
        const SceneKey &key = m_keys[i];
        m_sceneIndex.insert(key, i);
        // Occurrences count up from 0, so the last one seen gives the number of scenes.
        m_sameHeading[SceneKey{key.heading, key.sceneNumber, 0}] = key.occurrence + 1;
    }
    m_summary->setText(summaryLine(m_days, hasScenes, [this](const SceneKey &ref) { return isInScript(ref); }));

    keepCardsThatStillRead();
    for (QMenu *menu : std::as_const(m_detachedMenus))
        menu->deleteLater();
    m_detachedMenus.clear();
    std::vector<int> entries(size_t(m_days.size()));
    for (int index = 0; index < m_days.size(); ++index)
        entries[size_t(index)] = index;
    m_column->setEntries(std::move(entries));
    // While the tab is hidden (built, then handed the parse and the cast) its cards wait for the
    // showing, so a visit makes them once, from the latest inputs.
    if (m_shown)
        placeCardsInView();
    m_stack->setCurrentIndex(m_days.isEmpty() ? 0 : 1);
}

void ScheduleView::refreshCards()
{
    keepCardsThatStillRead();
    if (m_shown)
        placeCardsInView();
}

void ScheduleView::placeCardsInView()
{
    if (!m_shown)
        return;
    // Before the first layout the viewport's height is not known yet: a window's height is made.
    m_column->placeCardsInView(m_scroll, std::max(m_scroll->viewport()->height(), 1000),
                               [this] { fitContentToCards(); });
}

void ScheduleView::fitContentToCards()
{
    // Laid out now rather than on the layout's next turn, so that the scroll bar's range and the
    // column's width are the cards' at once.
    QWidget *content = m_scroll->widget();
    content->layout()->activate();
    const int height = std::max(content->sizeHint().height(), m_scroll->viewport()->height());
    if (content->height() != height || content->width() != m_scroll->viewport()->width())
        content->resize(m_scroll->viewport()->width(), height);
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
    if (!isInScript(ref)) {
        menu->addSeparator();
        menu->addAction(u"Remove from Schedule"_qs, this, [this, ref] { write(ScheduleEditor::removeScene(m_days, ref)); });
    }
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

ScheduleDayCard::Content ScheduleView::dayContent(int index, QStringList *headingTexts) const
{
    const ShootDay &day = m_days[index];
    ScheduleDayCard::Content content;
    content.unscheduled = isUnscheduled(day);
    const int dayNumber = shootingDayNumber(m_days, index);
    content.badge = content.unscheduled ? u"\u2014"_qs : u"Day "_qs + QString::number(dayNumber);
    content.title = dayTitle(day, dayNumber);
    content.totals = dayTotals(day);
    // A slot whose scene was cut stays in sight, struck through, but the day does not shoot it.
    content.count = counted(std::count_if(day.sceneRefs.cbegin(), day.sceneRefs.cend(),
                                          [this](const SceneKey &ref) { return isInScript(ref); }),
                            u"scene"_qs);
    for (int position = 0; position < day.sceneRefs.size(); ++position) {
        const SceneKey &ref = day.sceneRefs[position];
        const bool inScript = isInScript(ref);
        // Scenes that repeat a heading are told apart as the call sheets tell them.
        const QString heading =
            inScript ? RepeatedHeadings::distinct(ref.heading, ref.occurrence,
                                                  m_sameHeading.value(SceneKey{ref.heading, ref.sceneNumber, 0}, 1))
                     : ref.heading;
        if (headingTexts)
            *headingTexts << heading;
        const std::optional<int> eighths = sceneEighths(ref);
        content.scenes.push_back({sceneNumberLabel(ref, position + 1), heading, inScript,
                                  sceneCast(ref).join(u", "_qs),
                                  eighths ? PageEighthsCalculator::displayString(*eighths) : QString()});
    }
    return content;
}

void ScheduleView::keepCardsThatStillRead()
{
    // A card is made again only where its rows would read otherwise: a change of one scene (its
    // length, its cast, its heading) remakes the day holding it, not the whole column, which
    // held the window for every card in view of a long schedule. A day that only moved (one
    // before it gone) or was renamed keeps its card under its new header; its menus act on
    // the day they were made for, whatever its place.
    QHash<QUuid, int> places;
    // Days read from a file may share an id: the first one is the day the id names.
    for (int index = m_days.size() - 1; index >= 0; --index)
        places.insert(m_days[index].id, index);
    m_column->moveCards([this, &places](int, QWidget *made) {
        auto *card = static_cast<ScheduleDayCard *>(made);
        const int index = places.value(card->dayId(), -1);
        if (index < 0)
            return -1;
        const ScheduleDayCard::Content content = dayContent(index);
        return card->content() == content || card->takeHeader(content) ? index : -1;
    });
}

QWidget *ScheduleView::dayCard(int index)
{
    const QUuid dayId = m_days[index].id;
    auto *card = new ScheduleDayCard(dayId, dayContent(index), font(),
                                     [this](const QPalette &palette) { return themeCardColor(palette); }, m_column);
    // Menus are filled when opened: the days they offer are those of that moment, and a long
    // schedule does not build every menu of every card up front.
    if (QMenu *dayActions = card->dayMenu())
        connect(dayActions, &QMenu::aboutToShow, this, [this, dayActions, dayId] { fillDayMenu(dayActions, dayId); });
    for (int position = 0; position < card->sceneMenus().size(); ++position) {
        QMenu *sceneActions = card->sceneMenus()[position];
        connect(sceneActions, &QMenu::aboutToShow, this,
                [this, sceneActions, dayId, position] { fillSceneMenu(sceneActions, dayId, position); });
    }
    return card;
}

} // namespace tolvex
