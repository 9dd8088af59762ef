// The strip across the top of a document window that says when crash protection is off (the
// recovery copy could not be written, as on a full disk) and when it works again.
#pragma once

#include "app/window/banner_strips.h"

class QToolButton;

namespace tolvex {

class Autosaver;
class DocumentWindow;

class RecoveryNotice : public BannerStrip
{
    Q_OBJECT

public:
    /// Puts the notice at the top of `window`, above its tabs and panels, following the
    /// document's autosaver. Hidden while the copies are written.
    static RecoveryNotice *install(DocumentWindow &window);

    explicit RecoveryNotice(QWidget *parent = nullptr);

    /// Follows `autosaver` from now on (null: none).
    void follow(Autosaver *autosaver);

    /// Shows that the last copy failed, with the cause in the system's words.
    void showFailure(const QString &reason);
    /// Shows that a copy was written again after failures.
    void showRestored();

    [[nodiscard]] QToolButton *dismissButton() const { return m_dismiss; }

private:
    QToolButton *m_dismiss = nullptr;
};

} // namespace tolvex
