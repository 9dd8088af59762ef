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
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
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

/// Draws each row's texts and marks in the highlighted-text colour while the row is selected, and
/// in their own colours otherwise: the quiet grey of a detail line is faint on the highlight.
void showSelectedRows(const QListWidget *list)
{
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem *item = list->item(i);
        QWidget *row = list->itemWidget(item);
        if (!row)
            continue;
        const bool selected = item->isSelected();
        for (QLabel *label : row->findChildren<QLabel *>()) {
            if (!label->property("restingRole").isValid())
                label->setProperty("restingRole", int(label->foregroundRole()));
            label->setForegroundRole(selected ? QPalette::HighlightedText
                                              : QPalette::ColorRole(label->property("restingRole").toInt()));
        }
        for (CastMark *mark : row->findChildren<CastMark *>())
            mark->setSelected(selected);
    }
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
    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] { showSelectedRows(m_list); });
    connect(m_list, &QListWidget::customContextMenuRequested, this, &CastView::showListMenu);
    connect(m_viewModel, &CastViewModel::filterChanged, this, &CastView::refresh);
    connect(m_viewModel, &CastViewModel::tierFilterChanged, this, &CastView::refresh);
    connect(m_viewModel, &CastViewModel::selectedCharacterChanged, this, &CastView::refresh);

    m_filter->setText(m_viewModel->filter());
    const auto tier = m_viewModel->tierFilter();
    m_tier->setCurrentIndex(m_tier->findData(tier ? static_cast<int>(*tier) : -1));
}

void CastView::setInputs(const CastViewInputs &inputs)
{
    m_inputs = inputs;
    // The same parse, given again at a profile edit or a visit, is not read again.
    m_unmarkedSpeakers->setScript(m_inputs.parse);
    m_genderSuggestions->setScript(m_inputs.parse);
    refresh();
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
    QStringList names;
    for (auto it = inputs.storedProfiles.cbegin(); it != inputs.storedProfiles.cend(); ++it) {
        const bool listed = std::any_of(inputs.characters.cbegin(), inputs.characters.cend(),
                                        [&](const NameCount &character) { return character.first == it.key(); });
        if (!listed && !(it.value() == CastProfile{}))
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

void CastView::refreshList()
{
    m_refreshingList = true;
    m_list->clear();
    const CastProfiles profiles = effectiveProfiles(m_inputs);
    // The row of the character the detail shows, the first when none was chosen yet.
    const std::optional<QString> selected = effectiveSelection();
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
        // read as a scene, beside a header and a casting report that say it is in none.
        const auto scenes = m_inputs.characterSceneIndex.constFind(row.first);
        const bool onPapers = scenes != m_inputs.characterSceneIndex.cend() && !scenes->empty();
        if (speaks && !onPapers)
            second += QStringLiteral(" \u00b7 taken out of every scene");
        auto *item = new QListWidgetItem(m_list);
        item->setData(nameRole, row.first);
        item->setData(Qt::AccessibleTextRole, row.first);
        QWidget *widget = rowWidget(profile.aliasOf.isEmpty() ? std::nullopt : std::optional(CastMarkKind::alias),
                                    row.first, speaks && onPapers ? QString::number(row.second) : QString(), second,
                                    m_list);
        item->setSizeHint(rowSize(widget));
        m_list->setItemWidget(item, widget);
        if (selected == row.first)
            m_list->setCurrentItem(item);
    }
    const QStringList orphans = orphanProfileNames(m_inputs);
    if (!orphans.isEmpty()) {
        auto *header = new QListWidgetItem(QStringLiteral("No longer in script (%1)").arg(orphans.size()), m_list);
        header->setFlags(Qt::NoItemFlags);
        QFont font = header->font();
        font.setBold(true);
        header->setFont(font);
        for (const QString &name : orphans) {
            auto *item = new QListWidgetItem(m_list);
            item->setData(nameRole, name);
            item->setData(orphanRole, true);
            item->setData(Qt::AccessibleTextRole, name);
            QWidget *widget = rowWidget(CastMarkKind::orphan, name, QString(),
                                        displayName(m_inputs.storedProfiles.value(name).tier)
                                            + QStringLiteral(" \u00b7 no longer in script"),
                                        m_list);
            item->setSizeHint(rowSize(widget));
            m_list->setItemWidget(item, widget);
            if (selected == name)
                m_list->setCurrentItem(item);
        }
    }
    m_refreshingList = false;
    showSelectedRows(m_list);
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
