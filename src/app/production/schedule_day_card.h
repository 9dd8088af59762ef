// One day of the Schedule tab as a card: a badge, the title, the day's totals and scene count
// over the outlined list of its scenes (number, heading, cast and length), with the day's and
// each scene's menu button. The card only lays out what the tab worked out.
#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <vector>

class QLabel;
class QMenu;

namespace tolvex {

/// The Schedule tab's texts are its font scaled; the scene numbers and counts are set in the
/// system's fixed-pitch face at that size.
[[nodiscard]] QFont scheduleFont(const QFont &base, qreal scale, QFont::Weight weight = QFont::Normal,
                                 bool monospaced = false);

class ScheduleDayCard : public QWidget
{
    Q_OBJECT

public:
    /// A scene row as it reads.
    struct Scene
    {
        QString number;    ///< the stored scene number, or "." and the position
        QString heading;   ///< told apart from scenes repeating the heading
        bool inScript = true;
        QString cast;      ///< names joined, elided to the cast column
        QString length;    ///< in eighths; empty when unknown

        friend bool operator==(const Scene &, const Scene &) = default;
    };

    struct Content
    {
        bool unscheduled = false;   ///< the Unscheduled day: dimmed, with no day menu
        QString badge;
        QString title;
        QString totals;
        QString count;
        std::vector<Scene> scenes;

        friend bool operator==(const Content &, const Content &) = default;
    };

    /// `font` is the tab's font, which the card's texts scale; `cardFill` gives the badge's
    /// colour (and the Unscheduled list's) from the palette at each paint.
    ScheduleDayCard(const QUuid &dayId, const Content &content, const QFont &font,
                    std::function<QColor(const QPalette &)> cardFill, QWidget *parent);

    /// The day the card stands for, and what it reads: a card that would read the same for the
    /// same day is kept as it is when the schedule or the script changes elsewhere.
    [[nodiscard]] const QUuid &dayId() const { return m_dayId; }
    [[nodiscard]] const Content &content() const { return m_content; }
    /// Reads `content` when it differs from what the card reads only in its header (the day
    /// renumbered, renamed, its totals): the rows and their menus stay. False, and nothing
    /// changed, when the rows differ.
    bool takeHeader(const Content &content);

    /// The day's menu, empty until the tab fills it; none for the Unscheduled day.
    [[nodiscard]] QMenu *dayMenu() const { return m_dayMenu; }
    /// One menu per scene row, in order.
    [[nodiscard]] const QList<QMenu *> &sceneMenus() const { return m_sceneMenus; }

    static constexpr int castColumnWidth = 180;

private:
    QUuid m_dayId;
    Content m_content;
    QLabel *m_badge = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_totals = nullptr;
    QLabel *m_count = nullptr;
    QMenu *m_dayMenu = nullptr;
    QList<QMenu *> m_sceneMenus;
};

} // namespace tolvex
