// Times the narrator picker with every installed system voice (several hundred with espeak-ng):
// the Document Settings sheet built and shown with them, and a key typed into the picker's
// filter (narrowing about 900 rows to a few dozen) or erased again, each to the moment the
// events they posted have run, painting included.
#include "bench_stage.h"
#include "settled.h"

#include "app/document_settings/document_settings_sheet.h"
#include "app/document_settings/narrator_voice.h"
#include "app/voices/voice_picker.h"
#include "speech/system_speech_synthesizer.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>

#include <chrono>
#include <memory>

namespace {

using namespace tolvex;
using bench::settle;
using bench::timeSettled;

/// What the window hands the sheet, worked out once: the voices are read from the library.
struct NarratorVoices
{
    EspeakVoicePlatform platform;
    std::vector<SystemVoice> voices = platform.installedVoices();

    [[nodiscard]] DocumentSettingsSheet *makeSheet() const
    {
        DocumentSettingsSheet::Inputs inputs;
        inputs.currentSettings = [] { return DocumentSettings(); };
        inputs.systemVoices = systemVoiceGroups(voices, platform.currentLanguageCode(), QLocale().name());
        inputs.narratorVoice = [this](const QString &tag) { return currentNarratorVoice(tag, false, platform); };
        return new DocumentSettingsSheet(std::move(inputs));
    }
};

const bench::Registration sheet{{QStringLiteral("narrator-sheet"), 400, nullptr, [](const QString &) {
                                     auto voices = std::make_shared<NarratorVoices>();
                                     return std::function<double()>([voices] {
                                         std::unique_ptr<DocumentSettingsSheet> shown;
                                         const double ms = timeSettled([&] {
                                             shown.reset(voices->makeSheet());
                                             shown->show();
                                         });
                                         return ms;
                                     });
                                 }}};

const bench::Registration filter{{QStringLiteral("narrator-filter"), 410, nullptr, [](const QString &) {
                                      auto voices = std::make_shared<NarratorVoices>();
                                      auto shown = std::shared_ptr<DocumentSettingsSheet>(voices->makeSheet());
                                      shown->show();
                                      shown->narratorPicker()->showPopup();
                                      settle();
                                      QLineEdit *field = shown->narratorPicker()->filterField();
                                      auto typed = std::make_shared<bool>(false);
                                      return std::function<double()>([voices, shown, field, typed] {
                                          return timeSettled([&] {
                                              const int key = *typed ? int(Qt::Key_Backspace) : int(Qt::Key_Z);
                                              const QString text = *typed ? QString() : QStringLiteral("z");
                                              QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
                                              QCoreApplication::sendEvent(field, &down);
                                              QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
                                              QCoreApplication::sendEvent(field, &up);
                                              *typed = !*typed;
                                          });
                                      });
                                  }}};

} // namespace
