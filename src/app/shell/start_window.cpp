#include "app/shell/start_window.h"

#include "app/document/document_controller.h"
#include "document/content_type.h"

#include <QCheckBox>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSettings>
#include <QUrl>

namespace tolvex {

namespace {

QPushButton *makeButton(const QString &title, int width, bool prominent, QWidget *parent)
{
    auto *button = new QPushButton(title, parent);
    button->setMinimumWidth(width);
    button->setMinimumHeight(36);
    button->setDefault(prominent);
    return button;
}

} // namespace

StartWindow::StartWindow(DocumentController &controller, std::function<void()> onAction, QWidget *parent)
    : QWidget(parent, Qt::Window), m_controller(controller), m_onAction(std::move(onAction))
{
    setWindowTitle(QStringLiteral("Start"));
    setObjectName(QStringLiteral("startWindow"));
    setFixedSize(520, 580);
    setAcceptDrops(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 40, 32, 32);
    layout->setSpacing(24);
    layout->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    auto *title = new QLabel(QStringLiteral("Welcome to Tolvex Screenwriting"), this);
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.6);
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);

    auto *row = new QHBoxLayout;
    row->setSpacing(16);
    QPushButton *newButton = makeButton(QStringLiteral("New"), 100, true, this);
    newButton->setObjectName(QStringLiteral("newButton"));
    newButton->setToolTip(tr("New document (Ctrl+N)"));
    QPushButton *openButton = makeButton(QStringLiteral("Open..."), 100, true, this);
    openButton->setObjectName(QStringLiteral("openButton"));
    openButton->setToolTip(tr("Open a document (Ctrl+O)"));
    row->addWidget(newButton);
    row->addWidget(openButton);
    layout->addLayout(row);

    QPushButton *importButton = makeButton(QStringLiteral("Import..."), 216, false, this);
    importButton->setObjectName(QStringLiteral("importButton"));
    importButton->setToolTip(tr("Import a screenplay (Ctrl+Shift+I)"));
    layout->addWidget(importButton, 0, Qt::AlignHCenter);
    QPushButton *sampleButton = makeButton(QStringLiteral("Explore a sample"), 216, false, this);
    sampleButton->setObjectName(QStringLiteral("sampleButton"));
    sampleButton->setToolTip(QStringLiteral("Open a pre-filled sample screenplay to explore Tolvex's features."));
    layout->addWidget(sampleButton, 0, Qt::AlignHCenter);

    m_recentSection = new QWidget(this);
    auto *recentLayout = new QVBoxLayout(m_recentSection);
    recentLayout->setContentsMargins(0, 0, 0, 0);
    recentLayout->setSpacing(4);
    auto *divider = new QFrame(m_recentSection);
    divider->setFrameShape(QFrame::HLine);
    recentLayout->addWidget(divider);
    auto *heading = new QLabel(QStringLiteral("Recent Documents"), m_recentSection);
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    heading->setFont(headingFont);
    recentLayout->addWidget(heading);
    m_recentRows = new QVBoxLayout;
    m_recentRows->setSpacing(4);
    recentLayout->addLayout(m_recentRows);
    layout->addWidget(m_recentSection);
    layout->addStretch(1);

    m_showOnLaunch = new QCheckBox(QStringLiteral("Show Start window on launch"), this);
    m_showOnLaunch->setObjectName(QStringLiteral("showOnLaunch"));
    m_showOnLaunch->setChecked(QSettings().value(QLatin1String(showOnLaunchKey), true).toBool());
    layout->addWidget(m_showOnLaunch, 0, Qt::AlignHCenter);

    connect(newButton, &QPushButton::clicked, this, &StartWindow::newDocument);
    connect(openButton, &QPushButton::clicked, this, &StartWindow::openDocument);
    connect(importButton, &QPushButton::clicked, this, &StartWindow::importScreenplay);
    connect(sampleButton, &QPushButton::clicked, this, &StartWindow::openSample);
    connect(m_showOnLaunch, &QCheckBox::toggled, this,
            [](bool on) { QSettings().setValue(QLatin1String(showOnLaunchKey), on); });

    loadRecentDocuments();
}

QString StartWindow::recentTitle(const QString &path)
{
    QFileInfo info(path);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.left(dot) : name;
}

void StartWindow::newDocument()
{
    m_controller.newDocument();
    m_onAction();
}

void StartWindow::openDocument()
{
    if (m_controller.presentOpenPanel(QStringLiteral("Open"),
                                      {ContentType::nativeDocument(), ContentType::legacyNativeDocument()}))
        m_onAction();
}

void StartWindow::importScreenplay()
{
    if (m_controller.presentOpenPanel(QStringLiteral("Import Screenplay"),
                                      {ContentType::highland(), ContentType::fountain(), ContentType::fdx()}))
        m_onAction();
}

void StartWindow::openSample()
{
    try {
        m_controller.openSampleDocument(DocumentController::samplePayload(), QStringLiteral("Sample Feature"));
    } catch (const std::exception &error) {
        m_controller.showError(error);
        return;
    }
    m_onAction();
}

void StartWindow::openRecent(const QString &path)
{
    openOrImport(path);
}

void StartWindow::openDropped(const QStringList &paths)
{
    for (const QString &path : paths)
        openOrImport(path);
}

void StartWindow::openOrImport(const QString &path)
{
    try {
        m_controller.openOrImportDocument(path);
    } catch (const std::exception &error) {
        m_controller.showError(error);
        return;
    }
    m_onAction();
}

void StartWindow::loadRecentDocuments()
{
    m_recentPaths.clear();
    for (const QString &path : m_controller.recentDocumentPaths()) {
        if (QFileInfo::exists(path))
            m_recentPaths << path;
    }
    rebuildRecentList();
}

void StartWindow::rebuildRecentList()
{
    while (QLayoutItem *item = m_recentRows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_recentSection->setVisible(!m_recentPaths.isEmpty());
    const QLocale locale;
    for (const QString &path : m_recentPaths.mid(0, maximumRecentRows)) {
        QString label = recentTitle(path);
        const QDateTime modified = QFileInfo(path).lastModified();
        if (modified.isValid())
            label += QStringLiteral("    ") + locale.toString(modified, QLocale::ShortFormat);
        auto *row = new QPushButton(label, m_recentSection);
        row->setObjectName(QStringLiteral("recentRow"));
        row->setFlat(true);
        row->setStyleSheet(QStringLiteral("text-align: left; padding: 4px 6px;"));
        row->setProperty("documentPath", path);
        connect(row, &QPushButton::clicked, this, [this, path] { openRecent(path); });
        m_recentRows->addWidget(row);
    }
}

void StartWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    loadRecentDocuments();
}

void StartWindow::dragEnterEvent(QDragEnterEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    const bool hasFile = std::any_of(urls.begin(), urls.end(), [](const QUrl &url) { return url.isLocalFile(); });
    if (!hasFile)
        return;
    m_dropTargeted = true;
    update();
    event->acceptProposedAction();
}

void StartWindow::dragLeaveEvent(QDragLeaveEvent *event)
{
    QWidget::dragLeaveEvent(event);
    m_dropTargeted = false;
    update();
}

void StartWindow::dropEvent(QDropEvent *event)
{
    m_dropTargeted = false;
    update();
    QStringList paths;
    for (const QUrl &url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    if (paths.isEmpty())
        return;
    event->acceptProposedAction();
    openDropped(paths);
}

void StartWindow::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (!m_dropTargeted)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(palette().color(QPalette::Highlight), 2, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setDashPattern({4, 4});   // in pen widths: dashes and gaps of 8 points
    painter.setPen(pen);
    const QRectF frame = QRectF(rect()).adjusted(20 + 12, 50 + 12, -(20 + 12), -(50 + 12));
    painter.drawRoundedRect(frame.adjusted(1, 1, -1, -1), 12, 12);
}

} // namespace tolvex
