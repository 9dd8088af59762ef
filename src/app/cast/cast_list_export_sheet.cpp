/*
 * Builds the export sheet and keeps its controls in step with one set of values: the picker's
 * scope, m_format, m_spec and m_layout. A click on a control goes to a setter, which changes the
 * value and calls refresh(), and refresh() alone writes the values back into the buttons, boxes,
 * summary and count. Since ticking a box in code also fires its toggled signal, m_updating marks
 * the time in which such signals must be ignored. Export emits the current values in
 * exportRequested, and the preset menu and its save prompt end in setSpec() like any other change
 * of columns.
 */
#include "app/cast/cast_list_export_sheet.h"
#include "app/kit/menu_text.h"

#include "app/sheets/export_options_frame.h"

#include "app/kit/form_kit.h"
#include "casting/cast_report_preset_store.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace tolvex {

namespace {

/// A rounded box on the control background, as the columns and count boxes are drawn.
QFrame *roundedBox(const QString &name, QWidget *parent)
{
    auto *box = new QFrame(parent);
    box->setObjectName(name);
    // The rule names this one box. A plain QFrame selector would also match the labels inside it,
    // since QLabel is a QFrame.
    box->setStyleSheet(QStringLiteral("QFrame#%1 { background: palette(alternate-base); border-radius: 9px; }").arg(name));
    return box;
}

/// A row of exclusive, checkable buttons that reads as one segmented control.
QHBoxLayout *segmentRow(QButtonGroup *group, const QString &caption, QWidget *parent)
{
    // Only the caption is placed here; the caller creates the buttons, adds each to both the group
    // and the row, and closes the row with a stretch.
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(new QLabel(caption, parent));
    group->setExclusive(true);
    return row;
}

QPushButton *segment(const QString &text, const QString &name, const QString &help, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setCheckable(true);
    // In a dialog a push button is auto-default unless told otherwise, so Enter would press
    // whichever segment has the focus.
    button->setAutoDefault(false);
    button->setToolTip(help);
    return button;
}

QString plural(int count, const QString &word)
{
    // Only a count of exactly 1 stays singular: "1 scene", but "0 scenes" and "3 scenes".
    return QString::number(count) + u' ' + word + (count == 1 ? QString() : QStringLiteral("s"));
}

} // namespace

std::vector<CastListFormat> CastListExportSheet::offeredFormats(CastReportLayout layout)
{
    if (layout == CastReportLayout::grid)
        return allCastListFormats();
    return {CastListFormat::pdf, CastListFormat::markdown, CastListFormat::csv};
}

QString CastListExportSheet::columnsSummary(const CastReportSpec &spec)
{
    // The parts follow a fixed order and absent ones leave no separator. With both flags set and a
    // blank column "Notes" the line reads "one row per actor (aliases collapsed) · leads first ·
    // blank Notes column"; with none of them it is empty, and refresh() hides the label.
    QStringList parts;
    if (spec.collapseAliases)
        parts << QStringLiteral("one row per actor (aliases collapsed)");
    if (spec.sortByScenesDescending)
        parts << QStringLiteral("leads first");
    if (!spec.trailingBlankColumns.isEmpty())
        parts << QStringLiteral("blank ") + spec.trailingBlankColumns.join(QStringLiteral(", ")) + QStringLiteral(" column");
    return parts.join(QStringLiteral(" · "));
}

CastReportSpec CastListExportSheet::withColumn(const CastReportSpec &spec, CastReportColumn column, bool on)
{
    // The name column cannot be switched, so the spec comes back whole, with its preset name and
    // flags, and does not turn into "Custom".
    if (column == CastReportColumn::name)
        return spec;
    const auto has = [&spec](CastReportColumn c) {
        return std::find(spec.columns.begin(), spec.columns.end(), c) != spec.columns.end();
    };
    CastReportSpec result;
    result.presetName = QStringLiteral("Custom");
    result.columns.push_back(CastReportColumn::name);
    // Walking the full column list instead of appending the new column keeps the canonical order.
    // If that list is name, A, B, C and the spec has name, A, C, switching B on gives name, A, B,
    // C. The switched column follows the new state, and the others follow the old spec.
    for (CastReportColumn c : allCastReportColumns()) {
        if (c != CastReportColumn::name && (c == column ? on : has(c)))
            result.columns.push_back(c);
    }
    return result;
}

CastListExportSheet::CastListExportSheet(const QString &scriptName, std::vector<SceneBreakdown> breakdowns,
                                         CastAliasResolver aliases, const CastListExportChoice &choice,
                                         std::optional<int> currentSceneIndex, QWidget *parent)
    : QDialog(parent)
    , m_breakdowns(std::move(breakdowns))
    , m_aliases(std::move(aliases))
    , m_format(choice.format)
    , m_spec(choice.spec)
    , m_layout(choice.layout)
    , m_userPresets(CastReportPresetStore::userPresets())
{
    // The parameter breakdowns has been moved from by now, so the body must read m_breakdowns
    // instead.
    const ExportOptionsFrame frame = buildExportOptionsFrame(this, QStringLiteral("Export Cast List"), scriptName);
    frame.scriptName->setFont(styledFont(FontStyle::caption, QFont::Normal, frame.scriptName->font()));
    showScriptName(frame.scriptName, scriptName);
    QVBoxLayout *body = frame.body;
    m_export = frame.exportButton;

    auto *whole = new QWidget(this);
    auto *wholeLayout = new QVBoxLayout(whole);
    wholeLayout->setContentsMargins(0, 8, 0, 8);
    wholeLayout->addWidget(secondaryLabel(QStringLiteral("Every speaking character in the script."), whole), 0,
                           Qt::AlignHCenter);
    m_picker = new SceneScopePicker(m_breakdowns, currentSceneIndex,
                                    {ExportMode::wholeScript, ExportMode::sceneRange, ExportMode::individual},
                                    QStringLiteral("Choose which scenes' cast to include"), whole, nullptr, 170, this);
    // The scope is seeded before scopeChanged is connected further down. Otherwise refresh() could
    // run while the buttons and labels it writes to are still null.
    m_picker->setScope(choice.scope);
    body->addWidget(m_picker);

    m_layouts = new QButtonGroup(this);
    QHBoxLayout *layoutRow = segmentRow(m_layouts, QStringLiteral("Layout"), this);
    for (CastReportLayout option : allCastReportLayouts()) {
        auto *button = segment(displayName(option), QStringLiteral("layout.") + rawValue(option),
                               QStringLiteral("Grouped sections or a single Role · Description · Performer table"), this);
        // The enum value serves as the button's id, so layoutButton() can find the button again
        // and idClicked can be cast straight back to a layout. The format buttons work the same
        // way.
        m_layouts->addButton(button, int(option));
        layoutRow->addWidget(button);
    }
    layoutRow->addStretch();
    body->addLayout(layoutRow);

    m_formats = new QButtonGroup(this);
    QHBoxLayout *formatRow = segmentRow(m_formats, QStringLiteral("Format"), this);
    // A button is made for every format, including those the current layout does not offer.
    // refresh() only hides and shows them, and relies on each one being there.
    for (CastListFormat option : allCastListFormats()) {
        auto *button = segment(label(option), QStringLiteral("format.") + rawValue(option), QString(), this);
        m_formats->addButton(button, int(option));
        formatRow->addWidget(button);
    }
    formatRow->addStretch();
    body->addLayout(formatRow);

    QFrame *columnsBox = roundedBox(QStringLiteral("columnsBox"), this);
    auto *columnsLayout = new QVBoxLayout(columnsBox);
    columnsLayout->setContentsMargins(11, 11, 11, 11);
    columnsLayout->setSpacing(8);
    auto *columnsHeader = new QHBoxLayout;
    auto *columnsTitle = new QLabel(QStringLiteral("Columns"), columnsBox);
    columnsTitle->setFont(styledFont(FontStyle::subheadline, QFont::DemiBold, columnsTitle->font()));
    columnsHeader->addWidget(columnsTitle);
    columnsHeader->addStretch();
    m_presetButton = new QToolButton(columnsBox);
    m_presetButton->setObjectName(QStringLiteral("presetMenu"));
    m_presetButton->setAutoRaise(true);
    m_presetButton->setPopupMode(QToolButton::InstantPopup);
    m_presetButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_presetButton->setToolTip(QStringLiteral("Apply a saved column set, or save the current one as a preset"));
    m_presetMenu = new QMenu(m_presetButton);
    m_presetButton->setMenu(m_presetMenu);
    columnsHeader->addWidget(m_presetButton);
    columnsLayout->addLayout(columnsHeader);
    auto *grid = new QGridLayout;
    grid->setVerticalSpacing(2);
    int cell = 0;
    for (CastReportColumn column : allCastReportColumns()) {
        auto *box = new QCheckBox(tolvex::title(column), columnsBox);
        box->setObjectName(QStringLiteral("column.") + rawValue(column));
        // The name column is part of every cast list, so its box shows its state but cannot be
        // clicked.
        box->setEnabled(column != CastReportColumn::name);
        // toggled also fires when refresh() ticks boxes in code. Without the check on m_updating,
        // applying a preset would run setColumnChecked() halfway through, and the preset would
        // become a "Custom" spec without its flags and blank columns.
        connect(box, &QCheckBox::toggled, this, [this, column](bool on) {
            if (!m_updating)
                setColumnChecked(column, on);
        });
        m_columns[column] = box;
        grid->addWidget(box, cell / 2, cell % 2);
        ++cell;
    }
    columnsLayout->addLayout(grid);
    m_summary = secondaryLabel(QString(), columnsBox);
    m_summary->setObjectName(QStringLiteral("columnsSummary"));
    m_summary->setFont(styledFont(FontStyle::caption, QFont::Normal, m_summary->font()));
    m_summary->setWordWrap(true);
    columnsLayout->addWidget(m_summary);
    body->addWidget(columnsBox);

    QFrame *countBox = roundedBox(QStringLiteral("countBox"), this);
    auto *countLayout = new QHBoxLayout(countBox);
    countLayout->setContentsMargins(11, 11, 11, 11);
    countLayout->setSpacing(10);
    m_count = new QLabel(countBox);
    m_count->setObjectName(QStringLiteral("castCount"));
    m_count->setTextFormat(Qt::RichText);
    countLayout->addWidget(m_count, 1);
    body->addWidget(countBox);

    // The button is already disabled when the selection has no cast; the check here repeats that
    // rule at the moment of the click. The sheet does not close itself, which is left to whoever
    // receives the signal.
    connect(m_export, &QPushButton::clicked, this, [this] {
        if (canExport())
            emit exportRequested(selection(), m_format, m_spec, m_layout);
    });

    connect(m_picker, &SceneScopePicker::scopeChanged, this, &CastListExportSheet::refresh);
    // idClicked reports clicks only and not setChecked(), so refresh() can check the buttons of
    // both groups without calling the setters again.
    connect(m_layouts, &QButtonGroup::idClicked, this, [this](int id) { setReportLayout(CastReportLayout(id)); });
    connect(m_formats, &QButtonGroup::idClicked, this, [this](int id) { setFormat(CastListFormat(id)); });
    connect(m_presetMenu, &QMenu::aboutToShow, this, &CastListExportSheet::fillPresetMenu);
    // The menu is filled once now so that it has its entries before it first opens; the first
    // refresh() then brings every control to the seeded values.
    fillPresetMenu();
    refresh();
}

CastListExportChoice CastListExportSheet::choice() const
{
    // Taken from the live controls, so the caller can keep it and pass it to the next sheet to
    // open with the same state.
    return {m_picker->scope(), m_format, m_spec, m_layout};
}

ExportSelection CastListExportSheet::selection() const
{
    const ExportSceneScope &scope = m_picker->scope();
    switch (scope.mode) {
    case ExportMode::sceneRange:
        return ExportSelection::sceneRange(scope.rangeFrom, scope.rangeTo);
    case ExportMode::individual:
        return ExportSelection::individual(scope.individual);
    // The picker is built without the by-character mode, so a scope in that mode is treated as the
    // whole script.
    case ExportMode::wholeScript:
    case ExportMode::byCharacter:
        break;
    }
    return ExportSelection::wholeScript();
}

std::vector<int> CastListExportSheet::selectedScenes() const
{
    // Worked out anew on each call from the picker's current scope, so there is no cached list to
    // invalidate when the scope changes.
    return PDFExportScope::sceneIndices(selection(), int(m_breakdowns.size()), m_breakdowns, m_aliases);
}

int CastListExportSheet::castCount() const
{
    // The set removes duplicates after aliases are resolved. Scenes with casts ANNA, BEN and ANNA,
    // CARA count 3 characters; if CARA is an alias of ANNA they count 2. An index outside the
    // breakdowns is skipped.
    std::set<QString> names;
    for (int index : selectedScenes()) {
        if (index < 0 || size_t(index) >= m_breakdowns.size())
            continue;
        for (const QString &name : m_breakdowns[size_t(index)].cast)
            names.insert(m_aliases.canonicalName(name));
    }
    return int(names.size());
}

QString CastListExportSheet::countText() const
{
    const int cast = castCount();
    if (cast < 1)
        return QStringLiteral("No cast in the selected scenes.");
    // The first arg() fills %1, and the second call fills %2 and %3 together. Three characters in
    // two scenes give "<b>3</b> characters · 2 scenes"; one in one scene gives "<b>1</b> character
    // · 1 scene".
    return QStringLiteral("<b>%1</b>%2 · %3")
        .arg(cast)
        .arg(cast == 1 ? QStringLiteral(" character") : QStringLiteral(" characters"),
             plural(int(selectedScenes().size()), QStringLiteral("scene")));
}

bool CastListExportSheet::canExport() const
{
    return castCount() > 0;
}

QAbstractButton *CastListExportSheet::formatButton(CastListFormat format) const
{
    return m_formats->button(int(format));
}

QAbstractButton *CastListExportSheet::layoutButton(CastReportLayout layout) const
{
    return m_layouts->button(int(layout));
}

QCheckBox *CastListExportSheet::columnBox(CastReportColumn column) const
{
    // Looked up with find() because operator[] would add a null entry for an unknown column, and
    // refresh() would then dereference it.
    const auto it = m_columns.find(column);
    return it == m_columns.end() ? nullptr : it->second;
}

void CastListExportSheet::setReportLayout(CastReportLayout layout)
{
    // Even an unchanged layout goes through refresh(), so the controls are brought back in line
    // with the stored values.
    if (layout == m_layout)
        return refresh();
    m_layout = layout;
    // The format has to suit the new layout before refresh() hides buttons. Going from grid with
    // DOCX to sectioned falls back to PDF, while CSV would stay. Going back to grid does not bring
    // DOCX back.
    const auto offered = offeredFormats(layout);
    if (std::find(offered.begin(), offered.end(), m_format) == offered.end())
        m_format = CastListFormat::pdf;
    refresh();
}

void CastListExportSheet::setFormat(CastListFormat format)
{
    // A format the layout does not offer is ignored and the old one stays, so DOCX asked for in
    // the sectioned layout changes nothing.
    const auto offered = offeredFormats(m_layout);
    if (std::find(offered.begin(), offered.end(), format) != offered.end())
        m_format = format;
    refresh();
}

void CastListExportSheet::setSpec(const CastReportSpec &spec)
{
    m_spec = spec;
    refresh();
}

void CastListExportSheet::setColumnChecked(CastReportColumn column, bool on)
{
    // The refresh ticks the name box again if something other than a click, such as code, has
    // cleared it.
    if (column == CastReportColumn::name)
        return refresh();
    setSpec(withColumn(m_spec, column, on));
}

void CastListExportSheet::fillPresetMenu()
{
    // Runs each time the menu is about to show and after a save. The entries come from
    // m_userPresets, not from the store, so that list must be reloaded first whenever the store
    // has changed.
    m_presetMenu->clear();
    m_presetMenu->addAction(QStringLiteral("Standard (all columns)"), this,
                            [this] { setSpec(CastReportSpec::standard()); });
    m_presetMenu->addAction(CastReportSpec::roleSheetPreset().presetName, this,
                            [this] { setSpec(CastReportSpec::roleSheetPreset()); });
    if (!m_userPresets.isEmpty()) {
        m_presetMenu->addSeparator();
        for (const CastReportSpec &preset : m_userPresets) {
            QAction *action = m_presetMenu->addAction(menuText(preset.presetName));
            // The preset is captured by value because saving a preset replaces m_userPresets, and
            // a reference into the old list would dangle.
            connect(action, &QAction::triggered, this, [this, preset] { setSpec(preset); });
        }
    }
    m_presetMenu->addSeparator();
    m_presetMenu->addAction(QStringLiteral("Save current as preset…"), this, &CastListExportSheet::openSavePrompt);
}

void CastListExportSheet::openSavePrompt()
{
    // The prompt is built on first use and then kept as a child of the sheet, so its connections
    // are made once and not again at each opening.
    if (!m_savePrompt) {
        m_savePrompt = new QDialog(this);
        m_savePrompt->setObjectName(QStringLiteral("savePresetPrompt"));
        m_savePrompt->setWindowTitle(QStringLiteral("Save Column Preset"));
        auto *layout = new QVBoxLayout(m_savePrompt);
        auto *heading = new QLabel(QStringLiteral("Save Column Preset"), m_savePrompt);
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
        layout->addWidget(heading);
        layout->addWidget(new QLabel(QStringLiteral("Saves the current column selection as a reusable preset."), m_savePrompt));
        m_presetName = new QLineEdit(m_savePrompt);
        m_presetName->setObjectName(QStringLiteral("presetName"));
        m_presetName->setPlaceholderText(QStringLiteral("Preset name"));
        // textEdited reports typing only, so the setText() calls in this class do not come back
        // through this slot.
        connect(m_presetName, &QLineEdit::textEdited, this, [this](const QString &text) { m_newPresetName = text; });
        layout->addWidget(m_presetName);
        auto *buttons = new QDialogButtonBox(m_savePrompt);
        QPushButton *save = buttons->addButton(QStringLiteral("Save"), QDialogButtonBox::AcceptRole);
        save->setObjectName(QStringLiteral("savePresetButton"));
        QPushButton *cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
        cancel->setObjectName(QStringLiteral("cancelPresetButton"));
        layout->addWidget(buttons);
        connect(buttons, &QDialogButtonBox::accepted, m_savePrompt, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, m_savePrompt, &QDialog::reject);
        connect(m_savePrompt, &QDialog::accepted, this, &CastListExportSheet::saveTypedPreset);
        // Cancel, Escape and closing the window all end in rejected, and each of them discards the
        // typed name. Only a blank name that was accepted survives to the next opening.
        connect(m_savePrompt, &QDialog::rejected, this, [this] { setNewPresetName(QString()); });
    }
    m_presetName->setText(m_newPresetName);
    m_savePrompt->setWindowModality(Qt::WindowModal);
    m_savePrompt->open();
    m_presetName->setFocus();
}

void CastListExportSheet::setNewPresetName(const QString &name)
{
    m_newPresetName = name;
    // The prompt may not exist yet, in which case openSavePrompt() fills the field later. Equal
    // text is not set again, since setText() would move the cursor to the end.
    if (m_presetName && m_presetName->text() != name)
        m_presetName->setText(name);
}

void CastListExportSheet::saveTypedPreset()
{
    const QString trimmed = m_newPresetName.trimmed();
    if (trimmed.isEmpty())
        return;
    // A copy of the whole current spec is stored, flags and blank columns included, with only its
    // name replaced.
    CastReportSpec named = m_spec;
    named.presetName = trimmed;
    CastReportPresetStore::saveUserPreset(named);
    // The list is read back from the store instead of appending the new preset, so the menu shows
    // what the store really holds.
    m_userPresets = CastReportPresetStore::userPresets();
    fillPresetMenu();
    setSpec(named);   // also under a reserved name the store refused
    setNewPresetName(QString());
}

void CastListExportSheet::refresh()
{
    // Raised before any control is touched and lowered only after the last column box is set. An
    // early return between the two would leave the column boxes dead to clicks.
    m_updating = true;
    if (QAbstractButton *button = layoutButton(m_layout))
        button->setChecked(true);
    const auto offered = offeredFormats(m_layout);
    for (CastListFormat format : allCastListFormats()) {
        QAbstractButton *button = formatButton(format);
        button->setVisible(std::find(offered.begin(), offered.end(), format) != offered.end());
        if (format == m_format)
            button->setChecked(true);
    }
    for (const auto &[column, box] : m_columns)
        box->setChecked(std::find(m_spec.columns.begin(), m_spec.columns.end(), column) != m_spec.columns.end());
    m_updating = false;

    // Comes after the controls because it only reads the spec: a change of one column shows
    // "Custom" here, a chosen preset shows its own name.
    m_presetButton->setText(menuText(m_spec.presetName));
    const QString summary = columnsSummary(m_spec);
    m_summary->setText(summary);
    m_summary->setVisible(!summary.isEmpty());

    // The count line, its dimmed colour and the Export button depend on the same count, so the
    // message "No cast in the selected scenes." appears exactly when Export is disabled.
    const bool any = castCount() > 0;
    m_count->setText(countText());
    m_count->setForegroundRole(any ? QPalette::WindowText : QPalette::PlaceholderText);
    m_export->setEnabled(any);
}

} // namespace tolvex
