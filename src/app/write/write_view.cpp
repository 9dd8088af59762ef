// The Write tab's toolbar, editor and its reactions to the editor view model.
#include "app/write/write_view.h"

#include "app/kit/symbol_icon.h"
#include "app/workspace/editor_view_model.h"
#include "app/write/format_actions.h"
#include "app/write/fountain_text_editor.h"
#include "production/cursor_scene_locator.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

namespace tolvex {

double WriteView::fontSizeForZoom(int zoom)
{
    return zoom * 14.0 / 100.0;
}

bool WriteView::editorIsDark(AppTheme theme, bool prefersDarkMode, bool systemIsDark)
{
    switch (theme) {
    case AppTheme::warm:
        return false;
    case AppTheme::warmDark:
        return true;
    case AppTheme::system:
        break;
    }
    return prefersDarkMode || systemIsDark;
}

WriteView::WriteView(EditorViewModel *editorViewModel, const QString &text, QWidget *parent, AppTheme theme,
                     bool systemIsDark)
    : QWidget(parent)
    , m_model(editorViewModel)
    , m_theme(theme)
    , m_systemIsDark(systemIsDark)
{
    auto *toolbar = new QWidget(this);
    toolbar->setObjectName(u"writeToolbar"_qs);
    toolbar->setBackgroundRole(QPalette::Window);
    toolbar->setAutoFillBackground(true);
    auto *tools = new QHBoxLayout(toolbar);
    tools->setContentsMargins(12, 6, 12, 6);
    tools->setSpacing(6);

    const auto button = [&](const QString &name, const QString &label, std::optional<Symbol> icon, const QString &help) {
        auto *tool = new QToolButton(toolbar);
        tool->setObjectName(name);
        tool->setAutoRaise(true);
        if (icon)
            tool->setIcon(symbolIcon(*icon));
        tool->setText(label);
        tool->setToolTip(help);
        tools->addWidget(tool);
        return tool;
    };
    QToolButton *zoomOut = button(u"zoomOutButton"_qs, u"−"_qs, Symbol::minus, tr("Zoom out (Ctrl+-)"));
    zoomOut->setAccessibleName(tr("Zoom out"));
    m_zoomPicker = new QComboBox(toolbar);
    m_zoomPicker->setObjectName(u"zoomPicker"_qs);
    m_zoomPicker->setFixedWidth(80);
    m_zoomPicker->setToolTip(tr("Set the editor zoom level"));
    for (int step : EditorViewModel::zoomSteps)
        m_zoomPicker->addItem(u"%1%"_qs.arg(step), step);
    tools->addWidget(m_zoomPicker);
    QToolButton *zoomIn = button(u"zoomInButton"_qs, u"+"_qs, Symbol::plus, tr("Zoom in (Ctrl++)"));
    zoomIn->setAccessibleName(tr("Zoom in"));
    QToolButton *reset = button(u"zoomResetButton"_qs, tr("Reset"), std::nullopt, tr("Reset zoom (Ctrl+0)"));
    QFont caption = reset->font();
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    reset->setFont(caption);
    tools->addStretch(1);

    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);

    const int zoom = m_model ? m_model->zoom() : 100;
    m_editor = new FountainTextEditor(text, fontSizeForZoom(zoom),
                                      editorIsDark(m_theme, m_model && m_model->prefersDarkMode(), m_systemIsDark), this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar);
    layout->addWidget(divider);
    layout->addWidget(m_editor, 1);

    connect(m_editor, &FountainTextEditor::textEdited, this, &WriteView::textEdited);
    connect(m_editor, &FountainTextEditor::cursorChanged, this, &WriteView::handleCursorChange);
    if (!m_model)
        return;
    connect(zoomOut, &QToolButton::clicked, m_model, &EditorViewModel::zoomOut);
    connect(zoomIn, &QToolButton::clicked, m_model, &EditorViewModel::zoomIn);
    connect(reset, &QToolButton::clicked, m_model, [this] { m_model->setZoom(100); });
    connect(m_zoomPicker, &QComboBox::activated, this, [this](int index) {
        m_model->setZoom(m_zoomPicker->itemData(index).toInt());
    });
    connect(m_model, &EditorViewModel::zoomChanged, this, &WriteView::applyZoom);
    connect(m_model, &EditorViewModel::prefersDarkModeChanged, this, &WriteView::applyAppearance);
    connect(m_model, &EditorViewModel::activeSceneIndexChanged, this, &WriteView::scrollToActiveScene);
    connect(m_model, &EditorViewModel::pendingNavigatorScrollChanged, this, &WriteView::consumeNavigatorScroll);
    applyZoom();
    applyAppearance();
}

void WriteView::setText(const QString &text, FountainTextEditor::TextSource source,
                        const std::vector<TextEdit> *edits)
{
    m_editor->setText(text, source, edits);
}

void WriteView::setSceneBoundaries(const std::vector<qsizetype> &boundaries)
{
    if (boundaries == m_sceneBoundaries)
        return;
    m_sceneBoundaries = boundaries;
    if (m_model && m_model->cursorLocation())
        updateCursorScene(*m_model->cursorLocation());
}

void WriteView::setEditable(bool editable)
{
    m_editor->setEditable(editable);
}

void WriteView::setFormatRouter(FormatRouter *router)
{
    m_editor->setFormatRouter(router);
}

void WriteView::setAppearance(AppTheme theme, bool systemIsDark)
{
    m_theme = theme;
    m_systemIsDark = systemIsDark;
    applyAppearance();
}

void WriteView::applyZoom()
{
    const int zoom = m_model ? m_model->zoom() : 100;
    m_zoomPicker->setCurrentIndex(m_zoomPicker->findData(zoom));
    m_editor->setFontSize(fontSizeForZoom(zoom));
}

void WriteView::applyAppearance()
{
    m_editor->setDarkMode(editorIsDark(m_theme, m_model && m_model->prefersDarkMode(), m_systemIsDark));
}

void WriteView::handleCursorChange(qsizetype location)
{
    if (!m_model)
        return;
    m_model->setCursorLocation(location);
    updateCursorScene(location);
}

void WriteView::updateCursorScene(qsizetype location)
{
    if (!m_model || m_sceneBoundaries.empty())
        return;
    m_model->setCursorSceneIndex(CursorSceneLocator::sceneIndex(location, m_sceneBoundaries));
}

void WriteView::setParsed(const ParsedFountain &parsed)
{
    m_sceneHeadings.clear();
    for (const FountainElement &element : parsed.elements) {
        if (element.type != FountainElementType::sceneHeading)
            continue;
        m_sceneHeadings.push_back(element.sourceRange
                                      ? std::optional<TextRange>(TextRange{element.sourceRange->start,
                                                                           element.sourceRange->length()})
                                      : std::nullopt);
    }
}

void WriteView::scrollToActiveScene(int sceneIndex)
{
    if (sceneIndex < 0 || size_t(sceneIndex) >= m_sceneHeadings.size())
        return;
    if (const std::optional<TextRange> &heading = m_sceneHeadings[size_t(sceneIndex)])
        setScrollTarget(*heading);
}

void WriteView::consumeNavigatorScroll(std::optional<TextRange> request)
{
    if (!request)
        return;
    setScrollTarget(*request);
    QTimer::singleShot(0, this, [this] {
        if (m_model)
            m_model->setPendingNavigatorScroll(std::nullopt);
    });
}

void WriteView::setScrollTarget(const TextRange &range)
{
    m_scrollTarget = range;
    m_editor->scrollToRange(range);
    // The request is carried out once; it clears after the current turn of the event loop.
    QTimer::singleShot(0, this, [this] { m_scrollTarget.reset(); });
}

} // namespace tolvex
