/*
 * Queues a whole reading into a speech synthesizer and keeps the idle, playing or paused state
 * that listeners are told about. Units are folded into utterances whose delays carry the pauses,
 * and these are queued together. The handle of the last one stands for the reading: its end report
 * returns the player to idle, and a stop clears it. Reports are posted to an event loop before
 * they touch this state.
 */
#include "speech/tts_player.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

namespace tolvex {

TTSPlayer::TTSPlayer(std::unique_ptr<QueuedSpeechSynthesizer> synthesizer, QObject *parent)
    : QObject(parent), m_synthesizer(std::move(synthesizer))
{
    // Reports may come from the synthesizer's own thread; the check runs on ours, and not at
    // all once the player is gone.
    const QPointer<TTSPlayer> guard(this);
    // The application object is the context because it does not go away with the player, so the
    // guard is tested in its thread; without an application the player itself serves.
    QObject *mainThreadContext = QCoreApplication::instance() ? static_cast<QObject *>(QCoreApplication::instance()) : this;
    const auto carryOver = [guard, mainThreadContext](const UtteranceHandle &utterance) {
        QMetaObject::invokeMethod(
            mainThreadContext,
            [guard, utterance] {
                if (guard)
                    guard->utteranceEnded(utterance);
            },
            Qt::QueuedConnection);
    };
    const auto failed = [guard, mainThreadContext] {
        QMetaObject::invokeMethod(
            mainThreadContext,
            [guard] {
                if (guard)
                    guard->outputUnavailable();
            },
            Qt::QueuedConnection);
    };
    m_synthesizer->setReports({carryOver, carryOver, failed});
}

QString TTSPlayer::noAudioDeviceMessage()
{
    return QStringLiteral("No audio output device is available, so the reading cannot be heard. Connect speakers "
                          "or headphones, or export the reading as an audio file.");
}

void TTSPlayer::outputUnavailable()
{
    // Only a reading in progress can fail; a report that comes after a stop changes nothing.
    if (m_state == State::idle)
        return;
    m_synthesizer->stopSpeaking();
    m_lastEnqueuedUtterance.reset();
    setState(State::idle);
    emit outputFailed(noAudioDeviceMessage());
}

TTSPlayer::~TTSPlayer()
{
    // Reports are cleared before stopping, so what the stop brings about is not sent to the
    // handlers of a player being destroyed.
    m_synthesizer->setReports({});
    m_synthesizer->stopSpeaking();
}

// A 0.5 s pause, a 2 s gap, a line and a 1 s pause give one utterance with 2.5 s before it and 1 s
// after. Pauses without a line give an empty list.
std::vector<Utterance> TTSPlayer::makeUtterances(
    const std::vector<SpeechUnit> &units, const std::function<std::optional<SystemVoice>(const SpeechUnit &)> &voiceFor)
{
    std::vector<Utterance> utterances;
    double pendingDelay = 0;
    for (const SpeechUnit &unit : units) {
        if (const auto length = unit.pauseLength()) {
            pendingDelay += seconds(*length);
        } else if (const auto gap = unit.rehearsalGapSeconds()) {
            pendingDelay += *gap;
        } else if (unit.isSpeech()) {
            utterances.push_back({*unit.text(), voiceFor ? voiceFor(unit) : std::nullopt, TTSProsody::rateScale,
                                  pendingDelay, 0});
            pendingDelay = 0;
        }
    }
    if (pendingDelay > 0 && !utterances.empty())
        utterances.back().postUtteranceDelay = pendingDelay;
    return utterances;
}

void TTSPlayer::speak(const std::vector<SpeechUnit> &units, const TTSVoiceRouter &router)
{
    stop();
    m_router = router;
    const TTSVoiceRouter &ownRouter = *m_router;
    const std::vector<Utterance> utterances =
        makeUtterances(units, [&ownRouter](const SpeechUnit &unit) { return ownRouter.systemVoice(unit); });
    if (utterances.empty())
        return;
    // A reading that could only be silence does not start: the writer is told why instead.
    if (const std::optional<QString> reason = m_synthesizer->unavailableReason()) {
        emit outputFailed(*reason);
        return;
    }
    std::vector<UtteranceHandle> handles;
    for (const Utterance &utterance : utterances)
        handles.push_back(std::make_shared<const Utterance>(utterance));
    // Set, like the state, before anything is queued, so a report from this reading finds the
    // values it is tested against.
    m_lastEnqueuedUtterance = handles.back();
    setState(State::playing);
    for (const UtteranceHandle &handle : handles)
        m_synthesizer->speak(handle);
}

void TTSPlayer::togglePause()
{
    // The synthesizer is asked, not m_state, and nothing happens when it is neither paused nor
    // speaking.
    if (m_synthesizer->isPaused()) {
        m_synthesizer->continueSpeaking();
        setState(State::playing);
        return;
    }
    if (m_synthesizer->isSpeaking()) {
        m_synthesizer->pauseAtWordBoundary();
        setState(State::paused);
    }
}

void TTSPlayer::stop()
{
    // Cleared first, so the cancel reports of this reading find nothing to end.
    m_lastEnqueuedUtterance.reset();
    m_synthesizer->stopSpeaking();
    setState(State::idle);
}

// Handles are compared by pointer, so repeated lines with equal text stay distinct. In a reading
// of three, the first two reports do not match and the third ends it.
void TTSPlayer::utteranceEnded(const UtteranceHandle &utterance)
{
    if (!utterance || utterance != m_lastEnqueuedUtterance)
        return;
    m_lastEnqueuedUtterance.reset();
    setState(State::idle);
}

void TTSPlayer::setState(State state)
{
    // Stopping an idle player therefore emits nothing, while a new reading started over a running
    // one signals idle, then playing.
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}

} // namespace tolvex
