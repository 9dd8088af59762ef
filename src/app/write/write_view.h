// The Write tab: a slim zoom toolbar above the screenplay editor. It turns the window's zoom
// into the editor's font size, picks light or dark for the page, reports the caret and its scene,
// and scrolls the editor to chosen scenes and navigator targets.
#pragma once

#include "app/kit/app_theme.h"
#include "app/write/fountain_text_editor.h"
#include "app/write/inline_markup.h"
#include "core/fountain_element.h"

#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

class QComboBox;
class QToolButton;

namespace tolvex {

class EditorViewModel;
class FormatRouter;

class WriteView : public QWidget
{
    Q_OBJECT

public:
    /// The editor's font size at a zoom in percent: 14 points at 100.
    [[nodiscard]] static double fontSizeForZoom(int zoom);
    /// `warm` is always light and `warmDark` always dark; the system theme is dark when the
    /// window asks for dark or the system appearance is dark.
    [[nodiscard]] static bool editorIsDark(AppTheme theme, bool prefersDarkMode, bool systemIsDark);

    /// The editor is made in the appearance it will show (`theme`, and whether the system is
    /// dark), so a long script is not styled twice as its window opens.
    WriteView(EditorViewModel *editorViewModel, const QString &text, QWidget *parent = nullptr,
              AppTheme theme = AppTheme::system, bool systemIsDark = false);

    [[nodiscard]] FountainTextEditor *editor() const { return m_editor; }
    [[nodiscard]] QComboBox *zoomPicker() const { return m_zoomPicker; }
    [[nodiscard]] std::optional<TextRange> scrollTarget() const { return m_scrollTarget; }

    /// The document's text changed from outside the editor.
    void setText(const QString &text, FountainTextEditor::TextSource source = FountainTextEditor::TextSource::elsewhere,
                 const std::vector<TextEdit> *edits = nullptr);
    /// The parse of the text shown: where its scene headings stand, for the navigator to scroll to.
    void setParsed(const ParsedFountain &parsed);
    /// The scene starts moved: the caret's scene is found again from the stored caret.
    void setSceneBoundaries(const std::vector<qsizetype> &boundaries);
    void setEditable(bool editable);
    void setFormatRouter(FormatRouter *router);
    void setAppearance(AppTheme theme, bool systemIsDark);

signals:
    /// The whole text after an edit in the editor, and the edit that made it.
    void textEdited(const QString &text, const TextEdit &edit);

private:
    void handleCursorChange(qsizetype location);
    void updateCursorScene(qsizetype location);
    void scrollToActiveScene(int sceneIndex);
    void consumeNavigatorScroll(std::optional<TextRange> request);
    void setScrollTarget(const TextRange &range);
    void applyZoom();
    void applyAppearance();

    QPointer<EditorViewModel> m_model;
    FountainTextEditor *m_editor = nullptr;
    QComboBox *m_zoomPicker = nullptr;
    /// The places of the scene headings in order, none for a heading without one. Only these
    /// are kept: a copy of a long script's parse held the window's thread at every rebuild.
    std::vector<std::optional<TextRange>> m_sceneHeadings;
    std::vector<qsizetype> m_sceneBoundaries;
    std::optional<TextRange> m_scrollTarget;
    AppTheme m_theme = AppTheme::system;
    bool m_systemIsDark = false;
};

} // namespace tolvex
