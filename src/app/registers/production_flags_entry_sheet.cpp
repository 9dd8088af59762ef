/*
 * Builds the production flags sheet, where detected specialty and risk elements are confirmed as
 * flags, edited and exported. The register and the detections are stored in m_data and
 * m_candidates, while burden, colour, badge, departments and report membership are worked out from
 * a flag's category when they are drawn. setData stores new lists and calls the inherited refresh;
 * the rail puts the sorted candidates above the confirmed flags. Changes go through append,
 * editSelected and deleteSelected, and announceEdit sends the resulting register out as the edited
 * signal.
 */
#include "app/registers/production_flags_entry_sheet.h"

#include "app/kit/badge.h"
#include "app/kit/field_commit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tolvex {

namespace {

QString badgeText(SpecialtyBurden burden)
{
    // There is no default case, so a compiler can warn here when a burden is added. The empty text
    // after the switch covers values outside the enumeration.
    switch (burden) {
    case SpecialtyBurden::high:
        return QStringLiteral("HIGH");
    case SpecialtyBurden::medium:
        return QStringLiteral("MED");
    case SpecialtyBurden::low:
        return QStringLiteral("LOW");
    }
    return {};
}

/// A dot in the flag's burden colour.
QLabel *dot(const QColor &colour, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setFixedSize(7, 7);
    // HexArgb keeps the alpha channel, which buildRail lowers for low-burden flags: an alpha of
    // 0.4 becomes 66 in front of the colour digits. The default format would leave it out and draw
    // the dot opaque.
    label->setStyleSheet(QStringLiteral("background: %1; border-radius: 3px;").arg(colour.name(QColor::HexArgb)));
    return label;
}

// Trims spaces and tabs from both ends of a copy, leaving the stored summary and its line breaks
// alone. A summary of "  handgun " gives handgun, and one of blanks alone gives the category's
// title. Each loop tests for empty first because front and back need a character.
QString trimmedSummary(const ProductionFlag &flag)
{
    QString text = flag.summary;
    while (!text.isEmpty() && (text.front() == u' ' || text.front() == u'\t'))
        text.remove(0, 1);
    while (!text.isEmpty() && (text.back() == u' ' || text.back() == u'\t'))
        text.chop(1);
    return text.isEmpty() ? title(flag.category) : text;
}

} // namespace

ProductionFlagsEntrySheet::ProductionFlagsEntrySheet(QWidget *parent)
    : ProductionFlagsSheetBase({QStringLiteral("Production Flags"),
                                QStringLiteral("Confirm detected specialty and risk elements, add handling, then export the "
                                               "Stunt/VFX breakdown or Risk register."),
                                QStringLiteral("Select or confirm a flag"),
                                QStringLiteral("Confirm a detected element on the left, or add one manually, then add "
                                               "handling here."),
                                QStringLiteral("No detections to confirm: add a flag manually, then add handling here."),
                                QStringLiteral("Select a flag on the left, or add one manually, then add handling here.")},
                               {290, 800, 600, 840}, QStringLiteral("Edit Production Flag"), parent)
{
    setObjectName(QStringLiteral("productionFlagsEntrySheet"));
    m_export = addExportMenu();
    QMenu *menu = m_export->menu();
    // Adds one export item. The target is captured by value, so each item reports its own even
    // though the texts PDF and CSV both appear twice.
    const auto item = [this, menu](const QString &text, ProductionFlagExportTarget target) {
        QAction *action = menu->addAction(text);
        connect(action, &QAction::triggered, this, [this, target] { emit exportRequested(target); });
    };
    // A section is a separator action that has a text, which is how the loop below tells headings
    // from items.
    menu->addSection(QStringLiteral("Stunt / VFX Breakdown"));
    item(QStringLiteral("PDF"), ProductionFlagExportTarget::stuntVFXPDF);
    item(QStringLiteral("CSV"), ProductionFlagExportTarget::stuntVFXCSV);
    menu->addSection(QStringLiteral("Risk Register"));
    item(QStringLiteral("PDF"), ProductionFlagExportTarget::riskPDF);
    item(QStringLiteral("CSV"), ProductionFlagExportTarget::riskCSV);
    // A menu takes the width of its items; its section headings are drawn inside that width and
    // were cut short ("Stunt / VFX Breakd"). The menu is made wide enough for them, with the
    // room an item leaves before and after its text.
    int widest = 0;
    for (const QAction *action : menu->actions()) {
        if (action->isSeparator())
            widest = std::max(widest, menu->fontMetrics().horizontalAdvance(action->text()));
    }
    // Margin and panel width count on both sides. With a widest heading of 150 pixels, a margin of
    // 0 and a panel width of 1, the minimum becomes 150 + 2 + 64 = 216.
    const int frame = 2 * (menu->style()->pixelMetric(QStyle::PM_MenuHMargin, nullptr, menu)
                           + menu->style()->pixelMetric(QStyle::PM_MenuPanelWidth, nullptr, menu));
    menu->setMinimumWidth(widest + frame + 64);
    // Comes last because refreshFooter skips the summary while m_export is null.
    refresh();
}

void ProductionFlagsEntrySheet::setData(const ProductionFlagData &data, const QList<ProductionFlagCandidate> &candidates)
{
    // Both lists are replaced before the redraw, since visibleCandidates sets one against the
    // other.
    m_data = data;
    m_candidates = candidates;
    refresh();
}

QColor ProductionFlagsEntrySheet::tint(SpecialtyBurden burden) const
{
    // Medium and low read the palette at each call, so widgets built after a palette change get
    // the new colours.
    switch (burden) {
    case SpecialtyBurden::high:
        return highBurden();
    case SpecialtyBurden::medium:
        return palette().color(QPalette::Highlight);
    case SpecialtyBurden::low:
        return palette().color(QPalette::PlaceholderText);
    }
    return {};
}

QList<ProductionFlagCandidate> ProductionFlagsEntrySheet::visibleCandidates() const
{
    QList<ProductionFlagCandidate> visible = undismissed(ProductionFlagCandidate::pending(m_candidates, m_data.flags));
    // Puts the highest burden value first, so the ranking follows the order of the enumerators.
    // Equal burdens go by title, and the stable sort leaves candidates of one category in the
    // order they came.
    std::stable_sort(visible.begin(), visible.end(), [](const ProductionFlagCandidate &a, const ProductionFlagCandidate &b) {
        const auto burdenA = burden(a.category);
        const auto burdenB = burden(b.category);
        // Only unequal burdens are decided here. Two candidates of the same category compare false
        // both ways, as the sort requires.
        if (burdenA != burdenB)
            return burdenA > burdenB;
        return title(a.category) < title(b.category);   // code-point order
    });
    return visible;
}

QString ProductionFlagsEntrySheet::summary(const QList<ProductionFlag> &flags)
{
    if (flags.isEmpty())
        return QStringLiteral("No flags yet");
    const auto high = std::count_if(flags.cbegin(), flags.cend(),
                                    [](const ProductionFlag &flag) { return burden(flag.category) == SpecialtyBurden::high; });
    // Three flags, one of them high, give "3 flags · 1 high-burden"; a single medium flag gives
    // just "1 flag", since a count of zero is left out.
    QString text = QString::number(flags.size()) + QStringLiteral(" flag") + (flags.size() == 1 ? QString() : QStringLiteral("s"));
    if (high > 0)
        text += QStringLiteral(" \u00b7 ") + QString::number(high) + QStringLiteral(" high-burden");
    return text;
}

void ProductionFlagsEntrySheet::buildRail(QVBoxLayout *rail)
{
    QWidget *content = railContent();
    const QList<ProductionFlagCandidate> visible = visibleCandidates();
    if (!visible.isEmpty()) {
        addSectionTitle(rail, QStringLiteral("Detected \u2014 review & dismiss what doesn't apply"));
        for (const ProductionFlagCandidate &candidate : visible) {
            // One lookup feeds both the badge and the card's tint, so the two agree.
            const SpecialtyBurden weight = burden(candidate.category);
            auto *titleLine = new QWidget(content);
            auto *titleRow = new QHBoxLayout(titleLine);
            titleRow->setContentsMargins(0, 0, 0, 0);
            titleRow->setSpacing(6);
            auto *name = plainLabel(title(candidate.category), titleLine);
            name->setFont(styledFont(FontStyle::subheadline, QFont::Medium, name->font()));
            titleRow->addWidget(name);
            titleRow->addWidget(new ProvenanceBadge(badgeText(weight), tint(weight), titleLine));
            titleRow->addStretch(1);
            // The confirm action keeps its own copy of the candidate, because the sorted list ends
            // with this function while the card stays on screen.
            rail->addWidget(candidateCard(
                content, titleLine, QStringLiteral("sc. ") + candidate.sceneRef, candidate.sourcePhrase, tint(weight),
                0.55,
                [this, candidate] {
                    append(ProductionFlag::fromCandidate(candidate), QStringLiteral("Confirm Production Flag"));
                },
                candidate.id()));
        }
    }
    addConfirmedTitle(rail, QStringLiteral("Confirmed flags"), m_data.flags.isEmpty(), !visible.isEmpty());
    for (const ProductionFlag &flag : m_data.flags) {
        QColor colour = tint(burden(flag.category));
        // Fades only this row's dot; the colour is a local copy, so tint gives the badges and
        // cards their usual shade.
        if (burden(flag.category) == SpecialtyBurden::low)
            colour.setAlphaF(0.4);
        auto *category = plainLabel(title(flag.category), content);
        category->setFont(styledFont(FontStyle::caption2, QFont::Normal, category->font()));
        category->setForegroundRole(QPalette::PlaceholderText);
        // Using trimmedSummary means that a flag with a blank summary still has a readable name in
        // the rail.
        rail->addWidget(confirmedRow(content, flag.id, {dot(colour, content), railNameLabel(trimmedSummary(flag), content), nullptr, category}));
    }
    rail->addWidget(addButton(content, QStringLiteral("Add flag"), [this] {
        ProductionFlag flag;
        // Burden, handling note, departments and reports all come from the category, so a flag
        // added by hand starts with a definite one that the user can then change.
        flag.category = FlagCategory::stunt;
        append(flag, QStringLiteral("Add Production Flag"));
    }));
}

// Lays out the fields but leaves the parts that depend on the category empty; refreshForm fills
// them. It finds the widgets by object name, so a name changed here must be changed there too.
void ProductionFlagsEntrySheet::buildForm(QWidget *form)
{
    QVBoxLayout *layout = formColumn(form);
    auto *categoryBox = new QGroupBox(form);
    auto *rows = new QFormLayout(categoryBox);
    auto *category = new QComboBox;
    category->setObjectName(QStringLiteral("categoryPicker"));
    // The raw value travels with each item, so a choice is read back by value and not by its place
    // in the list.
    for (FlagCategory each : allFlagCategories())
        category->addItem(title(each), rawValue(each));
    // activated reports choices made by the user, not index changes made by code, so refreshForm
    // can set the picker without causing an edit. An unknown raw value changes nothing.
    connect(category, &QComboBox::activated, this, [this, category](int index) {
        const auto chosen = flagCategoryFromRaw(category->itemData(index).toString());
        if (chosen)
            editSelected([chosen](ProductionFlag &flag) { flag.category = *chosen; });
    });
    rows->addRow(QStringLiteral("Category"), category);
    // An empty holder whose contents refreshForm throws away and builds again each time it runs.
    auto *burdenBlock = new QWidget(categoryBox);
    burdenBlock->setObjectName(QStringLiteral("burdenBlock"));
    rows->addRow(burdenBlock);
    auto *suggested = plainLabel(QString(), categoryBox);
    suggested->setObjectName(QStringLiteral("suggestedDepartments"));
    suggested->setForegroundRole(QPalette::PlaceholderText);
    rows->addRow(QStringLiteral("Suggested"), suggested);
    auto *reports = plainLabel(QString(), categoryBox);
    reports->setObjectName(QStringLiteral("reportPills"));
    reports->setForegroundRole(QPalette::PlaceholderText);
    rows->addRow(QStringLiteral("Reports"), reports);
    layout->addWidget(categoryBox);

    auto *handling = new QGroupBox(QStringLiteral("Handling"), form);
    auto *handlingRows = new QFormLayout(handling);
    // Makes one multi-line field tied to a ProductionFlag member through a member pointer.
    // maxLines caps the height: at a line spacing of 16, three lines give 60 pixels and four give
    // 76. The commit handler edits the flag selected at that moment, not the one selected when the
    // form was built.
    const auto longField = [this, handlingRows](const QString &labelText, const QString &placeholder, const char *name,
                                                 int maxLines, QString ProductionFlag::*member) {
        auto *field = new QPlainTextEdit;
        field->setObjectName(QLatin1String(name));
        field->setPlaceholderText(placeholder);
        field->setTabChangesFocus(true);
        field->setMaximumHeight(field->fontMetrics().lineSpacing() * maxLines + 12);
        FieldCommit::attach(field, [this, member](const QString &text) {
            editSelected([member, text](ProductionFlag &flag) { flag.*member = text; });
        });
        handlingRows->addRow(labelText, field);
    };
    longField(QStringLiteral("Element"), QStringLiteral("What it is (e.g. handgun drawn, fired twice)"), "summaryField", 3,
              &ProductionFlag::summary);
    longField(QStringLiteral("Notes"), QStringLiteral("How it's handled, dept notes"), "notesField", 4,
              &ProductionFlag::notes);
    layout->addWidget(handling);

    // Used only for the source phrase, which is read at this point and is empty without a
    // selection. The handlers don't keep the pointer; they go through editSelected.
    const ProductionFlag *flag = selected();
    addScenesSection(
        layout, QStringLiteral("e.g. 12, 13"),
        [this](const QStringList &refs) { editSelected([refs](ProductionFlag &f) { f.sceneRefs = refs; }); },
        flag ? flag->sourcePhrase : QString());
    addDeleteButton(layout, QStringLiteral("Delete flag"),
                    [this] { deleteSelected(QStringLiteral("Delete Production Flag")); });
}

// Loads the selected flag into the form and works out again what depends on its category. It
// returns early when no flag is selected or the form isn't built.
void ProductionFlagsEntrySheet::refreshForm()
{
    const ProductionFlag *flag = selected();
    if (!flag || !form())
        return;
    if (auto *category = form()->findChild<QComboBox *>(QStringLiteral("categoryPicker"))) {
        // Keeps the picker's change signals quiet while the stored category is loaded.
        const QSignalBlocker blocker(category);
        category->setCurrentIndex(category->findData(rawValue(flag->category)));
    }
    // The burden block, departments and reports follow the category; they are never stored.
    if (auto *block = form()->findChild<QWidget *>(QStringLiteral("burdenBlock"))) {
        // The old layout must go first, as a widget that still has one won't take another. On the
        // first run there is none, and deleting null does nothing.
        delete block->layout();
        // Deleting a layout leaves its widgets behind, so they are removed separately. Only direct
        // children are listed, because each takes its own children with it and a deeper list would
        // delete those twice. Deleting at once also keeps a later search by name from finding the
        // old badge.
        qDeleteAll(block->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
        auto *column = new QVBoxLayout(block);
        column->setContentsMargins(0, 2, 0, 2);
        column->setSpacing(4);
        auto *row = new QHBoxLayout;
        auto *word = plainLabel(QStringLiteral("Burden"), block);
        word->setForegroundRole(QPalette::PlaceholderText);
        row->addWidget(word);
        row->addStretch(1);
        const SpecialtyBurden weight = burden(flag->category);
        auto *badge = new ProvenanceBadge(badgeText(weight), tint(weight), block);
        badge->setObjectName(QStringLiteral("burdenBadge"));
        // Repeats the text as a dynamic property, so it can be read from the widget by name.
        badge->setProperty("badgeText", badgeText(weight));
        row->addWidget(badge);
        auto *burdenLabel = plainLabel(label(weight), block);
        burdenLabel->setObjectName(QStringLiteral("burdenLabel"));
        row->addWidget(burdenLabel);
        column->addLayout(row);
        auto *note = plainLabel(handlingNote(flag->category), block);
        note->setWordWrap(true);
        note->setForegroundRole(QPalette::PlaceholderText);
        column->addWidget(note);
    }
    if (auto *suggested = form()->findChild<QLabel *>(QStringLiteral("suggestedDepartments")))
        suggested->setText(suggestedDepartments(flag->category));
    if (auto *reports = form()->findChild<QLabel *>(QStringLiteral("reportPills"))) {
        // A category can be in both reports, in one or in neither: both give "Stunt/VFX  Risk",
        // and neither clears the label left by the previous flag.
        QStringList pills;
        if (inStuntVFXBreakdown(flag->category))
            pills << QStringLiteral("Stunt/VFX");
        if (inRiskRegister(flag->category))
            pills << QStringLiteral("Risk");
        reports->setText(pills.join(QStringLiteral("  ")));
    }
    // These two show the stored text as it is; trimming is only done for the rail.
    FieldCommit::show(form()->findChild<QPlainTextEdit *>(QStringLiteral("summaryField")), flag->summary);
    FieldCommit::show(form()->findChild<QPlainTextEdit *>(QStringLiteral("notesField")), flag->notes);
    showSceneRefs(flag->sceneRefs);
}

void ProductionFlagsEntrySheet::refreshFooter()
{
    // m_export is still null until the constructor has added the menu.
    if (!m_export)
        return;
    setSummary(summary(m_data.flags));
    // An empty register has nothing to export, so the menu opens only once a flag is confirmed or
    // added.
    m_export->setEnabled(!m_data.flags.isEmpty());
}

// Passes the register on together with the name of the action and leaves m_data untouched.
void ProductionFlagsEntrySheet::announceEdit(const ProductionFlagData &data, const QString &actionName)
{
    emit edited(data, actionName);
}

} // namespace tolvex
