/*
 * Builds a warning banner with one button that opens a list and one that dismisses it. `offer` is
 * the way in: it finds the window's strip or creates it, then stores the callback, sets the text
 * and shows it. Both buttons only hide the strip, so a later `offer` finds the same object and
 * shows it again.
 */
#include "app/window/recovered_copies_strip.h"

#include "app/kit/app_theme.h"
#include "app/kit/symbol_icon.h"
#include "app/window/document_window.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QToolButton>

namespace tolvex {

RecoveredCopiesStrip *RecoveredCopiesStrip::of(const DocumentWindow &window)
{
    // The window keeps no pointer to the strip; this search through its children is how it is
    // found again.
    return window.findChild<RecoveredCopiesStrip *>();
}

RecoveredCopiesStrip *RecoveredCopiesStrip::offer(DocumentWindow &window, qsizetype count,
                                                  std::function<void()> showList)
{
    RecoveredCopiesStrip *strip = of(window);
    if (!strip) {
        // The central widget becomes the parent, so it must already exist. It deletes the strip
        // with itself and makes it reachable for `of`.
        strip = new RecoveredCopiesStrip(window.centralWidget());
        if (auto *column = qobject_cast<QBoxLayout *>(window.centralWidget()->layout()))
            column->insertWidget(0, strip);
    }
    // Replaced on an existing strip too, so the button runs the latest callback.
    strip->m_showList = std::move(showList);
    strip->setCount(count);
    strip->show();
    return strip;
}

RecoveredCopiesStrip::RecoveredCopiesStrip(QWidget *parent)
    : BannerStrip(parent)
{
    setObjectName(QStringLiteral("recoveredCopiesStrip"));
    m_show = new QPushButton(tr("Show Recovered Documents\u2026"), this);
    m_show->setObjectName(QStringLiteral("showRecovered"));
    m_show->setFocusPolicy(Qt::NoFocus);
    m_show->setAutoDefault(false);
    row()->addWidget(m_show);
    m_dismiss = new QToolButton(this);
    m_dismiss->setObjectName(QStringLiteral("dismiss"));
    m_dismiss->setFocusPolicy(Qt::NoFocus);
    m_dismiss->setAutoRaise(true);
    m_dismiss->setIcon(symbolIcon(Symbol::xmarkCircle, QPalette::PlaceholderText));
    m_dismiss->setToolTip(tr("Dismiss"));
    m_dismiss->setAccessibleName(tr("Dismiss"));
    row()->addWidget(m_dismiss);
    // The strip is hidden before the callback runs, so it does not stay on screen while the list
    // opens. The test is needed because calling an empty `std::function` throws.
    connect(m_show, &QPushButton::clicked, this, [this] {
        hide();
        if (m_showList)
            m_showList();
    });
    connect(m_dismiss, &QToolButton::clicked, this, &QWidget::hide);
    // An explicit hide keeps the strip out of sight when its parent is shown, until `offer` has
    // given it a text.
    hide();
}

void RecoveredCopiesStrip::setCount(qsizetype count)
{
    const QColor orange = ThemeColors::statusOrange();
    // One copy has a sentence of its own; a count of 3 reads "the changes to 3 documents".
    setContent(Symbol::warning, orange,
               count == 1 ? tr("Tolvex closed before the changes to a document were saved. Its recovered copy "
                               "waits in the Start window.")
                          : tr("Tolvex closed before the changes to %1 documents were saved. Their recovered "
                               "copies wait in the Start window.")
                                .arg(count),
               orange);
}

} // namespace tolvex
