#include "app/window/replace_from_source_strip.h"

#include "app/kit/app_theme.h"

#include <QBoxLayout>
#include <QPushButton>

namespace tolvex {

namespace {

/// A button that a click presses and no key: it never takes the focus, so Space and Return go on
/// to wherever the writer was typing.
QPushButton *answerButton(const QString &label, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(label, parent);
    button->setObjectName(name);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

ReplaceFromSourceStrip::ReplaceFromSourceStrip(QWidget *parent)
    : BannerStrip(parent)
{
    setObjectName(QStringLiteral("replaceFromSource"));
    m_replace = answerButton(tr("Replace"), QStringLiteral("replace"), this);
    m_keep = answerButton(tr("Keep My Version"), QStringLiteral("keep"), this);
    row()->addWidget(m_replace);
    row()->addWidget(m_keep);
    connect(m_replace, &QPushButton::clicked, this, [this] {
        hide();
        emit replaceChosen();
    });
    connect(m_keep, &QPushButton::clicked, this, [this] {
        hide();
        emit keepChosen();
    });
    hide();
}

void ReplaceFromSourceStrip::ask(const QString &message, const QString &informativeText)
{
    const QColor orange = ThemeColors::statusOrange();
    setContent(Symbol::warning, orange, message + QLatin1Char(' ') + informativeText, orange);
    show();
}

void ReplaceFromSourceStrip::withdraw()
{
    hide();
}

} // namespace tolvex
