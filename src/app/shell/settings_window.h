// The application's settings window: the opt-in to the cloud Claude features, the model they
// use, and the Anthropic API key kept in the desktop's secret store.
#pragma once

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace tolvex {

class SettingsWindow : public QWidget
{
    Q_OBJECT

public:
    explicit SettingsWindow(QWidget *parent = nullptr);

    /// The one settings window of the application, made on first use, shown and raised.
    static SettingsWindow *showShared();
    [[nodiscard]] static SettingsWindow *shared();

    [[nodiscard]] bool keyPresent() const { return m_keyPresent; }
    [[nodiscard]] bool isTesting() const { return m_testing; }
    /// The result line under the key controls; empty when none is shown.
    [[nodiscard]] QString connectionMessage() const;

signals:
    /// The window is closing (before it is hidden).
    void closing();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void updateVisibility();
    void saveKey();
    void removeKey();
    void testConnection();
    void setConnectionMessage(const QString &message);

    QCheckBox *m_enabled = nullptr;
    QWidget *m_details = nullptr;
    QComboBox *m_model = nullptr;
    QWidget *m_storedRow = nullptr;
    QWidget *m_entryRow = nullptr;
    QLineEdit *m_keyField = nullptr;
    QPushButton *m_saveKey = nullptr;
    QPushButton *m_testButton = nullptr;
    QPushButton *m_removeKey = nullptr;
    QLabel *m_message = nullptr;

    bool m_keyPresent = false;
    bool m_testing = false;
    bool m_saving = false;
};

} // namespace tolvex
