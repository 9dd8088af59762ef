#include "app/cast/cast_view.h"

#include "app/cast/cast_mark.h"
#include "app/cast/cast_view_model.h"
#include "app/cast/character_reads.h"
#include "app/cast/gender_suggestions.h"
#include "app/kit/form_kit.h"
#include "app/kit/menu_commands.h"
#include "app/kit/elided_label.h"
#include "app/kit/unmarked_speakers_note.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSet>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tolvex {

namespace {

QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

/// One list row: the name (after a mark for an alias or a profile that left the script) and the
/// cue count, then the tier line. A name too long for the row ends in "…" and is whole in its
/// tooltip, so the count stays in view.
QWidget *rowWidget(std::optional<CastMarkKind> mark, const QString &name, const QString &count, const QString &second,
                   QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QVBoxLayout(row);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->setSpacing(2);
    auto *first = new QHBoxLayout;
    first->setSpacing(4);
    auto *title = new ElidedLabel(name, row);
    title->setObjectName(QStringLiteral("castRowName"));
    title->setFont(styledFont(FontStyle::caption, QFont::DemiBold, title->font()));
    if (mark) {
        const int side = QFontMetrics(title->font()).height();
        first->addWidget(new CastMark(*mark, side, row), 0, Qt::AlignVCenter);
    }
    first->addWidget(title, 1);
    if (!count.isEmpty()) {
        auto *cues = plainLabel(count, row);
        cues->setObjectName(QStringLiteral("castRowCount"));
        QFont mono = styledFont(FontStyle::caption2, QFont::Normal, cues->font());
        mono.setStyleHint(QFont::Monospace);
        mono.setFamily(QStringLiteral("monospace"));
        cues->setFont(mono);
        cues->setForegroundRole(QPalette::PlaceholderText);
        first->addWidget(cues);
    }
    layout->addLayout(first);
    auto *tier = new ElidedLabel(second, row);
    tier->setObjectName(QStringLiteral("castRowDetail"));
    tier->setFont(styledFont(FontStyle::caption2, QFont::Normal, tier->font()));
    tier->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(tier);
    return row;
}

/// Draws a row's texts and marks in the highlighted-text colour while the row is selected, and
/// in their own colours otherwise: the quiet grey of a detail line is faint on the highlight.
void showSelected(QWidget *row, bool selected)
{
    if (!row)
        return;
    for (QLabel *label : row->findChildren<QLabel *>()) {
        if (!label->property("restingRole").isValid())
            label->setProperty("restingRole", int(label->foregroundRole()));
        label->setForegroundRole(selected ? QPalette::HighlightedText
                                          : QPalette::ColorRole(label->property("restingRole").toInt()));
    }
    for (CastMark *mark : row->findChildren<CastMark *>())
        mark->setSelected(selected);
}

/// A row asks only for its height: the list gives every row its own width, so one long name
/// cannot widen them all.
QSize rowSize(const QWidget *row)
{
    return {1, row->sizeHint().height()};
}

QString sceneCountText(int count)
{
    return QString::number(count) + QStringLiteral(" scene") + (count == 1 ? QString() : QStringLiteral("s"));
}

} // namespace

CastView::CastView(CastViewModel *viewModel, AuditionPlayer *player, const CharacterReads *reads,
                   std::function<VoiceRowInputs(const QString &, const CastProfiles &)> voiceInputs,
                   std::function<bool(const QString &)> canExport, QWidget *parent)
    : QWidget(parent), m_viewModel(viewModel), m_reads(reads), m_voiceInputs(std::move(voiceInputs)),
      m_canExport(std::move(canExport))
{
    setObjectName(QStringLiteral("castView"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *split = new QSplitter(Qt::Horizontal, this);
    layout->addWidget(split);

    auto *left = new QWidget(split);
    left->setMinimumWidth(220);
    left->setMaximumWidth(320);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(0);
    auto *filterBar = new QWidget(left);
    auto *filterLayout = new QVBoxLayout(filterBar);
    filterLayout->setContentsMargins(10, 10, 10, 10);
    filterLayout->setSpacing(8);
    m_filter = new QLineEdit(filterBar);
    m_filter->setObjectName(QStringLiteral("castFilter"));
    m_filter->setPlaceholderText(QStringLiteral("Filter characters..."));
    m_filter->setFont(styledFont(FontStyle::caption, QFont::Normal, m_filter->font()));
    m_filter->setClearButtonEnabled(true);
    m_tier = new QComboBox(filterBar);
    m_tier->setObjectName(QStringLiteral("castTierFilter"));
    m_tier->addItem(QStringLiteral("All tiers"), -1);
    for (CastingTier tier : allCastingTiers())
        m_tier->addItem(displayName(tier), static_cast<int>(tier));
    filterLayout->addWidget(m_filter);
    filterLayout->addWidget(m_tier);
    m_unmarkedSpeakers = new UnmarkedSpeakersNote(filterBar);
    filterLayout->addWidget(m_unmarkedSpeakers);
    leftLayout->addWidget(filterBar);
    m_list = new QListWidget(left);
    m_list->setObjectName(QStringLiteral("castList"));
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    leftLayout->addWidget(m_list, 1);
    split->addWidget(left);

    auto *right = new QWidget(split);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(0);
    auto *header = new QWidget(right);
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(24, 12, 24, 12);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    m_headerName = plainLabel(QString(), header);
    m_headerName->setObjectName(QStringLiteral("castHeaderName"));
    QFont title = m_headerName->font();
    title.setPointSizeF(title.pointSizeF() * 1.4);
    title.setWeight(QFont::DemiBold);
    m_headerName->setFont(title);
    m_headerScenes = plainLabel(QString(), header);
    m_headerScenes->setObjectName(QStringLiteral("castHeaderScenes"));
    m_headerScenes->setFont(styledFont(FontStyle::caption, QFont::Normal, m_headerScenes->font()));
    m_headerScenes->setForegroundRole(QPalette::PlaceholderText);
    titles->addWidget(m_headerName);
    titles->addWidget(m_headerScenes);
    headerLayout->addLayout(titles);
    headerLayout->addStretch(1);
    m_export = new QToolButton(header);
    m_export->setObjectName(QStringLiteral("castExportMenu"));
    m_export->setText(QStringLiteral("Export"));
    m_export->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(m_export);
    const std::pair<const char *, QString> exports[] = {
        {Commands::exportCastListScoped, QStringLiteral("Cast List\u2026 (PDF / Markdown / CSV)")},
        {Commands::exportCastingBreakdownPDFSubmission, QStringLiteral("Casting Breakdown \u2014 Submission (PDF)")},
        {Commands::exportCastingBreakdownPDFProduction, QStringLiteral("Casting Breakdown \u2014 Production (PDF)")},
    };
    for (const auto &[command, text] : exports) {
        QAction *action = menu->addAction(text);
        const QString name = QString::fromLatin1(command);
        action->setData(name);
        connect(action, &QAction::triggered, this, [this, name] { emit exportRequested(name); });
    }
    // An item the window cannot carry out yet stays disabled.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        for (QAction *action : menu->actions())
            action->setEnabled(m_canExport && m_canExport(action->data().toString()));
    });
    m_export->setMenu(menu);
    headerLayout->addWidget(m_export);
    rightLayout->addWidget(header);
    auto *divider = new QFrame(right);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    rightLayout->addWidget(divider);

    m_detail = new QStackedWidget(right);
    m_form = new CastProfileForm(player, m_detail);
    m_placeholder = new QLabel(QStringLiteral("Select a character to edit their breakdown."), m_detail);
    m_placeholder->setObjectName(QStringLiteral("castPlaceholder"));
    m_placeholder->setAlignment(Qt::AlignCenter);
    m_placeholder->setForegroundRole(QPalette::PlaceholderText);
    m_detail->addWidget(m_form);
    m_detail->addWidget(m_placeholder);
    rightLayout->addWidget(m_detail, 1);
    split->addWidget(right);
    split->setStretchFactor(1, 1);
    split->setSizes({280, 720});

    // The suggestions of the script shown, each read once: a visit, an edit or a return to a
    // character reads the script again for none of them.
    m_genderSuggestions = new GenderSuggestions(this);
    m_genderSuggestions->setScript(m_inputs.parse);
    connect(m_genderSuggestions, &GenderSuggestions::landed, m_form, &CastProfileForm::genderSuggestionLanded);
    connect(m_form, &CastProfileForm::profileEdited, this, &CastView::profileEdited);
    connect(m_form, &CastProfileForm::descriptionDrafted, this, &CastView::descriptionDrafted);
    connect(m_filter, &QLineEdit::textChanged, m_viewModel, &CastViewModel::setFilter);
    connect(m_tier, &QComboBox::activated, this, [this](int index) {
        const int raw = m_tier->itemData(index).toInt();
        m_viewModel->setTierFilter(raw < 0 ? std::nullopt : std::optional<CastingTier>(static_cast<CastingTier>(raw)));
    });
    connect(m_list, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *current) {
        if (m_refreshingList || !current)
            return;
        m_viewModel->setSelectedCharacter(current->data(nameRole).toString());
    });
    // Only the rows whose selection changed are drawn again: a long list has thousands.
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection &selected, const QItemSelection &deselected) {
                for (const QItemSelection &range : {deselected, selected}) {
                    for (const QModelIndex &index : range.indexes())
                        showSelected(m_list->indexWidget(index), m_list->selectionModel()->isSelected(index));
                }
            });
    connect(m_list, &QListWidget::customContextMenuRequested, this, &CastView::showListMenu);
    m_rowBuilder = new QTimer(this);
    m_rowBuilder->setSingleShot(true);
    m_rowBuilder->setInterval(0);
    connect(m_rowBuilder, &QTimer::timeout, this, &CastView::buildPendingRows);
    connect(m_viewModel, &CastViewModel::filterChanged, this, &CastView::refresh);
    connect(m_viewModel, &CastViewModel::tierFilterChanged, this, &CastView::refresh);
    connect(m_viewModel, &CastViewModel::selectedCharacterChanged, this, &CastView::refresh);

    m_filter->setText(m_viewModel->filter());
    const auto tier = m_viewModel->tierFilter();
    m_tier->setCurrentIndex(m_tier->findData(tier ? static_cast<int>(*tier) : -1));
}

void CastView::setInputs(const CastViewInputs &inputs)
{
    const bool newScript = inputs.parse != m_inputs.parse;
    m_inputs = inputs;
    // The same parse, given again at a profile edit or a visit, is not read again.
    m_unmarkedSpeakers->setScript(m_inputs.parse);
    m_genderSuggestions->setScript(m_inputs.parse);
    refresh();
    if (newScript)
        m_form->scriptChanged();
}

CastProfiles CastView::effectiveProfiles(const CastViewInputs &inputs)
{
    CastProfiles profiles = inputs.storedProfiles;
    for (const NameCount &character : inputs.characters) {
        if (!profiles.contains(character.first))
            profiles.insert(character.first, CastProfile{});
    }
    return profiles;
}

QStringList CastView::orphanProfileNames(const CastViewInputs &inputs)
{
    QSet<QString> listed;
    listed.reserve(qsizetype(inputs.characters.size()));
    for (const NameCount &character : inputs.characters)
        listed.insert(character.first);
    QStringList names;
    for (auto it = inputs.storedProfiles.cbegin(); it != inputs.storedProfiles.cend(); ++it) {
        if (!listed.contains(it.key()) && !(it.value() == CastProfile{}))
            names << it.key();
    }
    std::sort(names.begin(), names.end());   // code-point order, case-sensitive
    return names;
}

std::optional<QString> CastView::effectiveSelection() const
{
    const CastProfiles profiles = effectiveProfiles(m_inputs);
    const std::optional<QString> &selected = m_viewModel->selectedCharacter();
    if (selected && profiles.contains(*selected))
        return selected;
    const auto rows = m_viewModel->filteredRows(m_inputs.characters, profiles, m_inputs.characterSceneIndex);
    if (!rows.empty())
        return rows.front().first;
    return std::nullopt;
}

void CastView::refresh()
{
    if (m_filter->text() != m_viewModel->filter())
        m_filter->setText(m_viewModel->filter());
    refreshList();
    refreshDetail();
}

std::vector<CastView::ListRow> CastView::listRows() const
{
    std::vector<ListRow> rows;
    const CastProfiles profiles = effectiveProfiles(m_inputs);
    for (const NameCount &row : m_viewModel->filteredRows(m_inputs.characters, profiles, m_inputs.characterSceneIndex)) {
        const CastProfile profile = profiles.value(row.first);
        QString second = displayName(profile.tier);
        if (!profile.aliasOf.isEmpty())
            second += QStringLiteral(" \u00b7 alias of ") + profile.aliasOf;
        // A part added in the Breakdown has no cue to count: a "0" there read as no scene,
        // beside a header that says it is in one.
        const bool speaks = row.second > 0;
        if (!speaks)
            second += QStringLiteral(" \u00b7 no lines");
        // A speaker taken out of every scene it speaks in is on no paper: its cue count there
        // read as a scene, beside a header and a casting report that say it is in none. So is
        // one whose lines stand in no scene, which nothing took out.
        const auto scenes = m_inputs.characterSceneIndex.constFind(row.first);
        const bool onPapers = scenes != m_inputs.characterSceneIndex.cend() && !scenes->empty();
        if (speaks && !onPapers)
            second += m_inputs.speakersInScenes.contains(row.first) ? QStringLiteral(" \u00b7 taken out of every scene")
                                                                    : QStringLiteral(" \u00b7 in no scene");
        rows.push_back({ListRow::Kind::character, row.first,
                        profile.aliasOf.isEmpty() ? std::nullopt : std::optional(CastMarkKind::alias),
                        speaks && onPapers ? QString::number(row.second) : QString(), second});
    }
    const QStringList orphans = orphanProfileNames(m_inputs);
    if (!orphans.isEmpty()) {
        rows.push_back({ListRow::Kind::orphanHeader, QStringLiteral("No longer in script (%1)").arg(orphans.size()),
                        std::nullopt, QString(), QString()});
        for (const QString &name : orphans) {
            rows.push_back({ListRow::Kind::orphan, name, CastMarkKind::orphan, QString(),
                            displayName(m_inputs.storedProfiles.value(name).tier)
                                + QStringLiteral(" \u00b7 no longer in script")});
        }
    }
    return rows;
}

void CastView::refreshList()
{
    m_refreshingList = true;
    applyRows(listRows());
    // The row of the character the detail shows, the first when none was chosen yet.
    markCurrentRow(effectiveSelection());
    m_refreshingList = false;
}

void CastView::applyRows(std::vector<ListRow> rows)
{
    if (rows == m_rows)
        return;
    // A row is the same row while it lists the same name in the same section; the header is one.
    const auto keyOf = [](const ListRow &row) {
        return QString::number(int(row.kind)) + QChar(u'\x1f')
               + (row.kind == ListRow::Kind::orphanHeader ? QString() : row.name);
    };
    QHash<QString, int> oldAt;
    oldAt.reserve(qsizetype(m_rows.size()));
    for (int i = 0; i < int(m_rows.size()); ++i)
        oldAt.insert(keyOf(m_rows[size_t(i)]), i);
    std::vector<int> fromOld(rows.size(), -1);
    for (size_t j = 0; j < rows.size(); ++j)
        fromOld[j] = oldAt.value(keyOf(rows[j]), -1);

    // The rows kept where they are: the longest run of old rows still in the same order. Every
    // other row is taken out and put in at its new place; its widget goes with it, so a move,
    // like a new row, builds one, and an edit that reorders a row or two leaves the rest alone.
    std::vector<int> tails;        // positions in `rows` ending the best run of each length
    std::vector<int> before(rows.size(), -1);
    for (int j = 0; j < int(rows.size()); ++j) {
        const int old = fromOld[size_t(j)];
        if (old < 0)
            continue;
        const auto at = std::lower_bound(tails.begin(), tails.end(), old,
                                         [&](int tail, int value) { return fromOld[size_t(tail)] < value; });
        if (at != tails.begin())
            before[size_t(j)] = *(at - 1);
        if (at == tails.end())
            tails.push_back(j);
        else
            *at = j;
    }
    std::vector<bool> keptNew(rows.size(), false);
    std::vector<bool> keptOld(m_rows.size(), false);
    for (int j = tails.empty() ? -1 : tails.back(); j >= 0; j = before[size_t(j)]) {
        keptNew[size_t(j)] = true;
        keptOld[size_t(fromOld[size_t(j)])] = true;
    }

    for (int i = int(m_rows.size()) - 1; i >= 0; --i) {
        if (!keptOld[size_t(i)])
            delete m_list->takeItem(i);
    }
    std::vector<ListRow> previous = std::move(m_rows);
    m_rows = std::move(rows);
    for (int j = 0; j < int(m_rows.size()); ++j) {
        const ListRow &row = m_rows[size_t(j)];
        if (keptNew[size_t(j)]) {
            if (previous[size_t(fromOld[size_t(j)])] == row)
                continue;
            // Drawn again with the rows waiting for theirs: a change to every count of a long
            // list is drawn over several turns like a new list.
            QListWidgetItem *item = m_list->item(j);
            if (row.kind == ListRow::Kind::orphanHeader) {
                item->setText(row.name);
            } else if (QWidget *stale = m_list->itemWidget(item)) {
                stale->hide();
                m_list->setItemWidget(item, nullptr);
            }
            continue;
        }
        auto *item = new QListWidgetItem;
        if (row.kind == ListRow::Kind::orphanHeader) {
            item->setFlags(Qt::NoItemFlags);
            QFont font = item->font();
            font.setBold(true);
            item->setFont(font);
        } else {
            item->setData(nameRole, row.name);
            item->setData(Qt::AccessibleTextRole, row.name);
            if (row.kind == ListRow::Kind::orphan)
                item->setData(orphanRole, true);
            // Drawn at a later turn; until then it holds a row's room, so the list does not jump.
            item->setSizeHint({1, rowHeight()});
        }
        m_list->insertItem(j, item);
        if (row.kind == ListRow::Kind::orphanHeader)
            showRow(j);
    }
    buildPendingRows();
}

void CastView::showRow(int at)
{
    const ListRow &row = m_rows[size_t(at)];
    QListWidgetItem *item = m_list->item(at);
    if (row.kind == ListRow::Kind::orphanHeader) {
        item->setText(row.name);
        return;
    }
    QWidget *widget = rowWidget(row.mark, row.name, row.count, row.detail, m_list);
    showSelected(widget, item->isSelected());
    item->setSizeHint(rowSize(widget));
    m_rowHeight = item->sizeHint().height();
    m_list->setItemWidget(item, widget);
}

int CastView::rowHeight()
{
    if (m_rowHeight <= 0) {
        const std::unique_ptr<QWidget> sample(
            rowWidget(std::nullopt, QStringLiteral("M"), QStringLiteral("1"), displayName(CastingTier::unassigned), m_list->viewport()));
        m_rowHeight = rowSize(sample.get()).height();
    }
    return m_rowHeight;
}

bool CastView::rowsPending() const
{
    for (int i = 0; i < m_list->count(); ++i) {
        if (m_rows[size_t(i)].kind != ListRow::Kind::orphanHeader && !m_list->itemWidget(m_list->item(i)))
            return true;
    }
    return false;
}

void CastView::buildPendingRows()
{
    // Each turn builds rows for a while and leaves the rest to the next: a list of thousands
    // would hold the window for the whole of them. The rows in sight come first.
    constexpr qint64 turnBudgetMs = 12;
    QElapsedTimer turn;
    turn.start();
    const auto waiting = [this](int at) {
        return m_rows[size_t(at)].kind != ListRow::Kind::orphanHeader && !m_list->itemWidget(m_list->item(at));
    };
    const int count = m_list->count();
    const QModelIndex top = m_list->indexAt(QPoint(1, 1));
    const int first = top.isValid() ? top.row() : 0;
    const int inSight = m_list->viewport()->height() / std::max(1, rowHeight()) + 2;
    for (int at = first; at < std::min(count, first + inSight); ++at) {
        if (waiting(at))
            showRow(at);
    }
    for (int at = 0; at < count && turn.elapsed() < turnBudgetMs; ++at) {
        if (waiting(at))
            showRow(at);
    }
    if (rowsPending())
        m_rowBuilder->start();
    else
        m_rowBuilder->stop();
}

void CastView::markCurrentRow(const std::optional<QString> &selected)
{
    int current = -1;
    if (selected) {
        for (int i = 0; i < int(m_rows.size()) && current < 0; ++i) {
            if (m_rows[size_t(i)].kind != ListRow::Kind::orphanHeader && m_rows[size_t(i)].name == *selected)
                current = i;
        }
    }
    if (m_list->currentRow() == current && (current < 0 || m_list->item(current)->isSelected()))
        return;
    if (current < 0) {
        m_list->setCurrentItem(nullptr);
        m_list->clearSelection();
        return;
    }
    m_list->setCurrentRow(current);
}

void CastView::refreshDetail()
{
    const std::optional<QString> selection = effectiveSelection();
    m_headerName->setText(selection ? *selection : QStringLiteral("No character selected"));
    m_headerScenes->setVisible(selection.has_value());
    if (!selection) {
        m_detail->setCurrentWidget(m_placeholder);
        return;
    }
    const std::vector<CharacterSceneRef> scenes = m_inputs.characterSceneIndex.value(*selection);
    m_headerScenes->setText(sceneCountText(static_cast<int>(scenes.size())));

    const CastProfiles profiles = effectiveProfiles(m_inputs);
    CastFormInputs form;
    form.name = *selection;
    form.profile = profiles.value(*selection);
    form.characters = m_inputs.characters;
    form.scenes = scenes;
    if (m_voiceInputs)
        form.voice = m_voiceInputs(*selection, profiles);
    form.reads = m_reads;
    const QString name = *selection;
    form.brief = [this, name] {
        return CharacterReads::characterBrief(name, m_inputs.storedProfiles, m_inputs.characterSceneIndex, *m_inputs.parse);
    };
    form.inferGender = [this](const QString &who) { return m_genderSuggestions->lookUp(who); };
    m_form->setInputs(form);
    m_detail->setCurrentWidget(m_form);
}

void CastView::refreshVoiceRow()
{
    const std::optional<QString> selection = effectiveSelection();
    if (!selection || !m_voiceInputs || m_form->name() != *selection)
        return;
    m_form->setVoiceInputs(m_voiceInputs(*selection, effectiveProfiles(m_inputs)));
}

void CastView::showListMenu(const QPoint &position)
{
    QListWidgetItem *item = m_list->itemAt(position);
    if (!item || !item->data(orphanRole).toBool())
        return;
    const QString name = item->data(nameRole).toString();
    QMenu menu(this);
    QAction *remove = menu.addAction(QStringLiteral("Remove Profile"));
    remove->setObjectName(QStringLiteral("removeProfile"));
    connect(remove, &QAction::triggered, this, [this, name] { emit profileRemoved(name); });
    menu.exec(m_list->viewport()->mapToGlobal(position));
}

} // namespace tolvex
