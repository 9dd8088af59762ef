/*
 * Draws the read-aloud strip from three inputs and reports clicks as signals. setStates() reduces
 * the two players' states and the export flag to one row of settings, applies it to the label,
 * spinner and buttons, and stores the play button's current meaning in m_playAction, which is all
 * that playPauseClicked() looks at. A click changes nothing on the strip itself, so the owner has
 * to call setStates() again whenever a player or the export changes state.
 */
#include "app/readaloud/read_aloud_toolbar.h"

#include "app/kit/symbol_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace tolvex {

namespace {

// Shared by the constructor and setStates(), so the tooltip returns to the same text once the
// pause symbol goes.
const QString readAloudHelp = QStringLiteral("Read aloud (from the current scene, or the whole script)");

QToolButton *makeButton(QWidget *parent, Symbol symbol, const QString &help, const QString &name)
{
    auto *button = new QToolButton(parent);
    button->setAutoRaise(true);
    // In the theme's text colour, read when painted: the style's own media icons are dark on
    // every theme and vanish on a dark one.
    button->setIcon(symbolIcon(symbol));
    button->setToolTip(help);
    // The button shows an icon without text, so a screen reader needs this name.
    button->setAccessibleName(name);
    return button;
}

} // namespace

ReadAloudToolbar::ReadAloudToolbar(QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 6, 12, 6);
    column->setSpacing(4);

    m_status = new QLabel(this);
    QFont small = m_status->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    m_status->setFont(small);
    m_status->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(m_status);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(14);
    m_playPause = makeButton(this, Symbol::play, readAloudHelp, QStringLiteral("Read aloud"));
    m_spinner = new QProgressBar(this);
    m_spinner->setRange(0, 0);   // busy
    m_spinner->setTextVisible(false);
    m_spinner->setFixedSize(22, 10);
    m_stop = makeButton(this, Symbol::stop, QStringLiteral("Stop reading"), QStringLiteral("Stop reading"));
    m_options = makeButton(this, Symbol::sliders,
                           QStringLiteral("Read Aloud — choose scope, Play or Export, self-tape"),
                           QStringLiteral("Read Aloud options"));
    buttons->addWidget(m_playPause);
    buttons->addWidget(m_spinner);
    buttons->addWidget(m_stop);
    buttons->addStretch(1);
    buttons->addWidget(m_options);
    column->addLayout(buttons);

    connect(m_playPause, &QToolButton::clicked, this, &ReadAloudToolbar::playPauseClicked);
    connect(m_stop, &QToolButton::clicked, this, &ReadAloudToolbar::stopRequested);
    connect(m_options, &QToolButton::clicked, this, &ReadAloudToolbar::optionsRequested);
    // Comes last because setStates() uses the widgets made above. It hides the spinner and leaves
    // Play and the options enabled, with Stop disabled.
    setStates(NeuralState::idle, TTSPlayer::State::idle, false);
}

// The order of the tests matters, as several can hold at once. With the neural player playing and
// the system one paused, the "Reading…" row wins and the pause symbol shows; if exporting is true
// as well, the first row wins and all three buttons are disabled.
void ReadAloudToolbar::setStates(NeuralState neural, TTSPlayer::State system, bool exporting)
{
    struct Row
    {
        QString status;
        bool pauseSymbol;
        bool spinner;
        PlayAction action;
        bool playEnabled;
        bool stopEnabled;
        bool optionsEnabled;
    };
    // The first row whose condition holds decides everything.
    const Row row = [&]() -> Row {
        if (exporting)
            return {QStringLiteral("Exporting audio…"), false, false, PlayAction::none, false, false, false};
        // Stop stays enabled, so a reading can be called off while it is still being prepared.
        if (neural == NeuralState::preparing)
            return {QStringLiteral("Preparing…"), false, true, PlayAction::none, false, true, false};
        if (neural == NeuralState::playing || system == TTSPlayer::State::playing)
            return {QStringLiteral("Reading…"), true, false, PlayAction::pauseResume, true, true, false};
        // The play symbol is back, but the action stays pauseResume, so a click asks to resume and
        // not to start a new reading.
        if (neural == NeuralState::paused || system == TTSPlayer::State::paused)
            return {QStringLiteral("Paused"), false, false, PlayAction::pauseResume, true, true, false};
        // Idle, finished and failed all end here when the system player is neither playing nor
        // paused. No other row enables the options.
        return {QStringLiteral("Read Aloud"), false, false, PlayAction::playSmart, true, false, true};
    }();

    m_status->setText(row.status);
    m_playAction = row.action;
    // The spinner takes the play button's place, so one of the two is hidden at a time.
    m_playPause->setVisible(!row.spinner);
    m_spinner->setVisible(row.spinner);
    m_playPause->setIcon(symbolIcon(row.pauseSymbol ? Symbol::pause : Symbol::play));
    m_playPause->setToolTip(row.pauseSymbol ? QStringLiteral("Pause reading") : readAloudHelp);
    m_playPause->setAccessibleName(row.pauseSymbol ? QStringLiteral("Pause reading") : QStringLiteral("Read aloud"));
    m_playPause->setEnabled(row.playEnabled);
    m_stop->setEnabled(row.stopEnabled);
    m_options->setEnabled(row.optionsEnabled);
}

QString ReadAloudToolbar::statusText() const { return m_status->text(); }

void ReadAloudToolbar::playPauseClicked()
{
    switch (m_playAction) {
    case PlayAction::playSmart: emit playSmartRequested(); break;
    case PlayAction::pauseResume: emit pauseResumeRequested(); break;
    // The rows that set none also disable the button, so a user's click does not get this far.
    case PlayAction::none: break;
    }
}

} // namespace tolvex
