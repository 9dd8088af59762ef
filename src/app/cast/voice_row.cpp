/*
 * Shows the voice of one cast character and lets the user change or hear it. setInputs stores a
 * snapshot and refreshes the widgets from it; what the user picks is not written into that
 * snapshot but sent out as preferredVoiceChosen, so the new choice takes hold here only with the
 * next setInputs. Auditions go through the AuditionPlayer, whose live player signals back so that
 * the play button and the busy bar can trade places.
 */
#include "app/cast/voice_row.h"

#include "app/kit/form_kit.h"
#include "app/kit/symbol_icon.h"
#include "app/voices/audition_player.h"
#include "app/voices/voice_choices.h"
#include "app/voices/voice_picker.h"
#include "core/tts_mapper.h"
#include "speech/kokoro_live_player.h"
#include "speech/tts_voice_router.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QStandardItemModel>
#include <QToolButton>
#include <QVBoxLayout>

namespace tolvex {

namespace {

// Appends the title as an ordinary item and then changes it in the combo's model. With a model
// that is not a QStandardItemModel the title stays a plain, selectable entry.
void addSectionHeader(QComboBox *combo, const QString &title)
{
    combo->addItem(title);
    auto *model = qobject_cast<QStandardItemModel *>(combo->model());
    if (!model)
        return;
    QStandardItem *item = model->item(combo->count() - 1);
    // Without these two flags the title shows in the list but cannot be chosen, so pickerActivated
    // is not reached with a header's index.
    item->setFlags(item->flags() & ~(Qt::ItemIsSelectable | Qt::ItemIsEnabled));
    QFont font = item->font();
    font.setBold(true);
    item->setFont(font);
}

QLabel *captionLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setWordWrap(true);
    label->setFont(styledFont(FontStyle::caption2, QFont::Normal, label->font()));
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

} // namespace

VoiceRow::VoiceRow(AuditionPlayer *player, QWidget *parent) : QWidget(parent), m_player(player)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);

    m_ownVoice = new QCheckBox(this);
    m_ownVoice->setObjectName(QStringLiteral("ownVoiceBox"));
    m_ownVoice->setFont(styledFont(FontStyle::caption2, QFont::Normal, m_ownVoice->font()));
    layout->addWidget(m_ownVoice);
    // Listens to clicked and not toggled, because setInputs calls setChecked: that would emit
    // toggled and report a refresh as the user's choice.
    connect(m_ownVoice, &QCheckBox::clicked, this, [this](bool on) {
        if (!on) {
            emit preferredVoiceChosen(std::nullopt);
            return;
        }
        // Ticking the box starts from the voice resolved at present, so the character keeps the
        // same voice until another is picked. A voice that is already stored is not overwritten.
        if (!m_inputs.profile.preferredVoice)
            emit preferredVoiceChosen(m_inputs.resolvedVoice);
    });

    m_pickerLine = new QWidget(this);
    auto *line = new QHBoxLayout(m_pickerLine);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    m_picker = new VoicePicker(m_pickerLine);
    m_picker->setObjectName(QStringLiteral("voicePicker"));
    m_picker->setMaximumWidth(360);
    // Sizes the picker by the minimum of 24 characters set below instead of by its longest entry,
    // so a long voice name does not widen the row.
    m_picker->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_picker->setMinimumContentsLength(24);
    line->addWidget(m_picker);
    m_play = new QToolButton(m_pickerLine);
    m_play->setObjectName(QStringLiteral("auditionButton"));
    m_play->setAutoRaise(true);
    m_play->setIcon(symbolIcon(Symbol::play));
    line->addWidget(m_play);
    m_progress = new QProgressBar(m_pickerLine);
    m_progress->setObjectName(QStringLiteral("auditionProgress"));
    // An empty range turns the bar into a busy indicator, as synthesis reports no percentage here.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedSize(28, 10);
    m_progress->setAccessibleName(QStringLiteral("Synthesizing voice audition"));
    m_progress->hide();
    line->addWidget(m_progress);
    line->addStretch(1);
    layout->addWidget(m_pickerLine);
    // The activated signal comes from user interaction only, so filling the picker or setting its
    // index in code does not reach pickerActivated.
    connect(m_picker, &QComboBox::activated, this, &VoiceRow::pickerActivated);
    connect(m_play, &QToolButton::clicked, this, &VoiceRow::playAudition);

    m_help = captionLabel(this);
    m_help->setObjectName(QStringLiteral("voiceHelp"));
    layout->addWidget(m_help);
    m_message = captionLabel(this);
    m_message->setObjectName(QStringLiteral("auditionMessage"));
    m_message->setTextFormat(Qt::PlainText);
    m_message->hide();
    layout->addWidget(m_message);
}

void VoiceRow::setInputs(const VoiceRowInputs &inputs)
{
    // Has to be compared before m_inputs is overwritten. A refresh for the same character leaves
    // an audition message standing, while a change of name hides it.
    const bool otherCharacter = inputs.name != m_inputs.name;
    m_inputs = inputs;
    if (otherCharacter)
        m_message->hide();
    // The row says why its system voices are missing instead of offering an empty list.
    if (inputs.systemVoicesUnavailable) {
        m_message->setText(*inputs.systemVoicesUnavailable);
        m_message->show();
    }
    const CastProfile &profile = inputs.profile;
    const QString speakable = TTSMapper::speakableCharacterName(inputs.name);
    m_play->setToolTip(QStringLiteral("Hear this voice read for ") + speakable);
    m_play->setAccessibleName(QStringLiteral("Audition voice for ") + speakable);

    const bool alias = !profile.aliasOf.isEmpty();
    const bool ownVoice = profile.preferredVoice.has_value();
    m_ownVoice->setVisible(alias);
    m_ownVoice->setText(QStringLiteral("Use a different voice for ") + inputs.name);
    m_ownVoice->setChecked(ownVoice);
    m_ownVoice->setEnabled(!inputs.systemVoicesListing);
    // An alias that inherits its voice has nothing to pick, so picker and play button are hidden
    // for it; they return once it has a voice of its own.
    m_pickerLine->setVisible(!alias || ownVoice);
    // Names are the user's text: escaped before they go into the bold markup.
    const QString aliasName = profile.aliasOf.toHtmlEscaped();
    if (!alias) {
        m_help->setTextFormat(Qt::PlainText);
        m_help->setText(VoiceChoices::voiceHelpText(profile.gender));
    } else if (ownVoice) {
        m_help->setTextFormat(Qt::RichText);
        m_help->setText(inputs.name.toHtmlEscaped() + QStringLiteral(" uses its own voice. Uncheck to inherit <b>")
                        + aliasName + QStringLiteral("</b>'s voice instead."));
    } else {
        m_help->setTextFormat(Qt::RichText);
        m_help->setText(QStringLiteral("Inherits <b>") + aliasName
                        + QStringLiteral("</b>'s voice (the canonical character). Check the box above to give "
                                         "this alter a distinct voice."));
    }
    rebuildPicker();
    watchLivePlayer();
}

// Runs on every setInputs and again before an audition, so a live player that did not exist
// earlier is picked up then. Remembering the watched one prevents a second connection to the same
// player, which would run the refresh twice for each signal.
void VoiceRow::watchLivePlayer()
{
    KokoroLivePlayer *live = m_player ? m_player->livePlayer() : nullptr;
    if (live && live != m_watchedLive) {
        m_watchedLive = live;
        connect(live, &KokoroLivePlayer::auditionChanged, this, &VoiceRow::refreshAuditionButton);
    }
    refreshAuditionButton();
}

// Built from provider, identifier and spoken name, so it can be compared with the live player's
// key to tell this row's audition from that of another character or voice.
QString VoiceRow::auditionKey() const
{
    return KokoroLivePlayer::auditionKey(m_inputs.resolvedVoice.provider, m_inputs.resolvedVoice.identifier,
                                         TTSMapper::speakableCharacterName(m_inputs.name));
}

void VoiceRow::refreshAuditionButton()
{
    const auto *live = qobject_cast<const KokoroLivePlayer *>(m_watchedLive.data());
    // All three conditions are needed: without the key check, a synthesis started for another
    // character would show this row as busy. With no live player the result is false and the play
    // button stays visible.
    const bool synthesizing = live && live->auditionState() == KokoroLivePlayer::AuditionState::synthesizing
                              && live->auditioningKey() == auditionKey();
    // While the system voices are being listed the button stays in view but is disabled; during
    // synthesis it gives way to the bar.
    m_play->setEnabled(!synthesizing && !m_inputs.systemVoicesListing);
    m_play->setVisible(!synthesizing);
    m_progress->setVisible(synthesizing);
}

QString VoiceRow::listingText()
{
    return QStringLiteral("Listing the system voices\u2026");
}

void VoiceRow::rebuildPicker()
{
    // Clearing and refilling moves the current index, and listeners should not hear of those
    // intermediate steps.
    const QSignalBlocker blocker(m_picker);
    m_picker->clear();
    // The stored voice stays stored: the row fills in once the voices are listed.
    m_picker->setEnabled(!m_inputs.systemVoicesListing);
    if (m_inputs.systemVoicesListing) {
        m_picker->addItem(listingText());
        m_picker->setCurrentIndex(0);
        return;
    }
    const CastProfile &profile = m_inputs.profile;
    const QString resolvedName = VoiceChoices::voiceName(m_inputs.resolvedVoice, m_inputs.installedVoices);
    // The automatic entry carries the same key that stored gets below when no voice is preferred.
    // It comes first, and findData returns the first match, so it is the one selected in that
    // case.
    m_picker->addItem(VoiceChoices::autoVoiceLabel(profile, resolvedName), QString());
    for (const KokoroVoiceCatalog::Group &group : m_inputs.neuralGroups) {
        addSectionHeader(m_picker, VoiceChoices::neuralGroupTitle(group));
        for (const KokoroVoiceCatalog::Entry &entry : group.entries) {
            m_picker->addItem(entry.displayName + QStringLiteral(" \u2013 ") + entry.gender
                                  + QStringLiteral(" \u2013 ") + entry.locale,
                              KokoroVoiceCatalog::voiceKey(entry.voice));
        }
    }
    const std::vector<VoiceChoices::VoicePickerOption> systemOptions =
        VoiceChoices::systemVoiceOptions(m_inputs.installedVoices, m_inputs.languageCode);
    // The header is added only when options follow, so no empty section appears.
    if (!systemOptions.empty())
        addSectionHeader(m_picker, QStringLiteral("System voices"));
    for (const VoiceChoices::VoicePickerOption &option : systemOptions)
        m_picker->addItem(option.label, option.id());

    const QString stored = profile.preferredVoice ? KokoroVoiceCatalog::voiceKey(*profile.preferredVoice) : QString();
    // A stored voice that is not offered (not installed, another language) shows no selection
    // and stays stored until the user picks another.
    m_picker->setCurrentIndex(m_picker->findData(stored));
}

void VoiceRow::pickerActivated(int index)
{
    const QString key = m_picker->itemData(index).toString();
    const std::optional<Voice> chosen = KokoroVoiceCatalog::parseVoiceKey(key);
    // Both sides are optionals, so picking the stored voice again, or the automatic entry when
    // nothing is stored, emits nothing.
    if (chosen == m_inputs.profile.preferredVoice)
        return;
    emit preferredVoiceChosen(chosen);
}

void VoiceRow::playAudition()
{
    // Plays the resolved voice from the last inputs, not the picker's current entry, so a fresh
    // choice is heard only after setInputs has delivered it.
    const Voice voice = m_inputs.resolvedVoice;
    const QString speakable = TTSMapper::speakableCharacterName(m_inputs.name);
    const QString line =
        VoiceChoices::auditionLine(VoiceChoices::voiceName(voice, m_inputs.installedVoices), speakable);
    // Hidden before the player is checked, so an earlier message disappears even when nothing can
    // be played.
    m_message->hide();
    if (!m_player)
        return;
    // Filled only for the system provider, by matching the identifier among the installed voices.
    // If none matches it stays empty and is passed to the audition that way.
    std::optional<SystemVoice> systemVoice;
    if (voice.provider == QString::fromUtf16(TTSVoiceRouter::systemProvider)) {
        for (const SystemVoice &installed : m_inputs.installedVoices) {
            if (installed.identifier == voice.identifier)
                systemVoice = installed;
        }
    }
    // Connects before the audition starts, so that its first state change already reaches the
    // button.
    watchLivePlayer();
    // A returned text is the reason the audition could not go ahead, and it is shown under the
    // row; an empty result leaves the message hidden.
    if (const std::optional<QString> problem = m_player->audition(line, voice, speakable, systemVoice)) {
        m_message->setText(*problem);
        m_message->show();
    }
}

} // namespace tolvex
