// The theme Markdown reports and notes are rendered in: chosen from the Format menu, kept in the
// settings, and followed by every preview that renders Markdown.
#pragma once

#include <QObject>
#include <QString>

namespace tolvex {

class MarkdownThemeSetting : public QObject
{
    Q_OBJECT

public:
    /// The settings key of the chosen theme's id.
    static constexpr const char *key = "markdown.theme";

    [[nodiscard]] static MarkdownThemeSetting &instance();
    /// The chosen theme's id; "report" when none was chosen.
    [[nodiscard]] static QString current();
    /// Keeps `id` as the chosen theme and tells the previews.
    void choose(const QString &id);

signals:
    void changed();

private:
    MarkdownThemeSetting() = default;
};

} // namespace tolvex
