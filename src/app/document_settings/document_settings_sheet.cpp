/*
 * Builds the settings dialog and keeps the user's edits in a working copy until they are saved.
 * Each field's handler writes its text or tag into that copy and then has the Save button
 * re-evaluated against the document's present settings. The narrator picker, the play button and
 * the busy bar depend on one resolver that turns the stored tag into a voice, so an unchosen
 * narrator still shows and plays its default. The constructor makes the widgets first, then fills
 * the picker, connects the handlers, and last sets the state of the buttons, because the refresh
 * methods use those widgets without checking them.
 */
#include "app/document_settings/document_settings_sheet.h"

#include "app/kit/elided_label.h"
#include "app/kit/form_kit.h"
#include "app/kit/symbol_icon.h"
#include "speech/kokoro_live_player.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QToolButton>
#include <QVBoxLayout>

namespace tolvex {

namespace {

// The text is read as Markdown, so a name or message put into it has to be escaped first, as
// narratorVoiceNote does. The dimmed look comes from the palette's placeholder role and so follows
// the theme.
QLabel *note(const QString &markdown, FontStyle style, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::MarkdownText);
    label->setText(markdown);
    label->setWordWrap(true);
    label->setFont(styledFont(style, QFont::Normal, label->font()));
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

/// The form kit's captions are plain text; these ones carry inline emphasis.
void useMarkdownCaption(LabeledField *field)
{
    // The caption label is found by its object name; a field without one is left as it is.
    if (auto *caption = field->findChild<QLabel *>(QStringLiteral("caption")))
        caption->setTextFormat(Qt::MarkdownText);
}

QLineEdit *lineField(const QString &placeholder, const QString &text, QWidget *parent)
{
    auto *edit = new QLineEdit(text, parent);
    edit->setPlaceholderText(placeholder);
    return edit;
}

} // namespace

// The working copy is seeded through m_inputs, not the parameter, which has been moved from by
// then. This relies on m_inputs being declared before m_working in the class. Both currentSettings
// and narratorVoice are called without a check during construction and must be set; livePlayer and
// audition may be left empty.
DocumentSettingsSheet::DocumentSettingsSheet(Inputs inputs, QWidget *parent)
    : QDialog(parent), m_inputs(std::move(inputs)), m_working(m_inputs.currentSettings())
{
    setWindowTitle(tr("Document Settings"));
    setMinimumSize(480, 420);
    setMaximumHeight(720);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QWidget(this);
    auto *headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(20, 12, 20, 12);
    headerColumn->setSpacing(2);
    auto *title = new QLabel(tr("Document Settings"), header);
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    headerColumn->addWidget(title);
    if (!m_inputs.scriptName.isEmpty()) {
        // A long name ends in "…" at the sheet's edge, whole in its tooltip.
        auto *name = new ElidedLabel(m_inputs.scriptName, header);
        // With the Ignored policy the label's full text width does not count towards the layout,
        // so a long script name cannot force the sheet wider.
        name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        name->setObjectName(QStringLiteral("scriptName"));
        name->setFont(styledFont(FontStyle::caption, QFont::Normal, name->font()));
        name->setForegroundRole(QPalette::PlaceholderText);
        headerColumn->addWidget(name);
    }
    column->addWidget(header);
    column->addWidget(sectionDivider(this));

    auto *scroll = new QScrollArea(this);
    // Lets the form follow the width of the scroll area. The header and footer sit outside it, so
    // Save and Cancel stay in view while the form scrolls.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *form = new QWidget(scroll);
    auto *formColumn = new QVBoxLayout(form);
    formColumn->setContentsMargins(16, 12, 16, 12);
    formColumn->setSpacing(12);

    auto *casting = new FormSection(tr("Casting Submission"), form);
    m_logline = lineField(tr("A one-sentence hook…"), m_working.logline, casting);
    casting->addWidget(new LabeledField(
        tr("Logline"), m_logline, tr("A one-line summary. Leads the project's storyline on casting submissions.")));
    m_genre = lineField(tr("e.g. Psychological thriller"), m_working.genre, casting);
    casting->addWidget(new LabeledField(tr("Genre"), m_genre,
                                        tr("Used for casting context and to ground the Script Report's premise read.")));
    m_synopsis = new QPlainTextEdit(m_working.synopsis, casting);
    m_synopsis->setPlaceholderText(tr("A short paragraph for casting submissions…"));
    // The synopsis box is bounded in text lines, from four to ten, plus 12 pixels. With a line
    // spacing of 16 that gives 76 to 172 pixels; longer text scrolls inside the box.
    const int line = m_synopsis->fontMetrics().lineSpacing();
    m_synopsis->setMinimumHeight(4 * line + 12);
    m_synopsis->setMaximumHeight(10 * line + 12);
    auto *synopsisField = new LabeledField(tr("Synopsis"), m_synopsis,
                                           tr("Prepended as the project's storyline when posting to casting "
                                              "submissions. This is **not** shown on your title page."));
    useMarkdownCaption(synopsisField);
    casting->addWidget(synopsisField);
    // Drafting a premise needs the on-device language model, which this platform does not have,
    // so its row is left out.
    casting->addWidget(note(tr("Saved to this document's `settings.json` — editable even on Highland/FDX-imported "
                               "scripts."),
                            FontStyle::caption2, casting));
    formColumn->addWidget(casting);

    auto *production = new FormSection(tr("Production"), form);
    m_company = lineField(tr("e.g. Acme Pictures"), m_working.productionCompany, production);
    production->addWidget(new LabeledField(tr("Production company"), m_company));
    m_director = lineField(tr("Director name"), m_working.director, production);
    production->addWidget(new LabeledField(tr("Director"), m_director));
    production->addWidget(note(tr("Appears on the call-sheet header (Reports → Call Sheets…)."), FontStyle::caption2,
                               production));
    formColumn->addWidget(production);

    auto *readAloud = new FormSection(tr("Read Aloud"), form);
    auto *voiceLabel = new QLabel(tr("Narrator voice"), readAloud);
    voiceLabel->setFont(styledFont(FontStyle::subheadline, QFont::Medium, voiceLabel->font()));
    readAloud->addWidget(voiceLabel);
    auto *voiceRow = new QWidget(readAloud);
    auto *voiceLayout = new QHBoxLayout(voiceRow);
    voiceLayout->setContentsMargins(0, 0, 0, 0);
    voiceLayout->setSpacing(8);
    m_picker = new VoicePicker(voiceRow);
    m_picker->setMaximumWidth(360);
    m_picker->setToolTip(tr("Voice for scene headings and action narration"));
    // Without the engine there is no system voice to list, however many are installed.
    if (m_inputs.systemVoicesUnavailable)
        m_picker->setEmptyText(*m_inputs.systemVoicesUnavailable);
    m_audition = new QToolButton(voiceRow);
    m_audition->setAutoRaise(true);
    m_audition->setIcon(symbolIcon(Symbol::play));
    m_audition->setToolTip(tr("Hear the narrator voice"));
    m_audition->setAccessibleName(tr("Audition narrator voice"));
    m_progress = new QProgressBar(voiceRow);
    // An equal minimum and maximum of 0 turns the bar into a busy indicator, as the synthesis
    // reports no percentage here.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedSize(28, 10);
    m_progress->setAccessibleName(tr("Synthesizing narrator audition"));
    m_progress->hide();
    voiceLayout->addWidget(m_picker, 1);
    voiceLayout->addWidget(m_audition);
    voiceLayout->addWidget(m_progress);
    voiceLayout->addStretch();
    readAloud->addWidget(voiceRow);
    m_message = new QLabel(readAloud);
    m_message->setWordWrap(true);
    m_message->setTextFormat(Qt::PlainText);
    m_message->hide();
    readAloud->addWidget(m_message);
    // Named after the voice that really speaks when none is chosen, which is George only when
    // the neural voices are installed.
    m_note = note(narratorVoiceNote(m_inputs.narratorVoice({}), m_inputs.kokoroGroups, m_inputs.systemVoices,
                                    m_inputs.systemVoicesUnavailable),
                  FontStyle::caption, readAloud);
    m_note->setObjectName(QStringLiteral("narratorNote"));
    readAloud->addWidget(m_note);
    formColumn->addWidget(readAloud);
    formColumn->addStretch();
    scroll->setWidget(form);
    column->addWidget(scroll, 1);
    column->addWidget(sectionDivider(this));

    auto *footer = new QWidget(this);
    auto *footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(20, 12, 20, 12);
    footerRow->addStretch();
    auto *cancel = new QPushButton(tr("Cancel"), footer);
    m_save = new QPushButton(tr("Save"), footer);
    m_save->setDefault(true);
    footerRow->addWidget(cancel);
    footerRow->addWidget(m_save);
    column->addWidget(footer);

    // Needs the picker made above and the working copy's tag, since it ends by selecting the row
    // of the current voice.
    buildPicker();

    // textEdited fires for the user's typing but not for setText, so text set on a line field by
    // code does not reach the working copy. The same holds for the genre, company and director
    // fields.
    connect(m_logline, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_working.logline = text;
        refreshSave();
    });
    connect(m_genre, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_working.genre = text;
        refreshSave();
    });
    // QPlainTextEdit has no signal for user edits alone, so this one also fires for text set by
    // code. It is connected after the box got its initial text, which therefore does not count as
    // an edit.
    connect(m_synopsis, &QPlainTextEdit::textChanged, this, [this] {
        m_working.synopsis = m_synopsis->toPlainText();
        refreshSave();
    });
    connect(m_company, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_working.productionCompany = text;
        refreshSave();
    });
    connect(m_director, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_working.director = text;
        refreshSave();
    });
    // activated is sent for a choice by the user and not for setCurrentIndex, so showing the
    // default voice in showSelection leaves the stored tag empty. Picking a row stores its tag,
    // even if it is the default voice's row.
    connect(m_picker, &QComboBox::activated, this, [this](int index) {
        const QString tag = m_picker->itemData(index).toString();
        // Section headers carry no tag; without this check such a row would erase the chosen
        // voice.
        if (tag.isEmpty())
            return;
        m_working.narratorVoiceTag = tag;
        refreshSave();
        refreshAudition();
    });
    connect(m_audition, &QToolButton::clicked, this, &DocumentSettingsSheet::playAudition);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The copy is handed out before the dialog closes, so whoever is connected to saved receives
    // it while the sheet is still open.
    connect(m_save, &QPushButton::clicked, this, [this] {
        emit saved(m_working);
        accept();
    });
    // Both are called once by hand, as no edit or player signal has come yet: Save starts disabled
    // because the copy still equals the document's settings.
    refreshSave();
    watchLivePlayer();
}

bool DocumentSettingsSheet::hasChanges() const
{
    // Compares whole values instead of keeping a changed flag, so undoing an edit by hand counts
    // as no change: a genre altered from "Drama" to "Dramas" and back disables Save again.
    return !(m_working == m_inputs.currentSettings());
}

// Fills one flat list: neural groups first, then system groups, each led by a header row. Headers
// and voices are appended to the same model, so the order of the calls is the order of the rows.
void DocumentSettingsSheet::buildPicker()
{
    auto *model = qobject_cast<QStandardItemModel *>(m_picker->model());
    const auto addHeader = [&](const QString &title) {
        auto *item = new QStandardItem(title);
        // Without flags the header is neither enabled nor selectable, so it can be read but not
        // picked.
        item->setFlags(Qt::NoItemFlags);
        QFont font = item->font();
        font.setBold(true);
        item->setFont(font);
        model->appendRow(item);
    };
    for (const auto &group : m_inputs.kokoroGroups) {
        addHeader(group.title);
        // The row's data is the provider and identifier joined by "|", the form in which tags are
        // stored and looked up. showSelection finds a row by this exact string, so a change here
        // must be made there and in narratorVoiceNote as well.
        for (const auto &entry : group.entries)
            m_picker->addItem(entry.displayName + QStringLiteral(" – ") + entry.gender + QStringLiteral(" – ")
                                  + entry.locale,
                              entry.voice.provider + u'|' + entry.voice.identifier);
    }
    // Hundreds of system voices: one section per language, the script's own first.
    for (const SystemVoiceGroup &group : m_inputs.systemVoices) {
        addHeader(tr("System · %1").arg(group.title));
        for (const auto &option : group.options)
            m_picker->addItem(option.label, option.tag);
    }
    showSelection();
}

void DocumentSettingsSheet::showSelection()
{
    // An empty tag shows the default voice without writing it; a tag no row carries shows no row.
    const QString tag = m_working.narratorVoiceTag.isEmpty() ? m_inputs.narratorVoice({}).tag()
                                                             : m_working.narratorVoiceTag;
    // findData answers -1 for an unknown tag, and setting index -1 clears the selection.
    m_picker->setCurrentIndex(m_picker->findData(tag));
}

void DocumentSettingsSheet::refreshSave()
{
    m_save->setEnabled(hasChanges());
}

} // namespace tolvex

namespace tolvex {

// Follows the window's live player, which may not exist yet when the sheet opens; that is why
// playAudition calls this again. The comparison with the watched player prevents a second
// connection to the same one, and a replaced player is disconnected first. If none is answered,
// the earlier one stays watched, and the guarded pointer turns null should that player be deleted.
void DocumentSettingsSheet::watchLivePlayer()
{
    KokoroLivePlayer *live = m_inputs.livePlayer ? m_inputs.livePlayer() : nullptr;
    if (live && live != m_watchedLive) {
        if (m_watchedLive)
            disconnect(m_watchedLive, nullptr, this, nullptr);
        m_watchedLive = live;
        connect(live, &KokoroLivePlayer::auditionChanged, this, &DocumentSettingsSheet::refreshAudition);
    }
    refreshAudition();
}

void DocumentSettingsSheet::refreshAudition()
{
    const NarratorVoice voice = m_inputs.narratorVoice(m_working.narratorVoiceTag);
    // The live player can be busy with some other audition, so the state alone is not enough: its
    // key must also match this narrator's provider, identifier and label. If the user picks
    // another voice while the first is being synthesized, the keys differ and the play button
    // comes back.
    const bool synthesizing = m_watchedLive
                              && m_watchedLive->auditionState() == KokoroLivePlayer::AuditionState::synthesizing
                              && m_watchedLive->auditioningKey()
                                     == KokoroLivePlayer::auditionKey(voice.provider, voice.identifier, narratorAuditionLabel());
    m_audition->setEnabled(bool(m_inputs.audition) && !synthesizing);
    m_audition->setVisible(!synthesizing);
    m_progress->setVisible(synthesizing);
}

void DocumentSettingsSheet::playAudition()
{
    // Clears the message of the previous attempt, so that a successful one does not leave an old
    // problem on show.
    m_message->hide();
    if (!m_inputs.audition)
        return;
    // Done before the audition starts, so that the player's state changes during it reach
    // refreshAudition.
    watchLivePlayer();
    if (const std::optional<QString> problem = m_inputs.audition(m_inputs.narratorVoice(m_working.narratorVoiceTag))) {
        m_message->setText(*problem);
        m_message->show();
    }
    // The call may have changed the player's state already, so the button and bar are brought up
    // to date without waiting for a signal.
    refreshAudition();
}

} // namespace tolvex
