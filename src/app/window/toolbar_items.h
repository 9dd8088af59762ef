// The document window's toolbar after the tab bar: the script vitals, the drafts button and the
// three panel switches (Reference, Supporting Materials, Comments). It also hosts the Reference
// panel and shows it on a first run, until the quickstart has been seen.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QLabel;
class QToolButton;

namespace tolvex {

class DocumentWindow;
struct DerivedData;

namespace WindowHeading {
/// The title page's title as it prints, without emphasis markers and notes but otherwise as
/// written (not trimmed); "Untitled" when that leaves nothing.
[[nodiscard]] QString title(const DerivedData &derived);
/// "12 scenes · 5 cues · 4 location slugs" (no plural forms: "1 scenes").
[[nodiscard]] QString subtitle(const DerivedData &derived);
} // namespace WindowHeading
class ScriptVitalsCluster;
enum class SidePanel;
enum class Symbol;

class WindowToolbar : public QObject
{
    Q_OBJECT
public:
    /// Adds the items to `window`'s toolbar and hosts the Reference panel; the window owns it.
    explicit WindowToolbar(DocumentWindow &window);
    /// The toolbar of `window`, or null before it is installed.
    [[nodiscard]] static WindowToolbar *of(const DocumentWindow &window);

    [[nodiscard]] ScriptVitalsCluster *vitals() const { return m_vitals; }
    /// The script's title over its counts, beside the tab bar.
    [[nodiscard]] QLabel *heading() const { return m_heading; }
    [[nodiscard]] QToolButton *draftsButton() const { return m_drafts; }
    [[nodiscard]] QToolButton *panelToggle(SidePanel panel) const;

    /// What the drafts button does; the button stays disabled until it has a handler.
    void setDraftsHandler(std::function<void()> handler);

private:
    void addPanelToggle(SidePanel panel, const QString &title, const QString &help);
    void updateToggles();
    void updateVitals();
    /// The title over the counts, or over "Updating…" while a command waits for the caches.
    void showHeading();
    /// Shows the switches and Drafts with or without their titles, as the toolbar's width allows.
    void fitToWidth();
    [[nodiscard]] static Symbol toggleSymbol(SidePanel panel);
    void hostFreshReferencePanel();
    bool eventFilter(QObject *watched, QEvent *event) override;

    DocumentWindow &m_window;
    ScriptVitalsCluster *m_vitals = nullptr;
    QLabel *m_heading = nullptr;
    QToolButton *m_drafts = nullptr;
    QToolButton *m_toggles[3] = {nullptr, nullptr, nullptr};
    std::function<void()> m_draftsHandler;
    QString m_headingTitle;
    QString m_headingSubtitle;
    bool m_referenceWasShown = false;
    bool m_referenceUsed = false;   ///< the hosted panel has been on screen
    bool m_quickstartChecked = false;
};

} // namespace tolvex
