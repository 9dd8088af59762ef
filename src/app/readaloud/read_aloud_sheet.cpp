/*
 * Builds the set-up dialog for a reading and turns its widgets into an ExportSelection and a
 * ReadAloudRequest. The choices are not copied here: the scope lives in the selector widget, the
 * role and toggles in their own controls, and selection(), canProceed(), summaryText() and
 * request() read them afresh when called. A change of scope or role runs refresh(), which rewrites
 * the summary and footer, shows or hides the self-tape toggles and enables Play and Export. A
 * click on either builds the request at that moment and emits it; the listener does the rest,
 * including closing the dialog.
 */
#include "app/readaloud/read_aloud_sheet.h"

#include "app/kit/counted.h"
#include "app/kit/form_kit.h"
#include "app/kit/symbol_icon.h"
#include "app/readaloud/scene_scope_selector_widget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace tolvex {

namespace {

} // namespace

ReadAloudSheet::ReadAloudSheet(QStringList characters, std::vector<SceneRow> sceneRows,
                               std::optional<int> currentSceneIndex, QString runtimeText, QWidget *parent)
    : QDialog(parent), m_characters(std::move(characters)), m_rows(std::move(sceneRows)),
      m_currentSceneIndex(currentSceneIndex), m_runtimeText(std::move(runtimeText))
{
    setWindowTitle(QStringLiteral("Read Aloud"));
    setFixedSize(460, 560);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Header.
    auto *header = new QVBoxLayout;
    header->setContentsMargins(16, 16, 16, 16);
    header->setSpacing(5);
    auto *title = new QLabel(QStringLiteral("Read Aloud"), this);
    QFont headline = title->font();
    headline.setBold(true);
    title->setFont(headline);
    header->addWidget(title);
    m_summary = new QLabel(this);
    m_summary->setWordWrap(true);
    m_summary->setForegroundRole(QPalette::PlaceholderText);
    header->addWidget(m_summary);
    column->addLayout(header);
    column->addWidget(sectionDivider(this));

    // The form: scope, then the self-tape options.
    auto *form = new QVBoxLayout;
    form->setContentsMargins(16, 12, 16, 12);
    form->setSpacing(12);
    auto *scopeBox = new QGroupBox(QStringLiteral("Scope"), this);
    auto *scopeLayout = new QVBoxLayout(scopeBox);
    SceneScope scope;
    // Both lists were moved into the members above, so from here on the body reads m_rows and
    // m_characters, not the parameters. The range opens with its end on the last scene.
    scope.rangeTo = SceneScopeSelector::lastIndex(m_rows);
    m_selector = new SceneScopeSelectorWidget(scope, m_rows, m_currentSceneIndex, allScopeModes(), scopeBox);
    scopeLayout->addWidget(m_selector);
    form->addWidget(scopeBox);

    auto *roleBox = new QGroupBox(this);
    auto *roleLayout = new QVBoxLayout(roleBox);
    auto *muteRow = new QHBoxLayout;
    auto *muteLabel = new QLabel(QStringLiteral("Mute a role · self-tape"), roleBox);
    m_mute = new QComboBox(roleBox);
    // The item data, not the text, is what muted() returns. Empty data stands for nobody, so a
    // character needs a non-empty name to count as muted.
    m_mute->addItem(QStringLiteral("None — everyone voiced"), QString());
    for (const QString &name : m_characters)
        m_mute->addItem(name, name);
    const QString muteHelp = QStringLiteral(
        "Mute one role for a self-tape: that character's lines become the silent gaps you perform into; everyone "
        "else is voiced. Applies to Play (live rehearsal) and Export (reader track).");
    m_mute->setToolTip(muteHelp);
    muteLabel->setToolTip(muteHelp);
    muteLabel->setBuddy(m_mute);
    muteRow->addWidget(muteLabel);
    muteRow->addWidget(m_mute, 1);
    roleLayout->addLayout(muteRow);
    m_cueTone = new QCheckBox(QStringLiteral("Cue tone — soft mallet before each gap"), roleBox);
    m_cueTone->setToolTip(QStringLiteral("Marks each of your gaps with a soft mallet. Applies to Export (the tone "
                                         "lands on the recording); live Play leaves the gap silent."));
    m_keepAction = new QCheckBox(QStringLiteral("Keep action lines"), roleBox);
    m_keepAction->setChecked(true);   // dropAction starts false
    m_keepAction->setToolTip(QStringLiteral("Off = pure cue-to-cue (action omitted)."));
    roleLayout->addWidget(m_cueTone);
    roleLayout->addWidget(m_keepAction);
    m_footer = new QLabel(roleBox);
    m_footer->setWordWrap(true);
    QFont small = m_footer->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    m_footer->setFont(small);
    m_footer->setForegroundRole(QPalette::PlaceholderText);
    roleLayout->addWidget(m_footer);
    form->addWidget(roleBox);
    form->addStretch(1);
    column->addLayout(form, 1);
    column->addWidget(sectionDivider(this));

    // Buttons at the trailing edge.
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(16, 16, 16, 16);
    buttons->setSpacing(10);
    buttons->addStretch(1);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    // Push buttons in a QDialog are auto-default, so a focused Cancel or Export would take the
    // Enter key. With that off, Enter goes to Play.
    m_cancel->setAutoDefault(false);
    m_export = new QPushButton(QStringLiteral("Export…"), this);
    m_export->setAutoDefault(false);
    m_play = new QPushButton(standardSymbolIcon(QStyle::SP_MediaPlay, style()), QStringLiteral("Play"), this);
    m_play->setDefault(true);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_export);
    buttons->addWidget(m_play);
    column->addLayout(buttons);

    // Connected last because refresh() touches the summary, footer, toggles and buttons, which
    // must exist by then. The two toggles need no connection: neither alters the summary or
    // canProceed(), and request() reads them on the click.
    connect(m_selector, &SceneScopeSelectorWidget::scopeChanged, this, &ReadAloudSheet::refresh);
    connect(m_mute, &QComboBox::currentIndexChanged, this, &ReadAloudSheet::refresh);
    connect(m_cancel, &QPushButton::clicked, this, &ReadAloudSheet::cancelRequested);
    connect(m_export, &QPushButton::clicked, this, [this] { emit exportRequested(request()); });
    connect(m_play, &QPushButton::clicked, this, [this] { emit playRequested(request()); });
    refresh();
}

QString ReadAloudSheet::muted() const { return m_mute->currentData().toString(); }

// Turns the selector's mode into the form used for Play, Export and counting. Range bounds go
// through as they stand, so they may be reversed or reach past the last scene; canProceed() holds
// back the reversed case and selectedSceneCount() clamps for its count.
ExportSelection ReadAloudSheet::selection() const
{
    const SceneScope &scope = m_selector->scope();
    switch (scope.mode) {
    case ScopeMode::wholeScript: return ExportSelection::wholeScript();
    case ScopeMode::sceneRange: return ExportSelection::sceneRange(scope.rangeFrom, scope.rangeTo);
    case ScopeMode::individual: return ExportSelection::individual(scope.individual);
    // With no current scene the start falls back to 0. If the last index is 11, that gives the
    // range 0 to 11, which summaryText() treats as the whole script.
    case ScopeMode::fromCursor:
        // Worked out when asked for; the cursor index passes unclamped.
        return ExportSelection::sceneRange(m_currentSceneIndex.value_or(0), SceneScopeSelector::lastIndex(m_rows));
    }
    // Reached only if the mode holds a value outside the cases above.
    return ExportSelection::wholeScript();
}

// Gates the Play and Export buttons through refresh(). An empty pick and a reversed range are
// refused; bounds are inclusive, so a range from 3 to 3 passes as one scene.
bool ReadAloudSheet::canProceed() const
{
    const SceneScope &scope = m_selector->scope();
    switch (scope.mode) {
    case ScopeMode::individual: return !scope.individual.isEmpty();
    case ScopeMode::sceneRange: return scope.rangeTo >= scope.rangeFrom;
    case ScopeMode::wholeScript:
    case ScopeMode::fromCursor: return true;
    }
    return true;
}

// Counts a range by arithmetic on inclusive bounds, clamped to the rows. With a last index of 5,
// the range 2 to 9 becomes 2 to 5 and gives 5 - 2 + 1 = 4. A reversed range 4 to 2 gives -1, which
// is raised to 0.
int ReadAloudSheet::selectedSceneCount() const
{
    const ExportSelection chosen = selection();
    if (const auto *range = std::get_if<ExportSelection::SceneRange>(&chosen.value)) {
        if (m_rows.empty())
            return 0;
        const int lower = std::max(range->from, 0);
        const int upper = std::min(range->to, SceneScopeSelector::lastIndex(m_rows));
        return std::max(upper - lower + 1, 0);
    }
    if (const auto *picked = std::get_if<ExportSelection::Individual>(&chosen.value))
        return int(picked->scenes.size());
    return int(m_rows.size());
}

QString ReadAloudSheet::summaryText() const
{
    // A script without scene headings is read whole; "0 scenes of 0" would count what is not there.
    if (m_rows.empty())
        return m_runtimeText.isEmpty() ? QStringLiteral("Whole script")
                                       : QStringLiteral("Whole script · ") + m_runtimeText;
    QString text = counted(selectedSceneCount(), QStringLiteral("scene"));
    const ExportSelection chosen = selection();
    // The runtime text is passed in once and not recalculated for a part, so it is shown only when
    // everything is chosen. A range that covers all rows counts as whole too; a shorter one shows
    // the total instead, as in "4 scenes of 12". Individual picks keep the "of" form even when
    // every scene is ticked.
    bool whole = std::holds_alternative<ExportSelection::WholeScript>(chosen.value);
    if (const auto *range = std::get_if<ExportSelection::SceneRange>(&chosen.value))
        whole = range->from <= 0 && range->to >= SceneScopeSelector::lastIndex(m_rows);
    if (whole && !m_runtimeText.isEmpty())
        text += QStringLiteral(" · ") + m_runtimeText;
    else
        text += QStringLiteral(" of ") + QString::number(m_rows.size());
    if (!muted().isEmpty())
        text += QStringLiteral(" · ") + muted() + QStringLiteral(" muted");
    return text;
}

ReadAloudRequest ReadAloudSheet::request() const
{
    // The checkbox says keep while the request says drop, hence the negation. Both flags are read
    // even while their toggles are hidden, so they can be set with no role muted.
    ReadAloudRequest request{selection(), std::nullopt, !m_keepAction->isChecked(), m_cueTone->isChecked()};
    if (!muted().isEmpty())
        request.mutedRole = muted();
    return request;
}

// QDialog::reject() would hide the dialog, so the base is not called. QDialog also sends a window
// close through reject(), so the title bar's close button ends here as well, and the dialog stays
// up until the listener closes it.
void ReadAloudSheet::reject()
{
    emit cancelRequested();
}

// Derives everything shown from the current choices, so it can run at any time and in any number
// without side effects on them.
void ReadAloudSheet::refresh()
{
    m_summary->setText(summaryText());
    const bool someoneMuted = !muted().isEmpty();
    // Hidden toggles keep their values.
    m_cueTone->setVisible(someoneMuted);
    m_keepAction->setVisible(someoneMuted);
    m_footer->setText(someoneMuted ? QStringLiteral("Self-tape: ") + muted() +
                                         QStringLiteral("'s lines become timed silent gaps; everyone else is voiced.")
                                   : QStringLiteral("Everyone is voiced — a normal read-aloud."));
    const bool proceed = canProceed();
    m_play->setEnabled(proceed);
    m_export->setEnabled(proceed);
}

} // namespace tolvex
