#include "app/materials/materials_panel.h"

#include "app/document/document.h"
#include "app/document/user_prompts.h"
#include "document/material_text_rendition.h"

#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace tolvex {

namespace {

Attachment::Category defaultCategory(Attachment::Kind kind)
{
    switch (kind) {
    case Attachment::Kind::image: return Attachment::Category::reference;
    case Attachment::Kind::pdf: return Attachment::Category::document;
    case Attachment::Kind::audio: return Attachment::Category::other;
    case Attachment::Kind::video: return Attachment::Category::reference;
    case Attachment::Kind::other: return Attachment::Category::document;
    }
    return Attachment::Category::other;
}

QString displayNameOf(const Attachment &record)
{
    return record.title.isEmpty() ? record.filename : record.title;
}

QIcon kindIcon(Attachment::Kind kind)
{
    switch (kind) {
    case Attachment::Kind::pdf: return QIcon::fromTheme(QStringLiteral("application-pdf"));
    case Attachment::Kind::audio: return QIcon::fromTheme(QStringLiteral("audio-x-generic"));
    case Attachment::Kind::video: return QIcon::fromTheme(QStringLiteral("video-x-generic"));
    default: return QIcon::fromTheme(QStringLiteral("text-x-generic"));
    }
}

} // namespace

Attachment::Kind materialKind(const QString &extension)
{
    static const QStringList images = {"png", "jpg", "jpeg", "gif", "heic", "heif", "tiff", "tif", "bmp", "webp"};
    static const QStringList audio = {"m4a", "mp3", "wav", "aac", "aiff", "aif", "flac", "caf"};
    static const QStringList video = {"mov", "mp4", "m4v", "avi", "mkv", "webm"};
    const QString lower = extension.toLower();
    if (images.contains(lower))
        return Attachment::Kind::image;
    if (lower == u"pdf")
        return Attachment::Kind::pdf;
    if (audio.contains(lower))
        return Attachment::Kind::audio;
    if (video.contains(lower))
        return Attachment::Kind::video;
    return Attachment::Kind::other;
}

MaterialsPanel::MaterialsPanel(Document *document, UserPrompts &prompts, QWidget *parent)
    : QWidget(parent), m_document(document), m_prompts(prompts)
{
    setAcceptDrops(true);
    setMinimumWidth(280);
    auto *column = new QVBoxLayout(this);
    auto *header = new QHBoxLayout;
    auto *heading = new QLabel(tr("Supporting Materials"), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    auto *add = new QPushButton(tr("Add Material…"), this);
    auto *close = new QPushButton(tr("Close"), this);
    header->addWidget(heading, 1);
    header->addWidget(add);
    header->addWidget(close);
    column->addLayout(header);
    m_message = new QLabel(this);
    m_message->setWordWrap(true);
    m_message->hide();
    column->addWidget(m_message);

    m_stack = new QStackedWidget(this);
    m_empty = new QLabel(tr("No materials yet. Add posters, concept art, references and documents, or drop "
                            "files here."),
                         m_stack);
    m_empty->setWordWrap(true);
    m_empty->setAlignment(Qt::AlignCenter);
    m_stack->addWidget(m_empty);
    m_tiles = new QListWidget(m_stack);
    m_tiles->setViewMode(QListView::IconMode);
    m_tiles->setIconSize({96, 128});
    m_tiles->setResizeMode(QListView::Adjust);
    m_tiles->setMovement(QListView::Static);
    m_tiles->setWordWrap(true);
    m_stack->addWidget(m_tiles);

    auto *detail = new QWidget(m_stack);
    auto *detailColumn = new QVBoxLayout(detail);
    auto *back = new QPushButton(tr("‹ All Materials"), detail);
    back->setFlat(true);
    detailColumn->addWidget(back, 0, Qt::AlignLeft);
    m_filename = new QLabel(detail);
    m_filename->setTextInteractionFlags(Qt::TextSelectableByMouse);
    detailColumn->addWidget(m_filename);
    detailColumn->addWidget(new QLabel(tr("TITLE"), detail));
    m_title = new QLineEdit(detail);
    m_title->setPlaceholderText(tr("Title"));
    detailColumn->addWidget(m_title);
    detailColumn->addWidget(new QLabel(tr("CATEGORY"), detail));
    m_category = new QComboBox(detail);
    for (const auto category : allAttachmentCategories())
        m_category->addItem(displayName(category), int(category));
    detailColumn->addWidget(m_category);
    detailColumn->addWidget(new QLabel(tr("DOCUMENT"), detail));
    m_text = new QTextBrowser(detail);
    m_text->setOpenLinks(false);
    detailColumn->addWidget(m_text, 1);
    auto *remove = new QPushButton(tr("Remove"), detail);
    detailColumn->addWidget(remove, 0, Qt::AlignLeft);
    m_stack->addWidget(detail);
    column->addWidget(m_stack, 1);

    connect(add, &QPushButton::clicked, this, &MaterialsPanel::chooseFiles);
    connect(close, &QPushButton::clicked, this, &MaterialsPanel::closeRequested);
    connect(back, &QPushButton::clicked, this, [this] {
        m_selected.reset();
        refresh();
    });
    connect(remove, &QPushButton::clicked, this, &MaterialsPanel::removeSelected);
    connect(m_tiles, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { select(item->data(Qt::UserRole).toUuid()); });
    connect(m_tiles, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { select(item->data(Qt::UserRole).toUuid()); });
    connect(m_title, &QLineEdit::editingFinished, this, &MaterialsPanel::rename);
    connect(m_category, &QComboBox::activated, this, &MaterialsPanel::changeCategory);
    connect(m_document, &Document::changed, this, &MaterialsPanel::refresh);
    refresh();
}

const Attachment *MaterialsPanel::selectedRecord() const
{
    if (!m_selected)
        return nullptr;
    for (const Attachment &record : m_document->value().attachments.items) {
        if (record.id == *m_selected)
            return &record;
    }
    return nullptr;
}

void MaterialsPanel::refresh()
{
    const TolvexDocument &value = m_document->value();
    if (selectedRecord()) {
        showDetail();
        m_stack->setCurrentIndex(2);
        return;
    }
    m_tiles->clear();
    for (const Attachment &record : value.attachments.items) {
        QIcon icon = kindIcon(record.kind);
        if (record.kind == Attachment::Kind::image) {
            if (const auto file = value.assetFiles.find(record.filename); file != value.assetFiles.end()) {
                QPixmap picture;
                if (picture.loadFromData(file->second.contents()))
                    icon = QIcon(picture.scaled(96, 128, Qt::KeepAspectRatio, Qt::SmoothTransformation));
            }
        }
        QString name = displayNameOf(record);
        if (record.isCoverArt)
            name = tr("COVER · %1").arg(name);
        auto *item = new QListWidgetItem(icon, name, m_tiles);
        item->setData(Qt::UserRole, record.id);
        item->setToolTip(record.filename);
    }
    m_stack->setCurrentIndex(value.attachments.items.empty() ? 0 : 1);
}

void MaterialsPanel::showDetail()
{
    const Attachment *record = selectedRecord();
    if (!record)
        return;
    m_filename->setText(record->filename);
    if (!m_title->hasFocus())
        m_title->setText(record->title);
    m_category->setCurrentIndex(m_category->findData(int(record->category)));
    if (record->renditionMarkdown) {
        m_text->setMarkdown(*record->renditionMarkdown);
        m_text->setEnabled(true);
    } else {
        m_text->setPlainText(tr("This material has no text."));
        m_text->setEnabled(false);
    }
}

void MaterialsPanel::select(const QUuid &id)
{
    m_selected = id;
    refresh();
}

int MaterialsPanel::addFiles(const QStringList &paths)
{
    int added = 0;
    QStringList problems;
    for (const QString &path : paths) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            problems << tr("“%1” could not be read.").arg(QFileInfo(path).fileName());
            continue;
        }
        const QByteArray bytes = file.readAll();
        const QFileInfo info(path);
        const QString extension = info.suffix();
        TolvexDocument value = m_document->value();
        const QString name = value.uniqueAssetFilename(info.fileName());
        Attachment record;
        record.id = QUuid::createUuid();
        record.filename = name;
        record.kind = materialKind(extension);
        record.category = defaultCategory(record.kind);
        record.addedAt = QDateTime::currentDateTimeUtc();
        if (MaterialTextRendition::hasRendition(extension)) {
            const auto rendition = MaterialTextRendition::render(bytes, extension);
            record.renditionMarkdown = rendition.markdown;
            if (!rendition.error.isEmpty())
                problems << tr("“%1”: %2 It was added without its text.").arg(info.fileName(), rendition.error);
        }
        value.assetFiles[name] = FileNode::file(bytes, name);
        value.attachments.items.push_back(record);
        m_document->setValue(value, tr("Add Material"));
        ++added;
    }
    m_message->setText(problems.join(u'\n'));
    m_message->setVisible(!problems.isEmpty());
    return added;
}

void MaterialsPanel::removeSelected()
{
    const Attachment *record = selectedRecord();
    if (!record)
        return;
    TolvexDocument value = m_document->value();
    m_selected.reset();
    if (const auto filename = value.attachments.remove(record->id))
        value.assetFiles.erase(*filename);
    m_document->setValue(value, tr("Remove Material"));
    refresh();
}

void MaterialsPanel::rename()
{
    const Attachment *record = selectedRecord();
    if (!record || record->title == m_title->text())
        return;
    TolvexDocument value = m_document->value();
    for (Attachment &item : value.attachments.items) {
        if (item.id == record->id)
            item.title = m_title->text();
    }
    m_document->setValue(value, tr("Rename Material"));
}

void MaterialsPanel::changeCategory(int index)
{
    const Attachment *record = selectedRecord();
    if (!record)
        return;
    const auto category = Attachment::Category(m_category->itemData(index).toInt());
    if (record->category == category)
        return;
    TolvexDocument value = m_document->value();
    for (Attachment &item : value.attachments.items) {
        if (item.id == record->id)
            item.category = category;
    }
    m_document->setValue(value, tr("Change Category"));
}

void MaterialsPanel::chooseFiles()
{
    if (const auto paths = m_prompts.chooseFilesToOpen(tr("Add Material"), {}))
        addFiles(*paths);
}

void MaterialsPanel::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void MaterialsPanel::dropEvent(QDropEvent *event)
{
    QStringList paths;
    for (const QUrl &url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    if (paths.isEmpty())
        return;
    event->acceptProposedAction();
    addFiles(paths);
}

} // namespace tolvex
