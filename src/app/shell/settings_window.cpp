#include "app/kit/symbol_icon.h"
#include "app/shell/settings_window.h"

#include "app/kit/background_call.h"
#include "app/kit/window_fit.h"
#include "app/menus/action_registry.h"
#include "app/reader/analysis_settings.h"
#include "app/reader/api_key_state.h"
#include "app/reader/cloud_error_message.h"
#include "app/reader/reader_services.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace tolvex {

namespace {

QLabel *captionLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 0.9);
    label->setFont(font);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

QWidget *symbolLine(QStyle::StandardPixmap symbol, const QString &text, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto *icon = new QLabel(row);
    icon->setPixmap(standardSymbolIcon(symbol, row->style()).pixmap(14, 14));
    icon->setAlignment(Qt::AlignTop);
    layout->addWidget(icon);
    layout->addWidget(captionLabel(text, row), 1);
    return row;
}

QString keyStatusMessage(const ClaudeBackend::KeyStatus &status)
{
    switch (status.status) {
    case ClaudeBackend::KeyStatus::Case::ok:
        return QStringLiteral("✓ Connected — your account has credit.");
    case ClaudeBackend::KeyStatus::Case::outOfCredits:
        return QStringLiteral("Key works, but your account has no credit — top up in the Anthropic Console.");
    case ClaudeBackend::KeyStatus::Case::invalidKey:
        return QStringLiteral("That key was rejected. Check it and re-save.");
    case ClaudeBackend::KeyStatus::Case::error:
        return status.message;
    }
    return {};
}

QPointer<SettingsWindow> &sharedWindow()
{
    static QPointer<SettingsWindow> window;
    return window;
}

} // namespace

SettingsWindow::SettingsWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setWindowTitle(QStringLiteral("Settings"));
    setObjectName(QStringLiteral("settingsWindow"));
    // Closed from the keyboard as any small window is: Esc, or Ctrl+W as a document window.
    for (const QKeySequence &keys : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        auto *closeAction = new QAction(this);
        closeAction->setShortcut(keys);
        closeAction->setShortcutContext(Qt::WindowShortcut);
        connect(closeAction, &QAction::triggered, this, &QWidget::close);
        addAction(closeAction);
    }
    auto *outer = new QVBoxLayout(this);
    outer->setSizeConstraint(QLayout::SetFixedSize);

    auto *section = new QGroupBox(QStringLiteral("Tolvex AI (Claude)"), this);
    section->setFixedWidth(500);
    auto *column = new QVBoxLayout(section);
    outer->addWidget(section);

    m_enabled = new QCheckBox(QStringLiteral("Enable the cloud Claude features"), section);
    m_enabled->setObjectName(QStringLiteral("enableCloud"));
    m_enabled->setChecked(AnalysisSettings::cloudEnabled());
    column->addWidget(m_enabled);
    column->addWidget(captionLabel(
        QStringLiteral("Off by default. Turns on the Claude-powered features — the Deep Read (a real page-by-page "
                       "development read), Reader (chat with Claude about your script), the craft and custom reads "
                       "of AI Reports, and updating the project brief from a Reader conversation — every one of "
                       "which sends your full script to Claude's API. Your script is your IP, so this is the "
                       "explicit cloud opt-in; with it off, none of them runs and nothing is sent."),
        section));

    m_details = new QWidget(section);
    auto *details = new QVBoxLayout(m_details);
    details->setContentsMargins(0, 8, 0, 0);
    auto *privacy = new QVBoxLayout;
    privacy->setSpacing(4);
    privacy->addWidget(symbolLine(QStyle::SP_DialogApplyButton,
                                  QStringLiteral("Anthropic's developer API does NOT train on your inputs or outputs "
                                                 "(unlike the consumer Claude apps)."),
                                  m_details));
    privacy->addWidget(symbolLine(QStyle::SP_MessageBoxWarning,
                                  QStringLiteral("It does leave your device to a third party, briefly retained for "
                                                 "abuse review (verify current terms)."),
                                  m_details));
    privacy->addWidget(symbolLine(QStyle::SP_MessageBoxInformation,
                                  QStringLiteral("This is the API — pay-per-token via Anthropic Console credits — NOT "
                                                 "a Claude Pro subscription."),
                                  m_details));
    details->addLayout(privacy);

    auto *form = new QFormLayout;
    m_model = new QComboBox(m_details);
    m_model->setObjectName(QStringLiteral("model"));
    for (ClaudeModel model : allClaudeModels())
        m_model->addItem(menuLabel(model), rawValue(model));
    // A stored text that names no model shows as the recommended one; it is not rewritten.
    m_model->setCurrentIndex(std::max(0, m_model->findData(rawValue(AnalysisSettings::model()))));
    form->addRow(QStringLiteral("Model"), m_model);
    details->addLayout(form);

    m_storedRow = new QWidget(m_details);
    auto *stored = new QHBoxLayout(m_storedRow);
    stored->setContentsMargins(0, 0, 0, 0);
    auto *storedLabel = new QLabel(QStringLiteral("API key stored ✓"), m_storedRow);
    storedLabel->setForegroundRole(QPalette::PlaceholderText);
    stored->addWidget(storedLabel);
    stored->addStretch(1);
    m_testButton = new QPushButton(QStringLiteral("Test connection"), m_storedRow);
    m_testButton->setObjectName(QStringLiteral("testConnection"));
    m_removeKey = new QPushButton(QStringLiteral("Remove key"), m_storedRow);
    m_removeKey->setObjectName(QStringLiteral("removeKey"));
    stored->addWidget(m_testButton);
    stored->addWidget(m_removeKey);
    details->addWidget(m_storedRow);

    m_entryRow = new QWidget(m_details);
    auto *entry = new QHBoxLayout(m_entryRow);
    entry->setContentsMargins(0, 0, 0, 0);
    m_keyField = new QLineEdit(m_entryRow);
    m_keyField->setObjectName(QStringLiteral("keyField"));
    m_keyField->setEchoMode(QLineEdit::Password);
    m_keyField->setPlaceholderText(QStringLiteral("Anthropic API key (sk-ant-…)"));
    m_saveKey = new QPushButton(QStringLiteral("Save key"), m_entryRow);
    m_saveKey->setObjectName(QStringLiteral("saveKey"));
    entry->addWidget(m_keyField, 1);
    entry->addWidget(m_saveKey);
    details->addWidget(m_entryRow);

    m_message = captionLabel(QString(), m_details);
    m_message->setObjectName(QStringLiteral("connectionMessage"));
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    details->addWidget(m_message);

    auto *link = new QLabel(QStringLiteral("<a href=\"https://console.anthropic.com/settings/keys\">Get an API key + "
                                           "credits (console.anthropic.com)</a>"),
                            m_details);
    link->setOpenExternalLinks(true);
    details->addWidget(link);
    column->addWidget(m_details);

    connect(m_enabled, &QCheckBox::toggled, this, [this](bool on) {
        AnalysisSettings::setCloudEnabled(on);
        updateVisibility();
    });
    connect(m_model, &QComboBox::activated, this,
            [this](int index) { AnalysisSettings::setModelRaw(m_model->itemData(index).toString()); });
    connect(m_keyField, &QLineEdit::textChanged, this, [this] { updateVisibility(); });
    connect(m_keyField, &QLineEdit::returnPressed, this, [this] {
        if (m_saveKey->isEnabled())
            saveKey();
    });
    connect(m_saveKey, &QPushButton::clicked, this, &SettingsWindow::saveKey);
    connect(m_removeKey, &QPushButton::clicked, this, &SettingsWindow::removeKey);
    connect(m_testButton, &QPushButton::clicked, this, &SettingsWindow::testConnection);
    connect(&AnalysisSettings::instance(), &AnalysisSettings::changed, this, [this] {
        const QSignalBlocker blocker(m_enabled);
        m_enabled->setChecked(AnalysisSettings::cloudEnabled());
        updateVisibility();
    });
    connect(&ApiKeyState::instance(), &ApiKeyState::changed, this, [this] {
        m_keyPresent = ApiKeyState::instance().hasKey();
        updateVisibility();
    });

    m_keyPresent = ApiKeyState::instance().hasKey();
    ApiKeyState::instance().refresh();
    setConnectionMessage(QString());
    updateVisibility();
}

SettingsWindow *SettingsWindow::shared()
{
    return sharedWindow().data();
}

SettingsWindow *SettingsWindow::showShared()
{
    QPointer<SettingsWindow> &window = sharedWindow();
    if (!window) {
        window = new SettingsWindow;
        window->setAttribute(Qt::WA_DeleteOnClose);
        keepTitleReadable(window);
        // In front of the window it was asked from (the Start window at launch), not in a corner.
        centreWindow(window, QApplication::activeWindow());
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

QString SettingsWindow::connectionMessage() const
{
    return m_message->isHidden() ? QString() : m_message->text();
}

void SettingsWindow::closeEvent(QCloseEvent *event)
{
    emit closing();
    QWidget::closeEvent(event);
}

void SettingsWindow::setConnectionMessage(const QString &message)
{
    m_message->setText(message);
    m_message->setVisible(!message.isEmpty());
}

void SettingsWindow::updateVisibility()
{
    m_details->setVisible(m_enabled->isChecked());
    m_storedRow->setVisible(m_keyPresent);
    m_entryRow->setVisible(!m_keyPresent);
    m_testButton->setText(m_testing ? QStringLiteral("Testing…") : QStringLiteral("Test connection"));
    m_testButton->setEnabled(!m_testing);
    m_removeKey->setEnabled(!m_saving);
    m_keyField->setEnabled(!m_saving);
    // Spaces and tabs alone are no key.
    m_saveKey->setEnabled(!m_saving && !m_keyField->text().trimmed().isEmpty());
}

void SettingsWindow::saveKey()
{
    const QString typed = m_keyField->text();
    m_saving = true;
    setConnectionMessage(QString());
    updateVisibility();
    ApiKeyState::instance().save(typed, [window = QPointer<SettingsWindow>(this)](const KeySaveResult &result) {
        if (!window)
            return;
        window->m_saving = false;
        window->m_keyPresent = ApiKeyState::instance().hasKey();
        window->m_keyField->clear();
        // A refused key or a failed write is said here; the key stored before stays.
        window->setConnectionMessage(result.message);
        window->updateVisibility();
    });
}

void SettingsWindow::removeKey()
{
    m_keyPresent = false;
    setConnectionMessage(QString());
    updateVisibility();
    ApiKeyState::instance().remove();
}

void SettingsWindow::testConnection()
{
    struct Tested
    {
        bool noKey = false;
        ClaudeBackend::KeyStatus status;
    };
    m_testing = true;
    setConnectionMessage(QString());
    updateVisibility();
    const ReaderServices services = ReaderServices::shared();
    const ClaudeModel model = AnalysisSettings::model();
    runInBackground<Tested>(
        this,
        [services, model] {
            try {
                return Tested{false, services.cloud->checkKey(services.keyedRequest(model, {}))};
            } catch (const MissingAPIKey &) {
                return Tested{true, {}};
            }
        },
        [this](Outcome<Tested> outcome) {
            m_testing = false;
            if (!outcome.ok()) {
                // Only the switched-off cloud features have a word of their own here.
                const QString offMessage = cloudFeaturesOffMessage();
                const QString message = requestFailureMessage(outcome.error, QString());
                setConnectionMessage(message == offMessage ? message
                                                           : QStringLiteral("Couldn't reach Claude — try again."));
            }
            else if (outcome.value->noKey)
                setConnectionMessage(QStringLiteral("Save a key first."));
            else
                setConnectionMessage(keyStatusMessage(outcome.value->status));
            updateVisibility();
        });
}

} // namespace tolvex
