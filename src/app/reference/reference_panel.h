// The read-only reference panel beside the editor: a quickstart guide to the workspace, the
// Fountain markup with a filter, and two placeholder tabs.
#pragma once

#include "app/kit/app_theme.h"
#include "app/reference/markup_reference.h"
#include "app/reference/quickstart_content.h"

#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace tolvex {

class PinnedSectionHeaders;

class ReferencePanel : public QWidget
{
    Q_OBJECT

public:
    enum class Tab { quickstart, markup, palette, shortcuts };

    static constexpr const char *hasSeenQuickstartKey = "hasSeenQuickstart";

    /// "Quickstart", "Markup", "Palette", "Shortcuts": also the segment labels.
    [[nodiscard]] static QString rawValue(Tab tab);
    /// Exact match only.
    [[nodiscard]] static std::optional<Tab> tabFromRaw(const QString &raw);
    [[nodiscard]] static const QList<Tab> &allTabs();

    ReferencePanel(AppTheme theme, std::function<void()> onClose, std::function<void(AppTab)> onNavigate,
                   QWidget *parent = nullptr);

    [[nodiscard]] Tab tab() const { return m_tab; }
    void setTab(Tab tab);
    [[nodiscard]] QString filter() const;
    void setFilter(const QString &filter);

    /// What the markup list shows: section titles with their row tokens, or the no-match text.
    [[nodiscard]] QStringList shownMarkupSections() const;
    [[nodiscard]] QString noMatchText() const;
    [[nodiscard]] QToolButton *hideButton() const { return m_hideButton; }
    [[nodiscard]] QAbstractButton *segment(Tab tab) const;
    /// The clickable rows of "Work in the document", in tab order.
    [[nodiscard]] const QList<QWidget *> &tabRows() const;
    [[nodiscard]] QWidget *currentContent() const;
    /// The section header pinned at the top of the current tab's list, or empty.
    [[nodiscard]] QString pinnedSectionHeader() const;

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    /// Builds the page of `tab` in its place, if it has not been.
    void ensurePage(Tab tab);
    QWidget *buildQuickstart();
    QWidget *buildMarkup();
    QWidget *buildPlaceholder(Tab tab);
    void rebuildMarkupList();

    std::function<void()> m_onClose;
    std::function<void(AppTab)> m_onNavigate;
    Tab m_tab = Tab::markup;

    QToolButton *m_hideButton = nullptr;
    QList<QAbstractButton *> m_segments;
    QStackedWidget *m_pages = nullptr;
    QLineEdit *m_filterField = nullptr;
    QWidget *m_markupList = nullptr;
    QVBoxLayout *m_markupLayout = nullptr;
    QLabel *m_noMatch = nullptr;
    QStringList m_shownSections;
    QList<QWidget *> m_tabRows;
    bool m_builtPages[4] = {};
    PinnedSectionHeaders *m_quickstartPins = nullptr;
    PinnedSectionHeaders *m_markupPins = nullptr;
};

/// One row of the markup reference: token, rendered example with its badge, and detail.
class MarkupRowView : public QWidget
{
public:
    explicit MarkupRowView(const MarkupRow &row, QWidget *parent = nullptr);

    [[nodiscard]] QLabel *tokenLabel() const { return m_token; }
    [[nodiscard]] QLabel *exampleLabel() const { return m_example; }
    [[nodiscard]] QLabel *arrowLabel() const { return m_arrow; }
    [[nodiscard]] QLabel *detailLabel() const { return m_detail; }
    [[nodiscard]] QLabel *badge() const { return m_badge; }

    static constexpr int tokenColumnWidth = 104;

private:
    QLabel *m_token = nullptr;
    QLabel *m_example = nullptr;
    QLabel *m_arrow = nullptr;
    QLabel *m_detail = nullptr;
    QLabel *m_badge = nullptr;
};

/// Rich text of a Fountain fragment with its emphasis shown and its markers gone.
[[nodiscard]] QString emphasisHtml(const QString &fountain);

} // namespace tolvex
