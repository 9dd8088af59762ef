// The frame the report previews share: a header with the report's title, the sheet's own buttons
// and "Done", a divider, then the preview; and the save panel that writes a copy where the
// person chooses.
#pragma once

#include <QDialog>

#include <functional>
#include <optional>

class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

namespace tolvex {

class UserPrompts;

class PreviewSheetFrame : public QDialog
{
    Q_OBJECT

public:
    struct Size
    {
        QSize minimum;
        QSize initial;
        int titleWidth = 0;   ///< the title is elided in the middle beyond this width
    };

    PreviewSheetFrame(const QString &title, const Size &size, UserPrompts &prompts, QWidget *parent = nullptr);

signals:
    /// "Done" or a saved copy: the presenter closes the sheet.
    void dismissed();

protected:
    /// Adds a header button before "Done".
    void addHeaderButton(QPushButton *button);
    /// The sheet's column; the preview goes below the divider.
    [[nodiscard]] QVBoxLayout *frameLayout() const { return m_layout; }
    [[nodiscard]] UserPrompts &prompts() const { return m_prompts; }
    [[nodiscard]] QPushButton *doneButton() const { return m_done; }

    /// The save panel ("Export <title>"), then `write` to the chosen path. Dismisses on success;
    /// on failure alerts "Could not write the <title> <kind> to <path>." and stays.
    bool saveCopy(const QString &suggestedName, const QString &extension, const QString &typeName, const QString &kind,
                  const std::function<bool(const QString &path)> &write);
    /// The save panel ("Export <title>"): the path chosen, or nothing when cancelled.
    [[nodiscard]] std::optional<QString> chooseCopyPath(const QString &suggestedName, const QString &extension,
                                                        const QString &typeName);
    /// The alert for a copy that could not be written.
    [[nodiscard]] QString copyFailure(const QString &kind, const QString &path) const;

private:
    QString m_title;
    UserPrompts &m_prompts;
    QVBoxLayout *m_layout = nullptr;
    QHBoxLayout *m_header = nullptr;
    QPushButton *m_done = nullptr;
};

} // namespace tolvex
