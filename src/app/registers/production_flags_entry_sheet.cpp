#include "app/registers/production_flags_entry_sheet.h"

#include "app/cast/field_commit.h"
#include "app/shell/badge.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tolvex {

namespace {

QLabel *plain(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QString badgeText(SpecialtyBurden burden)
{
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
    label->setStyleSheet(QStringLiteral("background: %1; border-radius: 3px;").arg(colour.name(QColor::HexArgb)));
    return label;
}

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
    : RegisterEntrySheet({QStringLiteral("Production Flags"),
                          QStringLiteral("Confirm detected specialty and risk elements, add handling, then export the "
                                         "Stunt/VFX breakdown or Risk register."),
                          QStringLiteral("Select or confirm a flag"),
                          QStringLiteral("Confirm a detected element on the left, or add one manually, then add "
                                         "handling here.")},
                         {290, 800, 600, 840}, parent)
{
    setObjectName(QStringLiteral("productionFlagsEntrySheet"));
    m_summary = plain(QString(), footer());
    m_summary->setObjectName(QStringLiteral("registerSummary"));
    m_summary->setForegroundRole(QPalette::PlaceholderText);
    m_done = new QPushButton(QStringLiteral("Done"), footer());
    m_export = new QToolButton(footer());
    m_export->setObjectName(QStringLiteral("exportMenu"));
    m_export->setText(QStringLiteral("Export\u2026"));
    m_export->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(m_export);
    const auto item = [this, menu](const QString &text, ProductionFlagExportTarget target) {
        QAction *action = menu->addAction(text);
        connect(action, &QAction::triggered, this, [this, target] { emit exportRequested(target); });
    };
    menu->addSection(QStringLiteral("Stunt / VFX Breakdown"));
    item(QStringLiteral("PDF"), ProductionFlagExportTarget::stuntVFXPDF);
    item(QStringLiteral("CSV"), ProductionFlagExportTarget::stuntVFXCSV);
    menu->addSection(QStringLiteral("Risk Register"));
    item(QStringLiteral("PDF"), ProductionFlagExportTarget::riskPDF);
    item(QStringLiteral("CSV"), ProductionFlagExportTarget::riskCSV);
    m_export->setMenu(menu);
    footerLayout()->addWidget(m_summary);
    footerLayout()->addStretch(1);
    footerLayout()->addWidget(m_done);
    footerLayout()->addWidget(m_export);
    connect(m_done, &QPushButton::clicked, this, &RegisterEntrySheet::doneRequested);
    refresh();
}

void ProductionFlagsEntrySheet::setData(const ProductionFlagData &data, const QList<ProductionFlagCandidate> &candidates)
{
    m_data = data;
    m_candidates = candidates;
    refresh();
}

QColor ProductionFlagsEntrySheet::tint(SpecialtyBurden burden) const
{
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
    QList<ProductionFlagCandidate> visible;
    for (const ProductionFlagCandidate &candidate : ProductionFlagCandidate::pending(m_candidates, m_data.flags)) {
        if (!dismissedCandidateIDs().contains(candidate.id()))
            visible << candidate;
    }
    std::stable_sort(visible.begin(), visible.end(), [](const ProductionFlagCandidate &a, const ProductionFlagCandidate &b) {
        const auto burdenA = burden(a.category);
        const auto burdenB = burden(b.category);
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
    QString text = QString::number(flags.size()) + QStringLiteral(" flag") + (flags.size() == 1 ? QString() : QStringLiteral("s"));
    if (high > 0)
        text += QStringLiteral(" \u00b7 ") + QString::number(high) + QStringLiteral(" high-burden");
    return text;
}

void ProductionFlagsEntrySheet::write(const QList<ProductionFlag> &flags, const QString &actionName)
{
    ProductionFlagData data = m_data;
    data.flags = flags;
    if (data == m_data)
        return;
    m_data = data;
    emit edited(data, actionName);
    // Shown at once, also where nobody hands the stored register back.
    refresh();
}

const ProductionFlag *ProductionFlagsEntrySheet::selected() const
{
    if (!selectedID())
        return nullptr;
    for (const ProductionFlag &flag : m_data.flags) {
        if (flag.id == *selectedID())
            return &flag;
    }
    return nullptr;
}

bool ProductionFlagsEntrySheet::hasSelectedItem() const
{
    return selected() != nullptr;
}

void ProductionFlagsEntrySheet::editSelected(const std::function<void(ProductionFlag &)> &change)
{
    if (!selectedID())
        return;
    QList<ProductionFlag> flags = m_data.flags;
    for (ProductionFlag &flag : flags) {
        if (flag.id == *selectedID()) {
            change(flag);
            write(flags, QStringLiteral("Edit Production Flag"));
            return;
        }
    }
}

void ProductionFlagsEntrySheet::buildRail(QVBoxLayout *rail)
{
    QWidget *content = railContent();
    const QList<ProductionFlagCandidate> visible = visibleCandidates();
    if (!visible.isEmpty()) {
        rail->addWidget(new EntrySheetSectionTitle(QStringLiteral("Detected \u2014 review & dismiss what doesn't apply"), content));
        for (const ProductionFlagCandidate &candidate : visible) {
            const SpecialtyBurden weight = burden(candidate.category);
            auto *titleLine = new QWidget(content);
            auto *titleRow = new QHBoxLayout(titleLine);
            titleRow->setContentsMargins(0, 0, 0, 0);
            titleRow->setSpacing(6);
            auto *name = plain(title(candidate.category), titleLine);
            name->setFont(styledFont(FontStyle::subheadline, QFont::Medium, name->font()));
            titleRow->addWidget(name);
            titleRow->addWidget(new ProvenanceBadge(badgeText(weight), tint(weight), titleLine));
            titleRow->addStretch(1);
            rail->addWidget(candidateCard(
                content, titleLine, QStringLiteral("sc. ") + candidate.sceneRef, candidate.sourcePhrase, tint(weight),
                0.55,
                [this, candidate] {
                    const ProductionFlag flag = ProductionFlag::fromCandidate(candidate);
                    QList<ProductionFlag> flags = m_data.flags;
                    flags << flag;
                    write(flags, QStringLiteral("Confirm Production Flag"));
                    setSelectedID(flag.id);
                    refresh();
                },
                candidate.id()));
        }
    }
    rail->addWidget(new EntrySheetSectionTitle(QStringLiteral("Confirmed flags"), content));
    if (m_data.flags.isEmpty()) {
        auto *none = plain(QStringLiteral("None yet. Confirm a detection above, or add one manually."), content);
        none->setObjectName(QStringLiteral("noneYet"));
        none->setWordWrap(true);
        none->setFont(styledFont(FontStyle::caption, QFont::Normal, none->font()));
        none->setForegroundRole(QPalette::PlaceholderText);
        rail->addWidget(none);
    }
    for (const ProductionFlag &flag : m_data.flags) {
        QColor colour = tint(burden(flag.category));
        if (burden(flag.category) == SpecialtyBurden::low)
            colour.setAlphaF(0.4);
        auto *category = plain(title(flag.category), content);
        category->setFont(styledFont(FontStyle::caption2, QFont::Normal, category->font()));
        category->setForegroundRole(QPalette::PlaceholderText);
        rail->addWidget(confirmedRow(content, flag.id, {dot(colour, content), plain(trimmedSummary(flag), content), nullptr, category}));
    }
    rail->addWidget(addButton(content, QStringLiteral("Add flag"), [this] {
        ProductionFlag flag;
        flag.category = FlagCategory::stunt;
        QList<ProductionFlag> flags = m_data.flags;
        flags << flag;
        write(flags, QStringLiteral("Add Production Flag"));
        setSelectedID(flag.id);
        refresh();
    }));
}

void ProductionFlagsEntrySheet::buildForm(QWidget *form)
{
    auto *layout = new QVBoxLayout(form);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(14);

    auto *categoryBox = new QGroupBox(form);
    auto *rows = new QFormLayout(categoryBox);
    auto *category = new QComboBox;
    category->setObjectName(QStringLiteral("categoryPicker"));
    for (FlagCategory each : allFlagCategories())
        category->addItem(title(each), rawValue(each));
    connect(category, &QComboBox::activated, this, [this, category](int index) {
        const auto chosen = flagCategoryFromRaw(category->itemData(index).toString());
        if (chosen)
            editSelected([chosen](ProductionFlag &flag) { flag.category = *chosen; });
    });
    rows->addRow(QStringLiteral("Category"), category);
    auto *burdenBlock = new QWidget(categoryBox);
    burdenBlock->setObjectName(QStringLiteral("burdenBlock"));
    rows->addRow(burdenBlock);
    auto *suggested = plain(QString(), categoryBox);
    suggested->setObjectName(QStringLiteral("suggestedDepartments"));
    suggested->setForegroundRole(QPalette::PlaceholderText);
    rows->addRow(QStringLiteral("Suggested"), suggested);
    auto *reports = plain(QString(), categoryBox);
    reports->setObjectName(QStringLiteral("reportPills"));
    reports->setForegroundRole(QPalette::PlaceholderText);
    rows->addRow(QStringLiteral("Reports"), reports);
    layout->addWidget(categoryBox);

    auto *handling = new QGroupBox(QStringLiteral("Handling"), form);
    auto *handlingRows = new QFormLayout(handling);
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

    auto *scenes = new QGroupBox(QStringLiteral("Scenes & provenance"), form);
    auto *sceneRows = new QFormLayout(scenes);
    sceneRows->addRow(QStringLiteral("Scenes"), sceneField(scenes, QStringLiteral("e.g. 12, 13"), [this](const QStringList &refs) {
                          editSelected([refs](ProductionFlag &flag) { flag.sceneRefs = refs; });
                      }));
    const ProductionFlag *flag = selected();
    if (flag && !flag->sourcePhrase.isEmpty())
        sceneRows->addRow(detectedPhraseLabel(flag->sourcePhrase, scenes));
    layout->addWidget(scenes);

    auto *remove = new QPushButton(QStringLiteral("Delete flag"), form);
    remove->setObjectName(QStringLiteral("deleteItem"));
    connect(remove, &QPushButton::clicked, this, [this] {
        const QUuid id = *selectedID();
        QList<ProductionFlag> flags = m_data.flags;
        flags.removeIf([id](const ProductionFlag &f) { return f.id == id; });
        write(flags, QStringLiteral("Delete Production Flag"));
        setSelectedID(std::nullopt);
        refresh();
    });
    layout->addWidget(remove, 0, Qt::AlignLeft);
    layout->addStretch(1);
}

void ProductionFlagsEntrySheet::refreshForm()
{
    const ProductionFlag *flag = selected();
    if (!flag || !form())
        return;
    if (auto *category = form()->findChild<QComboBox *>(QStringLiteral("categoryPicker"))) {
        const QSignalBlocker blocker(category);
        category->setCurrentIndex(category->findData(rawValue(flag->category)));
    }
    // The burden block, departments and reports follow the category; they are never stored.
    if (auto *block = form()->findChild<QWidget *>(QStringLiteral("burdenBlock"))) {
        delete block->layout();
        qDeleteAll(block->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
        auto *column = new QVBoxLayout(block);
        column->setContentsMargins(0, 2, 0, 2);
        column->setSpacing(4);
        auto *row = new QHBoxLayout;
        auto *word = plain(QStringLiteral("Burden"), block);
        word->setForegroundRole(QPalette::PlaceholderText);
        row->addWidget(word);
        row->addStretch(1);
        const SpecialtyBurden weight = burden(flag->category);
        auto *badge = new ProvenanceBadge(badgeText(weight), tint(weight), block);
        badge->setObjectName(QStringLiteral("burdenBadge"));
        badge->setProperty("badgeText", badgeText(weight));
        row->addWidget(badge);
        auto *burdenLabel = plain(label(weight), block);
        burdenLabel->setObjectName(QStringLiteral("burdenLabel"));
        row->addWidget(burdenLabel);
        column->addLayout(row);
        auto *note = plain(handlingNote(flag->category), block);
        note->setWordWrap(true);
        note->setForegroundRole(QPalette::PlaceholderText);
        column->addWidget(note);
    }
    if (auto *suggested = form()->findChild<QLabel *>(QStringLiteral("suggestedDepartments")))
        suggested->setText(suggestedDepartments(flag->category));
    if (auto *reports = form()->findChild<QLabel *>(QStringLiteral("reportPills"))) {
        QStringList pills;
        if (inStuntVFXBreakdown(flag->category))
            pills << QStringLiteral("Stunt/VFX");
        if (inRiskRegister(flag->category))
            pills << QStringLiteral("Risk");
        reports->setText(pills.join(QStringLiteral("  ")));
    }
    FieldCommit::show(form()->findChild<QPlainTextEdit *>(QStringLiteral("summaryField")), flag->summary);
    FieldCommit::show(form()->findChild<QPlainTextEdit *>(QStringLiteral("notesField")), flag->notes);
    const QStringList refs = flag->sceneRefs;
    FieldCommit::show(form()->findChild<QLineEdit *>(QStringLiteral("sceneRefsField")), refs.join(QStringLiteral(", ")),
                      [refs](const QString &text) { return parseSceneRefs(text) == refs; });
}

void ProductionFlagsEntrySheet::refreshFooter()
{
    if (!m_summary)
        return;
    m_summary->setText(summary(m_data.flags));
    m_export->setEnabled(!m_data.flags.isEmpty());
}

} // namespace tolvex
