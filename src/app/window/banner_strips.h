// The strips that report on a linked script: the banner saying where a linked script is edited
// (with Relink…), and the notice that tells what the last re-sync from its source did.
#pragma once

#include "app/kit/symbol_icon.h"

#include "document/highland_resync.h"

#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;
class QLabel;
class QToolButton;
class QPushButton;

namespace tolvex {

namespace Banners {
/// "Updated from Highland. 1 breakdown override reattached." and so on, one sentence per count.
[[nodiscard]] QString resyncMessage(const HighlandReSync::Summary &summary, const QString &sourceLabel);
/// "Final Draft" for a Final Draft link, otherwise "Highland".
[[nodiscard]] QString sourceLabel(bool finalDraft);
/// "Final Draft" for a Final Draft link, otherwise "Highland Pro".
[[nodiscard]] QString editInLabel(bool finalDraft);
} // namespace Banners

/// A coloured strip with an icon, a text and optional trailing widgets.
class BannerStrip : public QWidget
{
    Q_OBJECT
public:
    explicit BannerStrip(QWidget *parent = nullptr);
    [[nodiscard]] QString text() const;
    /// The mark before the text: its symbol's name ("ok", "warning", "error", "link").
    [[nodiscard]] QString icon() const;

protected:
    void setContent(Symbol icon, const QColor &iconColor, const QString &text, const QColor &tint);
    void paintEvent(QPaintEvent *event) override;
    [[nodiscard]] QHBoxLayout *row() const { return m_row; }

private:
    QHBoxLayout *m_row = nullptr;
    QLabel *m_icon = nullptr;
    QLabel *m_text = nullptr;
    QColor m_tint;
};

/// "Linked to Highland source. Edit in Highland Pro." with a Relink… button when relinking exists.
class LinkedReadOnlyBanner : public BannerStrip
{
    Q_OBJECT
public:
    explicit LinkedReadOnlyBanner(QWidget *parent = nullptr);
    /// `onRelink` empty: no button.
    void setLink(const QString &sourceLabel, const QString &editInLabel, std::function<void()> onRelink);
    [[nodiscard]] QPushButton *relinkButton() const { return m_relink; }

private:
    QPushButton *m_relink = nullptr;
    std::function<void()> m_onRelink;
};

/// The outcome of the last re-sync: a missing source, issues to review, or a clean refresh.
/// Hidden when there is nothing to report.
class HighlandResyncNotice : public BannerStrip
{
    Q_OBJECT
public:
    explicit HighlandResyncNotice(QWidget *parent = nullptr);
    void setOutcome(const std::optional<HighlandReSync::Summary> &summary, bool sourceMissing,
                    const QString &sourceLabel);
    [[nodiscard]] QToolButton *dismissButton() const { return m_dismiss; }

signals:
    void dismissed();

private:
    QToolButton *m_dismiss = nullptr;
};

class DocumentWindow;
class ReplaceFromSourceStrip;

/// The window's strips: the linked-source banner, the question before a re-sync replaces the
/// writer's changes and the re-sync notice above the Write tab's
/// editor, and a slot along the bottom of the window for a banner of another feature.
class WindowBanners : public QObject
{
    Q_OBJECT
public:
    explicit WindowBanners(DocumentWindow &window);
    [[nodiscard]] static WindowBanners *of(const DocumentWindow &window);

    [[nodiscard]] LinkedReadOnlyBanner *linkedBanner() const { return m_linked; }
    [[nodiscard]] HighlandResyncNotice *resyncNotice() const { return m_notice; }
    /// Whether the source's newer script may replace the writer's changes: asked under the banner.
    [[nodiscard]] ReplaceFromSourceStrip *replaceQuestion() const { return m_question; }

    /// What "Relink…" does; without it the banner offers no button.
    void setRelinkHandler(std::function<void()> handler);
    /// Reports the last re-sync; the notice stays until dismissed or replaced.
    void setResyncOutcome(const std::optional<HighlandReSync::Summary> &summary, bool sourceMissing);
    /// Puts `banner` along the bottom of the window (null removes it); the window takes it.
    void setBottomBanner(QWidget *banner);
    [[nodiscard]] QWidget *bottomBanner() const { return m_bottom; }

private:
    void updateLink();

    DocumentWindow &m_window;
    LinkedReadOnlyBanner *m_linked = nullptr;
    HighlandResyncNotice *m_notice = nullptr;
    ReplaceFromSourceStrip *m_question = nullptr;
    QWidget *m_bottomSlot = nullptr;
    QWidget *m_bottom = nullptr;
    std::function<void()> m_relink;
    std::optional<HighlandReSync::Summary> m_summary;
    bool m_sourceMissing = false;
};

} // namespace tolvex
