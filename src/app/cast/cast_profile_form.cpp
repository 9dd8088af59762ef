/*
 * Builds and runs the scrolling form in which one character's casting profile is edited. build()
 * makes and connects the widgets once; after that setInputs() brings in a character and refresh()
 * copies m_inputs into the widgets. Changes travel the other way through edit(), which updates
 * m_inputs.profile, emits profileEdited and refreshes. The description draft, voice read and
 * gender guess are asked of m_inputs.reads and answer through callbacks, each with a running flag
 * that blocks a second request. Voice read and gender guess belong to the character on show and
 * are cleared when the name changes.
 */
#include "app/cast/cast_profile_form.h"

#include "app/cast/character_reads.h"
#include "app/kit/app_theme.h"
#include "app/kit/badge.h"
#include "app/kit/field_commit.h"
#include "app/kit/form_kit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace tolvex {

namespace {

QLineEdit *lineField(const QString &placeholder, const char *objectName, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setPlaceholderText(placeholder);
    field->setObjectName(QLatin1String(objectName));
    return field;
}

QPlainTextEdit *textField(const QString &placeholder, int minLines, int maxLines, const char *objectName,
                          QWidget *parent)
{
    auto *field = new QPlainTextEdit(parent);
    field->setPlaceholderText(placeholder);
    field->setObjectName(QLatin1String(objectName));
    // Tab moves on to the next field, as in the single-line fields, instead of typing a tab into
    // the text.
    field->setTabChangesFocus(true);
    // The height is bounded in lines of the field's own font, plus 12 pixels around them. With a
    // line spacing of 16 and bounds of 2 and 6 lines, the field is between 44 and 108 pixels high.
    const int line = field->fontMetrics().lineSpacing();
    field->setMinimumHeight(line * minLines + 12);
    field->setMaximumHeight(line * maxLines + 12);
    return field;
}

QComboBox *picker(const char *objectName, QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(objectName));
    combo->setMaximumWidth(260);
    return combo;
}

QLabel *caption(const QString &text, QWidget *parent, FontStyle style = FontStyle::caption2)
{
    auto *label = new QLabel(text, parent);
    // Captions also show text taken from the script or written by the model, so angle brackets in
    // it must appear as typed and not be read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(styledFont(style, QFont::Normal, label->font()));
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

QWidget *stacked(QWidget *parent, std::initializer_list<QWidget *> children, int spacing = 6)
{
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    // Adding a child to the layout makes it a child of the box, whatever parent it was created
    // with. Hiding the box therefore hides all of its children, which the optional rows of this
    // form depend on.
    for (QWidget *child : children)
        layout->addWidget(child);
    return box;
}

QWidget *inRow(QWidget *parent, std::initializer_list<QWidget *> children, int spacing = 8)
{
    auto *box = new QWidget(parent);
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget *child : children)
        layout->addWidget(child);
    // The stretch at the end takes the spare width, so the children stay together on the left.
    layout->addStretch(1);
    return box;
}

QProgressBar *busyIndicator(QWidget *parent)
{
    auto *bar = new QProgressBar(parent);
    // Equal limits of 0 make Qt show a moving bar without a percentage, because the reads report
    // no progress. The bar starts hidden and refresh() or refreshVoiceRead() shows it while a read
    // runs.
    bar->setRange(0, 0);
    bar->setMaximumWidth(60);
    bar->setMaximumHeight(10);
    bar->setTextVisible(false);
    bar->hide();
    return bar;
}

const QStringList &unionChoices()
{
    // The first entry stands for no choice: build() shows it as "-- Select --" but stores it as an
    // empty string. The others are both the shown text and the value written to the profile.
    static const QStringList choices{QString(), QStringLiteral("SAG-AFTRA"), QStringLiteral("Non-Union"),
                                     QStringLiteral("Either")};
    return choices;
}

void selectData(QComboBox *combo, const QVariant &value)
{
    // The signals are blocked because this shows a stored value and is not a choice by the user. A
    // value that no item holds gives index -1, which leaves the box without a selection.
    const QSignalBlocker blocker(combo);
    combo->setCurrentIndex(combo->findData(value));
}

QString scenesLine(int count)
{
    // A count of 1 gives "1 scene (auto-detected from script)"; 0 and 3 give "0 scenes" and "3
    // scenes" with the same ending.
    return QString::number(count) + QStringLiteral(" scene") + (count == 1 ? QString() : QStringLiteral("s"))
           + QStringLiteral(" (auto-detected from script)");
}

} // namespace

CastProfileForm::CastProfileForm(AuditionPlayer *player, QWidget *parent) : QScrollArea(parent), m_player(player)
{
    setObjectName(QStringLiteral("castProfileForm"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    // Comes last because build() hands m_player to the voice row and sets the finished page as the
    // scroll area's widget.
    build();
}

void CastProfileForm::build()
{
    auto *page = new QWidget(this);
    auto *outer = new QHBoxLayout(page);
    outer->setContentsMargins(24, 24, 24, 24);
    auto *column = new QWidget(page);
    column->setMaximumWidth(760);
    auto *stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(20);
    // The column takes nearly all the width, 100 parts of 102, until it reaches its limit of 760
    // pixels. Beyond that the equal stretches on both sides share the rest and keep it centred.
    outer->addStretch(1);
    outer->addWidget(column, 100);
    outer->addStretch(1);

    // Casting category.
    auto *category = new FormSection(QStringLiteral("Casting Category"), column);
    performerField = lineField(QStringLiteral("Actor / reader cast in this role"), "performerField", category);
    category->addWidget(new FormRow(QStringLiteral("Performer"), performerField));
    tierPicker = picker("tierPicker", category);
    // Each item carries its enum value as data, and both reading and showing go by that data. The
    // order of the list can therefore change without altering what is stored.
    for (CastingTier tier : allCastingTiers())
        tierPicker->addItem(displayName(tier), static_cast<int>(tier));
    category->addWidget(new FormRow(QStringLiteral("Tier"), tierPicker));
    cohortField = lineField(QStringLiteral("e.g. Lead / System, Antagonists, Flashback"), "cohortField", category);
    category->addWidget(new FormRow(QStringLiteral("Cohort"), cohortField));
    aliasPicker = picker("aliasPicker", category);
    category->addWidget(new FormRow(
        QStringLiteral("Alias of"),
        stacked(category, {aliasPicker, caption(QStringLiteral("Use this when one performer plays multiple character names."),
                                                category)})));
    voiceRow = new VoiceRow(m_player, category);
    category->addWidget(new FormRow(QStringLiteral("Voice"), voiceRow));
    stack->addWidget(category);

    // Demographics.
    auto *demographics = new FormSection(QStringLiteral("Demographics"), column);
    ageMinField = lineField(QStringLiteral("Min"), "ageMinField", demographics);
    ageMaxField = lineField(QStringLiteral("Max"), "ageMaxField", demographics);
    ageMinField->setMaximumWidth(90);
    ageMaxField->setMaximumWidth(90);
    auto *to = new QLabel(QStringLiteral("to"), demographics);
    to->setForegroundRole(QPalette::PlaceholderText);
    demographics->addWidget(new FormRow(QStringLiteral("Age range"), inRow(demographics, {ageMinField, to, ageMaxField})));

    genderPicker = picker("genderPicker", demographics);
    for (GenderOption gender : allGenderOptions())
        genderPicker->addItem(displayName(gender), static_cast<int>(gender));
    genderSuggestionLabel = caption(QString(), demographics);
    genderSuggestionLabel->setObjectName(QStringLiteral("genderSuggestion"));
    applySuggestionButton = new QPushButton(QStringLiteral("Apply"), demographics);
    applySuggestionButton->setFlat(true);
    applySuggestionButton->setObjectName(QStringLiteral("applyGenderSuggestion"));
    // The label and its button share one box so that refreshGenderRows() can show or hide the
    // suggestion with a single call.
    genderSuggestionRow = inRow(demographics, {genderSuggestionLabel, applySuggestionButton}, 6);
    genderSuggestionRow->setObjectName(QStringLiteral("genderSuggestionRow"));

    m_aiGenderInfer = new QPushButton(QStringLiteral("Infer with AI"), demographics);
    m_aiGenderInfer->setObjectName(QStringLiteral("inferGenderWithAI"));
    m_aiGenderInfer->setFlat(true);
    m_aiGenderInfer->setToolTip(QStringLiteral("On-device guess from the name + dialogue, when the script gives no clear "
                                               "signal. A suggestion to verify."));
    // Only the text colour of a copied palette is changed, so the button's other colours stay as
    // they were.
    QPalette purple = m_aiGenderInfer->palette();
    purple.setColor(QPalette::ButtonText, ThemeColors::accentPurple());
    m_aiGenderInfer->setPalette(purple);
    auto *aiBadge = new ProvenanceBadge(QStringLiteral("AI"), ThemeColors::accentPurple(), demographics);
    m_aiGenderText = caption(QString(), demographics);
    m_aiGenderApply = new QPushButton(QStringLiteral("Apply"), demographics);
    m_aiGenderApply->setFlat(true);
    m_aiGenderDismiss = new QPushButton(QStringLiteral("Dismiss"), demographics);
    m_aiGenderDismiss->setFlat(true);
    // One row serves every stage of the guess: the offer, the wait and the answer.
    // refreshGenderRows() decides which of these children show at each stage.
    aiGenderRow = inRow(demographics, {m_aiGenderInfer, aiBadge, m_aiGenderText, m_aiGenderApply, m_aiGenderDismiss}, 6);
    aiGenderRow->setObjectName(QStringLiteral("aiGenderRow"));
    aiBadge->setObjectName(QStringLiteral("aiGenderBadge"));
    demographics->addWidget(new FormRow(QStringLiteral("Gender"),
                                        stacked(demographics, {genderPicker, genderSuggestionRow, aiGenderRow})));
    ethnicityField = lineField(QStringLiteral("e.g. Open, Latina, As written"), "ethnicityField", demographics);
    demographics->addWidget(new FormRow(QStringLiteral("Ethnicity"), ethnicityField));
    stack->addWidget(demographics);

    // Description.
    descriptionSection = new CollapsibleFormSection(QStringLiteral("Description"), true, column);
    physicalField = textField(QStringLiteral("Physical description"), 2, 6, "physicalField", descriptionSection);
    descriptionSection->addWidget(new FormRow(QStringLiteral("Physical"), physicalField));
    characterField = textField(QStringLiteral("Character description"), 3, 10, "characterField", descriptionSection);
    draftButton = new QPushButton(QStringLiteral("Draft from script"), descriptionSection);
    draftButton->setObjectName(QStringLiteral("draftFromScript"));
    auto *draftBusy = busyIndicator(descriptionSection);
    // refresh() finds this bar by its object name, as no member points to it. The name here and
    // the one there must stay the same, and so it is with "voiceReadBusy", "aiGenderBadge" and
    // "descriptionVoiceRow".
    draftBusy->setObjectName(QStringLiteral("draftBusy"));
    draftRow = inRow(descriptionSection,
                     {draftButton, draftBusy,
                      caption(QStringLiteral("On-device, from this role's dialogue. Review before relying on it."),
                              descriptionSection)});
    descriptionSection->addWidget(new FormRow(QStringLiteral("Character"), stacked(descriptionSection, {characterField, draftRow})));

    m_voiceReadButton = new QPushButton(QStringLiteral("Read voice from script"), descriptionSection);
    m_voiceReadButton->setObjectName(QStringLiteral("readVoiceFromScript"));
    auto *voiceBusy = busyIndicator(descriptionSection);
    voiceBusy->setObjectName(QStringLiteral("voiceReadBusy"));
    m_voiceReadFailure = caption(QStringLiteral("Couldn't generate a voice read this time \u2014 the on-device model "
                                                "declined or errored. Try again."),
                                 descriptionSection, FontStyle::caption);
    m_voiceReadCard = new QLabel(descriptionSection);
    m_voiceReadCard->setObjectName(QStringLiteral("voiceReadCard"));
    m_voiceReadCard->setWordWrap(true);
    // Rich text is needed for the headings that refreshVoiceRead() builds, so every piece of model
    // text has to be escaped before it reaches this label.
    m_voiceReadCard->setTextFormat(Qt::RichText);
    m_voiceReadCard->setStyleSheet(QStringLiteral("QLabel#voiceReadCard { border: 1.5px dashed rgba(138,92,192,128); "
                                                  "border-radius: 8px; background: rgba(138,92,192,15); padding: 10px; }"));
    voiceReadRow = stacked(descriptionSection,
                           {inRow(descriptionSection,
                                  {m_voiceReadButton, voiceBusy,
                                   caption(QStringLiteral("On-device, from this role's dialogue. A reader's ear, not a verdict."),
                                           descriptionSection)}),
                            m_voiceReadFailure, m_voiceReadCard},
                           8);
    voiceReadNotice = caption(QStringLiteral("Voice read from script arrives with a newer on-device model."), descriptionSection);
    voiceReadNotice->setObjectName(QStringLiteral("voiceReadNotice"));
    auto *voiceFormRow = new FormRow(QStringLiteral("Voice"), stacked(descriptionSection, {voiceReadRow, voiceReadNotice}));
    voiceFormRow->setObjectName(QStringLiteral("descriptionVoiceRow"));
    descriptionSection->addWidget(voiceFormRow);
    speaksField = lineField(QStringLiteral("e.g. British accent, Spanish & English"), "speaksField", descriptionSection);
    descriptionSection->addWidget(new FormRow(QStringLiteral("Speaks"), speaksField));
    stack->addWidget(descriptionSection);

    // Notes to casting.
    notesSection = new CollapsibleFormSection(QStringLiteral("Notes to Casting"), true, column);
    notesField = textField(QStringLiteral("Notes to casting"), 3, 8, "castingNotesField", notesSection);
    notesSection->addWidget(new FormRow(QStringLiteral("Notes"), notesField));
    unionPicker = picker("unionPicker", notesSection);
    for (const QString &choice : unionChoices())
        unionPicker->addItem(choice.isEmpty() ? QStringLiteral("-- Select --") : choice, choice);
    notesSection->addWidget(new FormRow(QStringLiteral("Union"), unionPicker));
    payingRolePicker = picker("payingRolePicker", notesSection);
    // A paying role is optional in the profile, and -1 stands for no value in the picker.
    // refresh() turns an empty optional into -1, and the slot below turns any negative number back
    // into an empty optional.
    payingRolePicker->addItem(QStringLiteral("Unspecified"), -1);
    for (PayingRole role : allPayingRoles())
        payingRolePicker->addItem(displayName(role), static_cast<int>(role));
    notesSection->addWidget(new FormRow(QStringLiteral("Paying role"), payingRolePicker));
    stack->addWidget(notesSection);

    // Appears in.
    appearsInSection = new CollapsibleFormSection(QStringLiteral("Appears in"), false, column);
    appearsInLine = caption(QString(), appearsInSection, FontStyle::caption);
    appearsInLine->setObjectName(QStringLiteral("appearsInLine"));
    noScenesLabel = caption(QStringLiteral("No scenes detected."), appearsInSection, FontStyle::caption);
    QFont italic = noScenesLabel->font();
    italic.setItalic(true);
    noScenesLabel->setFont(italic);
    sceneList = new QListWidget(appearsInSection);
    sceneList->setObjectName(QStringLiteral("appearsInList"));
    sceneList->setMaximumHeight(200);
    sceneList->setSelectionMode(QAbstractItemView::NoSelection);
    sceneList->setFont(styledFont(FontStyle::caption, QFont::Normal, sceneList->font()));
    appearsInSection->addWidget(appearsInLine);
    appearsInSection->addWidget(noScenesLabel);
    appearsInSection->addWidget(sceneList);
    stack->addWidget(appearsInSection);
    stack->addStretch(1);
    setWidget(page);

    // Each section's report of being opened or closed is handed straight back to that same
    // section; the form itself keeps no record of it here.
    for (CollapsibleFormSection *section : {descriptionSection, notesSection, appearsInSection})
        connect(section, &CollapsibleFormSection::expandedChanged, section, &CollapsibleFormSection::setExpanded);

    // Edits, one field each.
    const auto text = [this](QLineEdit *field, QString CastProfile::*member) {
        // The callback lives on after build() has returned, so it holds the pointer to the profile
        // member by value. That pointer is what lets one helper serve all the single-line fields.
        FieldCommit::attach(field, [this, member](const QString &value) {
            edit([member, value](CastProfile &profile) { profile.*member = value; });
        });
    };
    text(performerField, &CastProfile::performer);
    text(cohortField, &CastProfile::cohort);
    text(ageMinField, &CastProfile::ageMin);
    text(ageMaxField, &CastProfile::ageMax);
    text(ethnicityField, &CastProfile::ethnicity);
    text(speaksField, &CastProfile::speaks);
    const auto longText = [this](QPlainTextEdit *field, QString CastProfile::*member) {
        FieldCommit::attach(field, [this, member](const QString &value) {
            edit([member, value](CastProfile &profile) { profile.*member = value; });
        });
    };
    longText(physicalField, &CastProfile::physical);
    longText(characterField, &CastProfile::characterDescription);
    longText(notesField, &CastProfile::castingNotes);

    // activated fires only when the user picks an item, so the selections refresh() makes in code
    // do not come back as edits. This holds for all the pickers below.
    connect(tierPicker, &QComboBox::activated, this, [this](int index) {
        const auto tier = static_cast<CastingTier>(tierPicker->itemData(index).toInt());
        edit([tier](CastProfile &profile) { profile.tier = tier; });
    });
    connect(aliasPicker, &QComboBox::activated, this, [this](int index) {
        const QString alias = aliasPicker->itemData(index).toString();
        edit([alias](CastProfile &profile) { profile.aliasOf = alias; });
    });
    connect(genderPicker, &QComboBox::activated, this, [this](int index) {
        const auto gender = static_cast<GenderOption>(genderPicker->itemData(index).toInt());
        edit([gender](CastProfile &profile) { profile.gender = gender; });
    });
    connect(unionPicker, &QComboBox::activated, this, [this](int index) {
        const QString status = unionPicker->itemData(index).toString();
        edit([status](CastProfile &profile) { profile.unionStatus = status; });
    });
    connect(payingRolePicker, &QComboBox::activated, this, [this](int index) {
        const int raw = payingRolePicker->itemData(index).toInt();
        edit([raw](CastProfile &profile) {
            profile.payingRole = raw < 0 ? std::nullopt : std::optional<PayingRole>(static_cast<PayingRole>(raw));
        });
    });
    connect(voiceRow, &VoiceRow::preferredVoiceChosen, this, [this](const std::optional<Voice> &voice) {
        edit([voice](CastProfile &profile) { profile.preferredVoice = voice; });
    });
    // Once the gender is set to something definite, the refresh inside edit() hides the whole
    // suggestion row, as it shows only while the gender is unspecified.
    connect(applySuggestionButton, &QPushButton::clicked, this, [this] {
        if (!m_genderSuggestion)
            return;
        const GenderOption gender = m_genderSuggestion->gender;
        edit([gender](CastProfile &profile) { profile.gender = gender; });
    });
    connect(m_aiGenderApply, &QPushButton::clicked, this, [this] {
        // The check for an unclear answer has to come first, because the choice below knows only
        // male and takes everything else as female.
        if (!m_aiGenderGuess || m_aiGenderGuess->read == GenderGuess::Read::unclear)
            return;
        const GenderOption gender =
            m_aiGenderGuess->read == GenderGuess::Read::male ? GenderOption::male : GenderOption::female;
        edit([gender](CastProfile &profile) { profile.gender = gender; });
    });
    connect(m_aiGenderDismiss, &QPushButton::clicked, this, [this] {
        // With the guess gone the row returns to its first stage, so "Infer with AI" is offered
        // again.
        m_aiGenderGuess.reset();
        refreshGenderRows();
    });
    connect(m_aiGenderInfer, &QPushButton::clicked, this, &CastProfileForm::startGenderGuess);
    connect(draftButton, &QPushButton::clicked, this, &CastProfileForm::startDraft);
    connect(m_voiceReadButton, &QPushButton::clicked, this, &CastProfileForm::startVoiceRead);
}

void CastProfileForm::setVoiceInputs(const VoiceRowInputs &voice)
{
    // The inputs are kept as they came, and only the copy for the row is changed. Name and profile
    // are taken from the form, so the row works with the same character and the latest edits even
    // if the caller's copy is older. refresh() calls this too, which is how an edit made in the
    // form reaches the row.
    m_inputs.voice = voice;
    VoiceRowInputs row = voice;
    row.name = m_inputs.name;
    row.profile = m_inputs.profile;
    voiceRow->setInputs(row);
}

void CastProfileForm::setInputs(const CastFormInputs &inputs)
{
    // The name alone decides whether this is another character. New inputs under the same name
    // keep a voice read or gender guess on show, along with any read still running.
    const bool otherCharacter = inputs.name != m_inputs.name;
    if (otherCharacter) {
        // Typing waiting for the previous character is written to that character first.
        for (QLineEdit *field : {performerField, cohortField, ageMinField, ageMaxField, ethnicityField, speaksField})
            FieldCommit::flush(field);
        for (QPlainTextEdit *field : {physicalField, characterField, notesField})
            FieldCommit::flush(field);
    }
    // Must follow the flushing above: a flushed field ends in edit(), which works on m_inputs and
    // emits its name. With the new inputs already in place, the old text would be written into the
    // new character's profile.
    m_inputs = inputs;
    if (otherCharacter) {
        // Without a lookup function there is neither a suggestion nor a pending one. A pending
        // lookup is completed later by genderSuggestionLanded().
        const GenderSuggestionLookup lookup = m_inputs.inferGender ? m_inputs.inferGender(m_inputs.name) : GenderSuggestionLookup{};
        m_genderSuggestion = lookup.suggestion;
        m_genderSuggestionPending = lookup.pending;
        m_aiGenderGuess.reset();
        // The running flags of the gender guess and voice read are lowered by hand, since a late
        // answer for the previous character returns before it would do so. The flag of the draft
        // is left alone because its callback lowers it whichever character is on show.
        m_aiGenderRunning = false;
        m_voiceRead.reset();
        m_voiceReadFailed = false;
        m_isReadingVoice = false;
    }
    refresh();
}

void CastProfileForm::genderSuggestionLanded(const QString &name,
                                             const std::optional<GenderInference::Suggestion> &suggestion)
{
    // An answer counts only while one is awaited and only for the character on show. If the user
    // has moved from ANNA to BEN, the result for ANNA is ignored here.
    if (!m_genderSuggestionPending || name != m_inputs.name)
        return;
    m_genderSuggestionPending = false;
    m_genderSuggestion = suggestion;
    refreshGenderRows();
}

void CastProfileForm::scriptChanged()
{
    if (m_inputs.name.isEmpty() || !m_inputs.inferGender)
        return;
    // Only the lookup in the script is repeated. An AI guess is kept, though its row is hidden as
    // soon as the script gives a suggestion or the lookup is pending.
    const GenderSuggestionLookup lookup = m_inputs.inferGender(m_inputs.name);
    m_genderSuggestion = lookup.suggestion;
    m_genderSuggestionPending = lookup.pending;
    refreshGenderRows();
}

void CastProfileForm::edit(const std::function<void(CastProfile &)> &change)
{
    // The change is made on a copy and compared with the current profile, so committing "Ana" over
    // "Ana" emits nothing.
    CastProfile updated = m_inputs.profile;
    change(updated);
    if (updated == m_inputs.profile)
        return;
    // Stored before the signal so that edits build on one another. When a change of character
    // flushes performer and then cohort, the second signal carries both changes.
    m_inputs.profile = updated;
    emit profileEdited(m_inputs.name, updated);
    refresh();
}

void CastProfileForm::refresh()
{
    // The fields are written through FieldCommit::show() and the pickers through selectData(),
    // because here the profile is the source and the widgets follow it.
    const CastProfile &profile = m_inputs.profile;
    FieldCommit::show(performerField, profile.performer);
    FieldCommit::show(cohortField, profile.cohort);
    FieldCommit::show(ageMinField, profile.ageMin);
    FieldCommit::show(ageMaxField, profile.ageMax);
    FieldCommit::show(ethnicityField, profile.ethnicity);
    FieldCommit::show(speaksField, profile.speaks);
    FieldCommit::show(physicalField, profile.physical);
    FieldCommit::show(characterField, profile.characterDescription);
    FieldCommit::show(notesField, profile.castingNotes);
    selectData(tierPicker, static_cast<int>(profile.tier));
    selectData(genderPicker, static_cast<int>(profile.gender));
    // A value no item stores (written by hand into the file) is kept and shows no selection.
    selectData(unionPicker, profile.unionStatus);
    selectData(payingRolePicker, profile.payingRole ? static_cast<int>(*profile.payingRole) : -1);

    {
        // The list is rebuilt each time, as the script's characters may have changed, and clearing
        // and refilling would otherwise send index signals. The character itself is left out so
        // that it cannot be made its own alias. An alias whose target is not in the list leaves
        // the box without a selection, while the profile keeps the name.
        const QSignalBlocker blocker(aliasPicker);
        aliasPicker->clear();
        aliasPicker->addItem(QStringLiteral("-- Not an alias --"), QString());
        for (const NameCount &character : m_inputs.characters) {
            if (character.first != m_inputs.name)
                aliasPicker->addItem(character.first, character.first);
        }
        aliasPicker->setCurrentIndex(aliasPicker->findData(profile.aliasOf));
    }

    // Passes the current profile on to the voice row, which the field updates above do not reach.
    setVoiceInputs(m_inputs.voice);

    // reads can be null, and then neither ability is there: the draft row, the voice read and the
    // notice are all hidden.
    const bool canDraft = m_inputs.reads && m_inputs.reads->canDraftDescription();
    const bool canReadVoice = m_inputs.reads && m_inputs.reads->canReadVoice();
    draftRow->setVisible(canDraft);
    // The button stays disabled for other characters as well while a draft is running, since the
    // form handles one draft at a time.
    draftButton->setEnabled(!m_isDraftingDescription);
    draftButton->setAccessibleName(m_isDraftingDescription ? QStringLiteral("Drafting description from script, in progress")
                                                           : QStringLiteral("Draft description from script"));
    if (auto *busy = findChild<QProgressBar *>(QStringLiteral("draftBusy")))
        busy->setVisible(m_isDraftingDescription);
    voiceReadRow->setVisible(canReadVoice);
    // The notice shows only where drafting works but voice reading does not. With both, the voice
    // row takes its place; with neither, the whole "Voice" row of this section is hidden, label
    // included.
    voiceReadNotice->setVisible(!canReadVoice && canDraft);
    if (auto *row = findChild<QWidget *>(QStringLiteral("descriptionVoiceRow")))
        row->setVisible(canReadVoice || canDraft);
    refreshVoiceRead();
    refreshGenderRows();

    const int sceneCount = static_cast<int>(m_inputs.scenes.size());
    appearsInLine->setText(scenesLine(sceneCount));
    noScenesLabel->setVisible(sceneCount == 0);
    sceneList->setVisible(sceneCount > 0);
    sceneList->clear();
    for (const CharacterSceneRef &scene : m_inputs.scenes) {
        // The number written in the script wins over the position. A scene without one uses its
        // zero-based index plus 1, so index 6 shows as 7. Padding to four characters lines up
        // short numbers only as far as the font's digits and spaces allow.
        const QString number = scene.sceneNumber ? *scene.sceneNumber : QString::number(scene.sceneIdx + 1);
        sceneList->addItem(number.rightJustified(4) + QStringLiteral("   ") + scene.heading);
    }
}

void CastProfileForm::refreshGenderRows()
{
    const bool unspecified = m_inputs.profile.gender == GenderOption::unspecified;
    const bool canGuess = m_inputs.reads && m_inputs.reads->canInferGender();
    // The script's suggestion comes first and the AI row is its fallback, so the two are not shown
    // together. Both disappear once the profile has a gender.
    genderSuggestionRow->setVisible(unspecified && m_genderSuggestion.has_value());
    if (m_genderSuggestion) {
        genderSuggestionLabel->setText(QStringLiteral("Suggested: ") + displayName(m_genderSuggestion->gender)
                                       + QStringLiteral(" \u2014 ") + m_genderSuggestion->evidence);
    }
    // Offered only once the script is known to suggest nothing: else it would show and vanish.
    aiGenderRow->setVisible(unspecified && !m_genderSuggestion && !m_genderSuggestionPending && canGuess);
    // A guess counts as ready only when no read is running. The row therefore has three stages:
    // the button alone, the waiting text, or the badge with the answer and "Dismiss".
    const bool hasGuess = m_aiGenderGuess.has_value() && !m_aiGenderRunning;
    m_aiGenderInfer->setVisible(!m_aiGenderRunning && !m_aiGenderGuess);
    if (auto *badge = aiGenderRow->findChild<QWidget *>(QStringLiteral("aiGenderBadge")))
        badge->setVisible(hasGuess);
    m_aiGenderText->setVisible(m_aiGenderRunning || hasGuess);
    // An unclear answer can be dismissed but not applied, as it names no gender.
    m_aiGenderApply->setVisible(hasGuess && m_aiGenderGuess->read != GenderGuess::Read::unclear);
    m_aiGenderDismiss->setVisible(hasGuess);
    if (m_aiGenderRunning) {
        m_aiGenderText->setText(QStringLiteral("Reading the script\u2026"));
    } else if (hasGuess) {
        if (m_aiGenderGuess->read == GenderGuess::Read::unclear)
            m_aiGenderText->setText(QStringLiteral("Couldn't tell from the script."));
        else
            m_aiGenderText->setText(QStringLiteral("Suggested: ")
                                    + (m_aiGenderGuess->read == GenderGuess::Read::male ? QStringLiteral("Male")
                                                                                         : QStringLiteral("Female"))
                                    + QStringLiteral(" \u2014 ") + m_aiGenderGuess->reason);
    }
}

void CastProfileForm::refreshVoiceRead()
{
    // A read that is already on show changes the button's offer to a repeat, and the card stays
    // visible while the new read runs.
    m_voiceReadButton->setText(m_voiceRead ? QStringLiteral("Re-read voice") : QStringLiteral("Read voice from script"));
    m_voiceReadButton->setEnabled(!m_isReadingVoice);
    if (auto *busy = findChild<QProgressBar *>(QStringLiteral("voiceReadBusy")))
        busy->setVisible(m_isReadingVoice);
    m_voiceReadFailure->setVisible(m_voiceReadFailed);
    m_voiceReadCard->setVisible(m_voiceRead.has_value());
    // With nothing to show the card is hidden, so its old text can stay in place until the next
    // answer replaces it.
    if (!m_voiceRead)
        return;
    // The model's words are shown as text, never as markup.
    QString html = QStringLiteral("<p style='color:#8A5CC0'><b>VOICE READ \u00b7 AI</b> "
                                  "<span style='color:gray'>transient \u00b7 not saved</span></p><p>")
                   + m_voiceRead->summary.toHtmlEscaped() + QStringLiteral("</p>");
    // Register and distinctiveness are left out when empty, so that no heading stands without
    // text. The summary has its paragraph in any case.
    if (!m_voiceRead->register_.isEmpty())
        html += QStringLiteral("<p><b>Register:</b> ") + m_voiceRead->register_.toHtmlEscaped() + QStringLiteral("</p>");
    if (!m_voiceRead->distinctiveness.isEmpty())
        html += QStringLiteral("<p><b>Distinctiveness:</b> ") + m_voiceRead->distinctiveness.toHtmlEscaped()
                + QStringLiteral("</p>");
    for (const QString &observation : m_voiceRead->observations)
        html += QStringLiteral("<p>\u201c ") + observation.toHtmlEscaped() + QStringLiteral("</p>");
    m_voiceReadCard->setText(html);
}

void CastProfileForm::startDraft()
{
    // A draft needs both the reader and the function that gathers the brief, and a second click
    // while one is running does nothing.
    if (!m_inputs.reads || !m_inputs.brief || m_isDraftingDescription)
        return;
    m_isDraftingDescription = true;
    // Called before the request goes out so that the disabled button and the busy bar appear at
    // once.
    refresh();
    // The name is copied now because the user may move to another character before the answer
    // comes. The draft is still wanted then and is emitted under the name it was asked for, unlike
    // the other two reads, which drop such an answer.
    const QString name = m_inputs.name;
    m_inputs.reads->draftDescription(this, m_inputs.brief(), [this, name](std::optional<CastingDescription> answer) {
        m_isDraftingDescription = false;
        // The text is handed out by signal and not written into m_inputs.profile here. Without an
        // answer nothing is emitted, and the form only leaves its busy state.
        if (answer)
            emit descriptionDrafted(name, answer->description);
        refresh();
    });
}

void CastProfileForm::startVoiceRead()
{
    if (!m_inputs.reads || !m_inputs.brief || m_isReadingVoice)
        return;
    m_isReadingVoice = true;
    // The last failure message goes away as soon as a new try begins, but a card from an earlier
    // read stays until the answer is in.
    m_voiceReadFailed = false;
    refreshVoiceRead();
    const QString name = m_inputs.name;
    m_inputs.reads->readVoice(this, m_inputs.brief(), [this, name](std::optional<VoiceRead> answer) {
        // An answer for a character no longer shown is dropped.
        if (name != m_inputs.name)
            return;
        // The answer replaces the earlier read even when it is empty. A failed repeat therefore
        // removes the old card and shows the failure message in its place.
        m_isReadingVoice = false;
        m_voiceRead = answer;
        m_voiceReadFailed = !answer.has_value();
        refreshVoiceRead();
    });
}

void CastProfileForm::startGenderGuess()
{
    if (!m_inputs.reads || !m_inputs.brief || m_aiGenderRunning)
        return;
    m_aiGenderRunning = true;
    // Only the gender rows depend on this flag, so the rest of the form is not refreshed.
    refreshGenderRows();
    const QString name = m_inputs.name;
    m_inputs.reads->inferGender(this, m_inputs.brief(), [this, name](std::optional<GenderGuess> answer) {
        if (name != m_inputs.name)
            return;
        // An empty answer leaves no guess behind, so the row goes back to offering "Infer with AI"
        // without a message. An unclear answer is a guess of its own and says so in the row.
        m_aiGenderGuess = answer;
        m_aiGenderRunning = false;
        refreshGenderRows();
    });
}

} // namespace tolvex
