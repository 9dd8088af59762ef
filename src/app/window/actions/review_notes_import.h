// Reads a filled review copy off the interface thread, with a progress dialog whose Cancel stops
// the read: a crafted or very long PDF never holds the window.
#pragma once

#include "output/review_pdf_importer.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>

class QProgressDialog;
class QWidget;

namespace tolvex {

class ReviewNotesImport : public QObject
{
    Q_OBJECT

public:
    /// Starts reading `filePath` at once; the dialog over `window` shows only when the read takes
    /// a moment. The import stops when this object is destroyed.
    ReviewNotesImport(const QString &filePath, const QDateTime &now, QWidget *window);
    ~ReviewNotesImport() override;

    /// Asks the read to stop; `cancelled` follows once it has.
    void cancel();

signals:
    /// The copy's comments, its scenes in order and what it knows of their texts.
    void finished(const tolvex::ReviewPDFImporter::Review &review);
    void failed(tolvex::ReviewPDFImporter::ImportError::Kind kind);
    void cancelled();

private:
    struct State;

    void poll();

    std::shared_ptr<State> m_state;
    QTimer m_poll;
    QPointer<QProgressDialog> m_dialog;
};

} // namespace tolvex
