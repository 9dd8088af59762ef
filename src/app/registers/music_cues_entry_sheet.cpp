/*
 * Builds the music cue sheet: a rail of detected and confirmed cues, a form for the selected cue,
 * and a footer with a summary and an export menu. setData and a finished lyric pass replace the
 * stored lists and call the inherited refresh; the rail is drawn from visibleCandidates and
 * m_data. Cards and fields change the register through append, editSelected or deleteSelected, and
 * announceEdit passes the changed register on as the edited signal. The lyric controls have their
 * own state in m_aiRunning and m_aiProgress, shown by refreshAIControls.
 */
#include "app/registers/music_cues_entry_sheet.h"

#include "app/kit/badge.h"
#include "app/kit/field_commit.h"
#include "production/music_cue_exporter.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tolvex {

MusicCuesEntrySheet::MusicCuesEntrySheet(LyricAssistRun::BackendFactory backends, QWidget *parent)
    : MusicCuesSheetBase({QStringLiteral("Music Cues"),
                          QStringLiteral("Confirm detected songs and cues, add clearance notes, then export the inventory."),
                          QStringLiteral("Select or confirm a cue"),
                          QStringLiteral("Confirm a detected cue on the left, or add one manually, then add clearance "
                                         "details here."),
                          QStringLiteral("No detections to confirm: add a cue manually, then add clearance details "
                                         "here."),
                          QStringLiteral("Select a cue on the left, or add one manually, then add clearance details "
                                         "here.")},
                         {290, 780, 580, 820}, QStringLiteral("Edit Music Cue"), parent)
{
    setObjectName(QStringLiteral("musicCuesEntrySheet"));
    {
        // A backend is made and dropped at once, just to learn whether there is one. This has to
        // come before the factory is moved into m_run, after which backends can't be relied on.
        const std::unique_ptr<LLMBackend> probe = backends ? backends() : nullptr;
        m_aiAvailable = probe != nullptr;
    }
    m_run = new LyricAssistRun(std::move(backends), this);
    connect(m_run, &LyricAssistRun::progressed, this, [this](int done, int total) {
        m_aiProgress = std::make_pair(done, total);
        refreshAIControls();
    });
    connect(m_run, &LyricAssistRun::finished, this, [this](const QList<MusicCueCandidate> &found) {
        // The new findings replace those of the last pass, even when a cancelled pass brings
        // fewer. The running state is cleared before the redraws so that they show the button
        // again.
        m_aiCandidates = found;
        m_aiRunning = false;
        m_aiProgress.reset();
        refreshAIControls();
        refresh();
    });

    // The AI lyric controls exist only where an on-device model does.
    if (m_aiAvailable) {
        m_aiControls = new QWidget(header());
        auto *controls = new QHBoxLayout(m_aiControls);
        controls->setContentsMargins(0, 0, 0, 0);
        controls->setSpacing(6);
        m_findLyrics = new QPushButton(QStringLiteral("Find lyrics with AI"), m_aiControls);
        m_findLyrics->setObjectName(QStringLiteral("findLyricsWithAI"));
        m_findLyrics->setToolTip(
            QStringLiteral("On-device: scans dialogue for sung lyrics the text scan misses. Suggestions to verify."));
        QPalette tinted = m_findLyrics->palette();
        tinted.setColor(QPalette::ButtonText, aiPurple());
        m_findLyrics->setPalette(tinted);
        m_aiRunningRow = new QWidget(m_aiControls);
        auto *running = new QHBoxLayout(m_aiRunningRow);
        running->setContentsMargins(0, 0, 0, 0);
        auto *spinner = new QProgressBar(m_aiRunningRow);
        // A range of 0 to 0 makes Qt show a busy bar; the count goes in the label beside it.
        spinner->setRange(0, 0);
        spinner->setMaximumWidth(50);
        spinner->setTextVisible(false);
        m_aiProgressLabel = plainLabel(QString(), m_aiRunningRow);
        m_aiProgressLabel->setObjectName(QStringLiteral("aiProgress"));
        auto *cancel = new QPushButton(QStringLiteral("Cancel"), m_aiRunningRow);
        cancel->setObjectName(QStringLiteral("cancelAIPass"));
        running->addWidget(spinner);
        running->addWidget(m_aiProgressLabel);
        running->addWidget(cancel);
        controls->addWidget(m_findLyrics);
        controls->addWidget(m_aiRunningRow);
        headerLayout()->addWidget(m_aiControls, 0, Qt::AlignTop);
        connect(m_findLyrics, &QPushButton::clicked, this, &MusicCuesEntrySheet::startAIPass);
        // Cancelling only raises the run's flag, so the running row stays until finished arrives
        // after the current request.
        connect(cancel, &QPushButton::clicked, m_run, &LyricAssistRun::cancel);
        refreshAIControls();
    }

    m_export = addExportMenu();
    QMenu *menu = m_export->menu();
    connect(menu->addAction(QStringLiteral("PDF")), &QAction::triggered, this,
            [this] { emit exportRequested(MusicCueExportFormat::pdf); });
    connect(menu->addAction(QStringLiteral("CSV")), &QAction::triggered, this,
            [this] { emit exportRequested(MusicCueExportFormat::csv); });
    // Called here because virtual calls made in the base constructor would not reach this class's
    // overrides, and after m_export is set because refreshFooter needs it.
    refresh();
}

void MusicCuesEntrySheet::setData(const MusicCueData &data, const QList<MusicCueCandidate> &candidates,
                                  const ParsedFountain &parsed)
{
    // m_aiCandidates is left alone, so the last pass's findings are still offered beside the new
    // detections. m_parsed is read when the next pass starts; one already running keeps the scenes
    // it was given.
    m_data = data;
    m_candidates = candidates;
    m_parsed = parsed;
    refresh();
}

QList<MusicCueCandidate> MusicCuesEntrySheet::visibleCandidates() const
{
    // Worked out from the current lists on each call, so no filtered list has to be kept in step
    // with the register.
    return undismissed(MusicCueCandidate::pending(m_candidates + m_aiCandidates, m_data.cues));
}

void MusicCuesEntrySheet::startAIPass()
{
    // One pass at a time: a second start would give m_run a new cancel flag and put the first pass
    // out of cancel's reach.
    if (m_aiRunning)
        return;
    // Set before start, because without a backend finished arrives inside that call; set
    // afterwards, it would leave the sheet in the running state for good.
    m_aiRunning = true;
    m_aiProgress.reset();
    refreshAIControls();
    m_run->start(m_parsed);
}

void MusicCuesEntrySheet::refreshAIControls()
{
    // The lyric widgets are created together, so this one pointer tells whether the others exist.
    if (!m_aiControls)
        return;
    m_findLyrics->setVisible(!m_aiRunning);
    m_aiRunningRow->setVisible(m_aiRunning);
    // Hidden until the first report. With 12 scenes to scan the label then reads Scene 0/12, and
    // Scene 1/12 once the first is done.
    m_aiProgressLabel->setVisible(m_aiProgress.has_value());
    if (m_aiProgress)
        m_aiProgressLabel->setText(QStringLiteral("Scene %1/%2").arg(m_aiProgress->first).arg(m_aiProgress->second));
}

void MusicCuesEntrySheet::buildRail(QVBoxLayout *rail)
{
    QWidget *content = railContent();
    const QList<MusicCueCandidate> visible = visibleCandidates();
    if (!visible.isEmpty()) {
        addSectionTitle(rail, QStringLiteral("Detected cues"));
        for (const MusicCueCandidate &candidate : visible) {
            // The source decides the look: AI findings get the purple tint and a badge, the rest
            // the palette's highlight colour.
            const bool ai = candidate.source == DetectionSource::aiAssist;
            const QColor tint = ai ? aiPurple() : palette().color(QPalette::Highlight);
            auto *titleLine = new QWidget(content);
            auto *titleRow = new QHBoxLayout(titleLine);
            titleRow->setContentsMargins(0, 0, 0, 0);
            titleRow->setSpacing(6);
            auto *title = plainLabel(candidate.displayTitle(), titleLine);
            title->setWordWrap(true);   // a long song title wraps inside the card
            title->setFont(styledFont(FontStyle::subheadline, QFont::Medium, title->font()));
            titleRow->addWidget(title, 1);
            if (ai) {
                auto *badge = new ProvenanceBadge(QStringLiteral("AI"), aiPurple(), titleLine);
                badge->setObjectName(QStringLiteral("aiBadge"));
                badge->setToolTip(QStringLiteral("Found by the on-device AI lyric assist \u2014 verify before relying on it."));
                titleRow->addWidget(badge);
            }
            // The confirm action holds its own copy of the candidate, since the list it comes from
            // ends with this function.
            rail->addWidget(candidateCard(
                content, titleLine, label(candidate.kind) + QStringLiteral(" \u00b7 sc. ") + candidate.sceneRef,
                candidate.sourcePhrase, tint, 0.55,
                [this, candidate] {
                    append(MusicCue::fromCandidate(candidate), QStringLiteral("Confirm Music Cue"));
                },
                candidate.id()));
        }
    }
    addConfirmedTitle(rail, QStringLiteral("Confirmed cues"), m_data.cues.isEmpty(), !visible.isEmpty());
    for (const MusicCue &cue : m_data.cues) {
        // An untitled cue shows its kind instead, in lower case and parentheses: a label of Song
        // would give (song).
        auto *title = railNameLabel(cue.title.isEmpty() ? u'(' + label(cue.kind).toLower() + u')' : cue.title, content);
        auto *kind = plainLabel(label(cue.kind), content);
        kind->setFont(styledFont(FontStyle::caption2, QFont::Normal, kind->font()));
        kind->setForegroundRole(QPalette::PlaceholderText);
        rail->addWidget(confirmedRow(content, cue.id, {title, nullptr, kind}));
    }
    rail->addWidget(addButton(content, QStringLiteral("Add cue"), [this] {
        append(MusicCue(), QStringLiteral("Add Music Cue"));
    }));
}

void MusicCuesEntrySheet::buildForm(QWidget *form)
{
    QVBoxLayout *layout = formColumn(form);
    // Makes one text row tied to a MusicCue field through a member pointer. refreshForm finds the
    // row by the same name string, so the two must match. The handler edits whichever cue is
    // selected when it fires.
    const auto textRow = [this](QFormLayout *rows, const QString &labelText, const QString &placeholder,
                                const char *name, QString MusicCue::*member) {
        rows->addRow(labelText, textField(placeholder, name, [this, member](const QString &text) {
                         editSelected([member, text](MusicCue &cue) { cue.*member = text; });
                     }));
    };

    auto *main = new QGroupBox(form);
    auto *rows = new QFormLayout(main);
    textRow(rows, QStringLiteral("Title"), QStringLiteral("e.g. The Great Pretender"), "titleField", &MusicCue::title);
    textRow(rows, QStringLiteral("Artist"), QStringLiteral("e.g. The Platters"), "artistField", &MusicCue::artist);
    auto *kind = new QComboBox;
    kind->setObjectName(QStringLiteral("kindPicker"));
    // Items carry the raw value as data, so reading and showing a kind doesn't depend on the order
    // of the list.
    for (MusicCueKind each : allMusicCueKinds())
        kind->addItem(label(each), rawValue(each));
    // activated fires only on a user's choice, so loading the picker in refreshForm makes no edit.
    // A raw value that maps to no kind is ignored.
    connect(kind, &QComboBox::activated, this, [this, kind](int index) {
        const auto chosen = musicCueKindFromRaw(kind->itemData(index).toString());
        if (chosen)
            editSelected([chosen](MusicCue &cue) { cue.kind = *chosen; });
    });
    rows->addRow(QStringLiteral("Type"), kind);
    auto *diegetic = new QComboBox;
    diegetic->setObjectName(QStringLiteral("diegeticPicker"));
    // Three states share one integer: -1 for unset, 1 for true, 0 for false. Choosing Underscore
    // reads 0 and stores false, while the dash reads -1 and stores no value.
    diegetic->addItem(QStringLiteral("\u2014"), -1);
    diegetic->addItem(QStringLiteral("Heard in-world"), 1);
    diegetic->addItem(QStringLiteral("Underscore"), 0);
    connect(diegetic, &QComboBox::activated, this, [this, diegetic](int index) {
        const int raw = diegetic->itemData(index).toInt();
        editSelected([raw](MusicCue &cue) { cue.diegetic = raw < 0 ? std::nullopt : std::optional<bool>(raw == 1); });
    });
    rows->addRow(QStringLiteral("Diegetic"), diegetic);
    layout->addWidget(main);

    auto *clearance = new QGroupBox(QStringLiteral("Clearance"), form);
    auto *clearanceRows = new QFormLayout(clearance);
    textRow(clearanceRows, QStringLiteral("Status"), QStringLiteral("e.g. Pending / Cleared"), "statusField",
            &MusicCue::clearanceStatus);
    auto *notes = new QPlainTextEdit;
    notes->setObjectName(QStringLiteral("notesField"));
    // Tab moves to the next field instead of typing a tab character.
    notes->setTabChangesFocus(true);
    // Four lines plus 12 pixels: at a line spacing of 16 the field is at most 76 high.
    notes->setMaximumHeight(notes->fontMetrics().lineSpacing() * 4 + 12);
    FieldCommit::attach(notes, [this](const QString &text) {
        editSelected([text](MusicCue &cue) { cue.notes = text; });
    });
    clearanceRows->addRow(QStringLiteral("Notes"), notes);
    layout->addWidget(clearance);

    // May be null, and then the source phrase is empty. The phrase is read while the form is
    // built; refreshForm does not update it.
    const MusicCue *cue = selected();
    addScenesSection(
        layout, QStringLiteral("e.g. 12, 13"),
        [this](const QStringList &refs) { editSelected([refs](MusicCue &c) { c.sceneRefs = refs; }); },
        cue ? cue->sourcePhrase : QString());
    addDeleteButton(layout, QStringLiteral("Delete cue"),
                    [this] { deleteSelected(QStringLiteral("Delete Music Cue")); });
}

// Copies the selected cue into the fields, found by the object names given in buildForm. Without a
// selection or a built form there is nothing to fill.
void MusicCuesEntrySheet::refreshForm()
{
    const MusicCue *cue = selected();
    if (!cue || !form())
        return;
    const auto field = [this](const char *name) { return form()->findChild<QLineEdit *>(QLatin1String(name)); };
    FieldCommit::show(field("titleField"), cue->title);
    FieldCommit::show(field("artistField"), cue->artist);
    FieldCommit::show(field("statusField"), cue->clearanceStatus);
    FieldCommit::show(form()->findChild<QPlainTextEdit *>(QStringLiteral("notesField")), cue->notes);
    showSceneRefs(cue->sceneRefs);
    if (auto *kind = form()->findChild<QComboBox *>(QStringLiteral("kindPicker"))) {
        // Silences the picker's change signals while the stored value is loaded. A value missing
        // from the list gives index -1, which leaves the picker blank.
        const QSignalBlocker blocker(kind);
        kind->setCurrentIndex(kind->findData(rawValue(cue->kind)));
    }
    if (auto *diegetic = form()->findChild<QComboBox *>(QStringLiteral("diegeticPicker"))) {
        const QSignalBlocker blocker(diegetic);
        // The reverse of the coding in buildForm: no value becomes -1, true 1 and false 0.
        diegetic->setCurrentIndex(diegetic->findData(cue->diegetic ? int(*cue->diegetic) : -1));
    }
}

void MusicCuesEntrySheet::refreshFooter()
{
    // Null until the constructor has added the menu.
    if (!m_export)
        return;
    setSummary(MusicCueExporter::summary(m_data.cues));
    m_export->setEnabled(!m_data.cues.isEmpty());
}

// The signal is declared in this class because moc does not support Q_OBJECT in class templates;
// this override turns the template's call into that signal.
void MusicCuesEntrySheet::announceEdit(const MusicCueData &data, const QString &actionName)
{
    emit edited(data, actionName);
}

} // namespace tolvex
