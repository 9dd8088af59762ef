// What the key document window tells the menu bar about itself: whether a document is in front
// and linked read-only, its tab, its sidebar, the scene of its caret and its next undo steps.
#pragma once

#include "app/kit/menu_commands.h"

#include <QObject>
#include <QStringList>

#include <optional>

namespace tolvex {

struct ActiveDocumentInfo
{
    bool isLinkedReadOnly = false;
    friend bool operator==(const ActiveDocumentInfo &, const ActiveDocumentInfo &) = default;
};

struct ActiveCursorInfo
{
    std::optional<int> sceneIndex;
    friend bool operator==(const ActiveCursorInfo &, const ActiveCursorInfo &) = default;
};

/// The four values the key window publishes, as plain copies, and the commands it carries out.
struct FocusedValues
{
    std::optional<ActiveDocumentInfo> activeDocument;
    std::optional<AppTab> activeTab;
    std::optional<bool> sidebarVisible;
    std::optional<ActiveCursorInfo> activeCursorInfo;
    /// The "tolvex." commands the key window acts on; the menu disables the others.
    QStringList windowCommands;
    /// The names of the steps Undo and Redo would take in its document ("Typing", "Replace
    /// All"); empty when there is none or it has no name.
    QString undoStep;
    QString redoStep;
    /// Whether its document has a step to take back or put in again.
    bool canUndo = false;
    bool canRedo = false;
    friend bool operator==(const FocusedValues &, const FocusedValues &) = default;
};

/// Holds the focused values of whichever window is key. Only the publisher that is key may
/// change them; when another window becomes key, or the key window goes, they become absent.
class FocusedState : public QObject
{
    Q_OBJECT

public:
    [[nodiscard]] static FocusedState &instance();

    [[nodiscard]] const FocusedValues &values() const { return m_values; }
    [[nodiscard]] const QObject *publisher() const { return m_publisher; }

    /// `publisher` became key and publishes `values`; a publisher that is not key (another
    /// window took over) replaces the values all the same, as it is the one in front now.
    void publish(const QObject *publisher, const FocusedValues &values);
    /// `publisher` stopped being key (or closed): clears the values if they are its own.
    void withdraw(const QObject *publisher);

signals:
    void changed();

private:
    FocusedState() = default;

    const QObject *m_publisher = nullptr;
    FocusedValues m_values;
};

} // namespace tolvex
