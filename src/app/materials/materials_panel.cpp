/*
 * Builds the panel's three pages (empty state, grid, detail) and keeps them in step with the
 * document, which stays the single source of what is shown. Changes to a material go through edit,
 * or through grow when something is added; both change a copy and hand it back to the document
 * under an action name. The document's changed signal then leads to refresh, which picks the page
 * and rebuilds only what differs. Selection, filter and the last removal live in the panel rather
 * than the document, so the methods that set them for display call refresh themselves. Panes and
 * dialogs answer through signals and callbacks, and these can arrive while a redraw is still
 * running.
 */
#include "app/kit/app_theme.h"
#include "app/materials/materials_panel.h"

#include "app/document/document.h"
#include "app/document/document_growth.h"
#include "app/document/user_prompts.h"
#include "app/materials/category_chip_row.h"
#include "app/materials/drop_highlight.h"
#include "app/materials/material_detail_pane.h"
#include "app/kit/form_kit.h"
#include "app/kit/symbol_icon.h"
#include "app/kit/toast.h"
#include "app/materials/material_import.h"
#include "app/materials/materials_grid.h"
#include "app/materials/note_preview.h"
#include "app/materials/removal_confirmation.h"
#include "app/kit/markdown_theme_setting.h"
#include "app/sheets/report_presenter.h"
#include "document/document_limits.h"
#include "output/markdown_pdf_renderer.h"
#include "output/report_theme.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace tolvex {

namespace {

QLabel *dimmedLabel(const QString &text, FontStyle style, qreal alpha, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(styledFont(style, QFont::Normal, label->font()));
    setDimmedColor(label, alpha);
    return label;
}

// With the Plain shadow, QFrame draws the line in the palette's foreground colour instead of a
// raised or sunken effect.
QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    setDimmedColor(line, 0.15);
    return line;
}

} // namespace

QColor MaterialsPanel::gold()
{
    return QColor(201, 169, 97);
}

// The order matters: the pages must exist before the closing refresh, which switches between them
// and fills the grid.
MaterialsPanel::MaterialsPanel(Document *document, UserPrompts &prompts, QWidget *parent)
    : QWidget(parent)
    , m_document(document)
    , m_prompts(prompts)
    , m_importTypes(MaterialImport::defaultTypes())
{
    setObjectName(QStringLiteral("materialsPanel"));
    setAcceptDrops(true);
    setMinimumWidth(280);
    setMaximumWidth(460);
    setAutoFillBackground(true);
    // The default opener; setFileOpener replaces it, and each pane is given the opener in place
    // when that pane is built.
    m_openFile = [](const QString &path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    buildHeader(column);
    column->addWidget(divider(this));
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("materialsMessage"));
    m_message->setWordWrap(true);
    m_message->setContentsMargins(12, 6, 12, 6);
    m_message->hide();
    column->addWidget(m_message);

    m_stack = new QStackedWidget(this);
    m_empty = buildEmptyState();
    m_stack->addWidget(m_empty);
    m_gridPage = buildGridPage();
    m_stack->addWidget(m_gridPage);
    m_detailPage = new QWidget(m_stack);
    auto *detailLayout = new QVBoxLayout(m_detailPage);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    m_stack->addWidget(m_detailPage);
    column->addWidget(m_stack, 1);

    // Made after the header and the stack, so it lies above them in the stacking order of the
    // panel's children.
    m_highlight = new DropHighlight(this);

    // Every change of the materials, the panel's own and those made elsewhere (a report stored
    // from its preview), reaches the document; the panel redraws from it.
    connect(m_document, &Document::changed, this, [this](unsigned parts) {
        // `parts` is a set of flags, so a change that touches several parts at once still passes
        // this test when Other is among them.
        if (parts & Document::Other)
            refresh();
    });
    // The signal reports later changes only; what the document already holds is drawn here.
    refresh();
}

void MaterialsPanel::buildHeader(QVBoxLayout *column)
{
    auto *header = new QHBoxLayout;
    header->setContentsMargins(12, 10, 12, 10);
    auto *heading = new QLabel(QStringLiteral("Supporting Materials"), this);
    QFont headline = heading->font();
    headline.setBold(true);
    heading->setFont(headline);
    header->addWidget(heading);
    header->addStretch();

    m_add = new QToolButton(this);
    m_add->setObjectName(QStringLiteral("addMaterial"));
    m_add->setIcon(symbolIcon(Symbol::plus));
    m_add->setAutoRaise(true);
    // InstantPopup opens the menu on press, so the button has no action of its own; the style
    // sheet below hides the arrow Qt would draw for the menu.
    m_add->setPopupMode(QToolButton::InstantPopup);
    m_add->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
    m_add->setToolTip(QStringLiteral("Add a supporting material"));
    m_add->setAccessibleName(QStringLiteral("Add material"));
    m_addMenu = new QMenu(m_add);
    connect(m_addMenu->addAction(QStringLiteral("New Note\u2026")), &QAction::triggered, this, &MaterialsPanel::addNewNote);
    m_addMenu->addSeparator();
    connect(m_addMenu->addAction(QStringLiteral("Add Image\u2026")), &QAction::triggered, this,
            [this] { importMaterials(MaterialImport::imageTypes()); });
    connect(m_addMenu->addAction(QStringLiteral("Add PDF or Document\u2026")), &QAction::triggered, this,
            [this] { importMaterials(MaterialImport::documentTypes()); });
    m_addMenu->addSeparator();
    connect(m_addMenu->addAction(QStringLiteral("Paste from Clipboard")), &QAction::triggered, this,
            &MaterialsPanel::pasteFromClipboard);
    // setMenu does not take ownership; the menu is deleted with the button because m_add is its
    // parent.
    m_add->setMenu(m_addMenu);
    header->addWidget(m_add);

    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("hideMaterials"));
    m_close->setIcon(symbolIcon(Symbol::sidebarRight));
    m_close->setAutoRaise(true);
    m_close->setToolTip(QStringLiteral("Hide Supporting Materials"));
    m_close->setAccessibleName(QStringLiteral("Hide Supporting Materials panel"));
    connect(m_close, &QToolButton::clicked, this, &MaterialsPanel::closeRequested);
    header->addWidget(m_close);
    column->addLayout(header);
}

QWidget *MaterialsPanel::buildEmptyState()
{
    auto *empty = new QWidget(this);
    empty->setObjectName(QStringLiteral("materialsEmptyState"));
    auto *column = new QVBoxLayout(empty);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(10);
    column->addStretch();
    m_emptySymbol = new QLabel(empty);
    m_emptySymbol->setObjectName(QStringLiteral("materialsEmptySymbol"));
    drawEmptySymbol();
    column->addWidget(m_emptySymbol, 0, Qt::AlignHCenter);
    auto *title = dimmedLabel(QStringLiteral("Drag in posters & concept art"), FontStyle::subheadline, 0.6, empty);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    auto *hint = dimmedLabel(QStringLiteral("Add images or PDFs that travel with the script."), FontStyle::caption, 0.4, empty);
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    column->addWidget(hint);
    column->addSpacing(4);
    auto *add = new QPushButton(QStringLiteral("Add Material\u2026"), empty);
    add->setObjectName(QStringLiteral("addMaterialEmpty"));
    add->setAutoDefault(false);
    connect(add, &QPushButton::clicked, this, [this] { importMaterials(MaterialImport::defaultTypes()); });
    column->addWidget(add, 0, Qt::AlignHCenter);
    column->addStretch();
    return empty;
}

// The colour is baked into the pixmap, so it does not follow the palette by itself; changeEvent
// calls this again when the palette changes.
void MaterialsPanel::drawEmptySymbol()
{
    QColor tertiary = palette().color(QPalette::WindowText);
    tertiary.setAlphaF(0.4);
    m_emptySymbol->setPixmap(symbolPixmap(Symbol::photos, 40, tertiary, devicePixelRatioF()));
}

void MaterialsPanel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The label is null until buildEmptyState has run, and a palette change can reach the widget
    // before that.
    if (event->type() == QEvent::PaletteChange && m_emptySymbol)
        drawEmptySymbol();
}

// Builds the page without contents: the chips, tiles and count line are filled by refresh. The
// grid takes the spare height, so the count line stays at the bottom.
QWidget *MaterialsPanel::buildGridPage()
{
    auto *page = new QWidget(this);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_chips = new CategoryChipRow(page);
    column->addWidget(m_chips);
    m_grid = new MaterialsGrid(page);
    column->addWidget(m_grid, 1);
    column->addWidget(divider(page));
    auto *countLine = new QHBoxLayout;
    countLine->setContentsMargins(12, 6, 12, 6);
    m_count = dimmedLabel(QString(), FontStyle::caption2, 0.4, page);
    m_count->setObjectName(QStringLiteral("materialsCount"));
    m_size = dimmedLabel(QString(), FontStyle::caption2, 0.6, page);
    m_size->setObjectName(QStringLiteral("materialsSize"));
    countLine->addWidget(m_count);
    countLine->addStretch();
    countLine->addWidget(m_size);
    m_sizeWarning = new QLabel(page);
    m_sizeWarning->setObjectName(QStringLiteral("materialsSizeWarning"));
    m_sizeWarning->setFont(m_size->font());
    showSymbol(m_sizeWarning, Symbol::warning, QColor(0xE6, 0x7E, 0x22), QStringLiteral("Large document"));
    m_sizeWarning->hide();
    countLine->addWidget(m_sizeWarning);
    column->addLayout(countLine);

    connect(m_chips, &CategoryChipRow::allChosen, this, &MaterialsPanel::clearCategoryFilter);
    connect(m_chips, &CategoryChipRow::categoryChosen, this, &MaterialsPanel::toggleCategoryFilter);
    connect(m_grid, &MaterialsGrid::tileClicked, this, &MaterialsPanel::select);
    // The tile menu only ever turns cover art on from here; turning it off comes through the
    // detail pane's coverToggled.
    connect(m_grid, &MaterialsGrid::coverArtRequested, this, [this](const QUuid &id) { setCoverArt(id, true); });
    connect(m_grid, &MaterialsGrid::categoryRequested, this, &MaterialsPanel::setCategory);
    connect(m_grid, &MaterialsGrid::removalRequested, this, &MaterialsPanel::requestRemoval);
    return page;
}

void MaterialsPanel::setSheetPresenter(std::function<void(QDialog *)> present)
{
    m_presentSheet = std::move(present);
}

void MaterialsPanel::setFileOpener(std::function<void(const QString &)> open)
{
    m_openFile = std::move(open);
}

// Held in a QPointer, so a presenter destroyed before the panel reads as null and the preview
// request then does nothing.
void MaterialsPanel::setReportPresenter(ReportPresenter *presenter)
{
    m_reportPresenter = presenter;
}

// Without a presenter the dialog is opened with open(), which returns at once. Callers must not
// expect an answer when this returns; it comes through the dialog's callbacks.
void MaterialsPanel::present(QDialog *dialog)
{
    if (m_presentSheet)
        m_presentSheet(dialog);
    else
        dialog->open();
}

// Read from the stack rather than from m_selected, because an id can be selected whose record is
// no longer in the document; the grid or the empty state is then what shows.
MaterialsPanel::View MaterialsPanel::view() const
{
    if (m_stack->currentWidget() == m_detailPage)
        return View::detail;
    return m_stack->currentWidget() == m_gridPage ? View::grid : View::empty;
}

// Runs `change` on a copy and stores the result in one setValue, so several steps inside one
// `change` share one action name. `change` is called before this returns, which is why callers may
// capture locals by reference.
void MaterialsPanel::edit(const QString &actionName, const std::function<void(TolvexDocument &)> &change)
{
    TolvexDocument value = m_document->value();
    change(value);
    m_document->setValue(value, actionName);
}

std::optional<QString> MaterialsPanel::grow(const QString &actionName,
                                            const std::function<void(TolvexDocument &)> &change)
{
    // The change runs before the check. Anything it writes to the caller's locals is therefore set
    // even when the result is refused, and must be used only after looking at the returned reason.
    TolvexDocument value = m_document->value();
    change(value);
    // Every material is held in memory and written with the document: past the package's limits
    // the document would be refused whole at its next open, and past the size of the list of
    // materials every material would be set aside.
    if (auto problem = DocumentGrowth::problem(*m_document, value))
        return problem;
    m_document->setValue(value, actionName);
    return std::nullopt;
}

// ---- The content area ------------------------------------------------------------------------

void MaterialsPanel::refresh()
{
    // A change made while redrawing (a pane handing over its text as it goes) redraws once more
    // after this pass rather than inside it.
    if (m_refreshing) {
        // For example, a pane that is being hidden emits an edit, the document signals the change,
        // and refresh is entered again from inside showDetail. Only the flag is set here; the
        // outer loop then runs another pass.
        m_refreshAgain = true;
        return;
    }
    m_refreshing = true;
    do {
        m_refreshAgain = false;
        // Fetched anew on each pass, so a repeated pass sees the change that asked for it.
        const TolvexDocument &value = m_document->value();
        // A removal brought back by the document's own undo leaves nothing for the banner to do.
        if (m_lastRemoved && MaterialEdits::find(value, m_lastRemoved->attachment.id))
            dismissUndoBanner();
        const Attachment *selected = m_selected ? MaterialEdits::find(value, *m_selected) : nullptr;
        if (selected) {
            showDetail(*selected);
            // In a do-while, continue goes to the loop's condition, so a redraw requested during
            // showDetail is still carried out.
            continue;
        }
        // The pointer is cleared before hide(), so a further pass does not take the same pane down
        // twice. deleteLater is needed because this can run inside the pane's own signal, as with
        // backRequested and showAll; deleting it directly would destroy the sender while it is
        // still emitting.
        if (m_pane) {
            MaterialDetailPane *pane = m_pane;
            m_pane = nullptr;
            pane->hide();
            pane->deleteLater();
        }
        if (value.attachments.items.empty()) {
            m_stack->setCurrentWidget(m_empty);
            continue;
        }
        // A filter on a category no material is in any more, or with no chips left to change
        // it, would leave an empty grid and nothing to clear it with: it lifts.
        const auto categories = MaterialEdits::presentCategories(value.attachments);
        // The chips are hidden below two categories. With two present and a filter on the first,
        // removing the last record of the second leaves one category, and the filter lifts
        // although it still matches records.
        if (m_filter && (categories.size() < 2 || std::find(categories.begin(), categories.end(), *m_filter) == categories.end()))
            m_filter.reset();
        // Edits elsewhere in the document (the script, its breakdown) leave the grid as it is.
        GridState shown{value.attachments, m_filter, {}};
        // Files are compared by the identity and size of their bytes, not by content, so the
        // comparison stays cheap however large the pictures are.
        for (const auto &[name, node] : value.assetFiles)
            shown.assets.push_back({name, node.bytesIdentity(), node.size()});
        // Equal state is not enough: coming back from the detail or empty page, the grid is built
        // again and the stack switched. When the grid is already showing, skipping leaves its
        // tiles untouched.
        if (m_shownGrid == shown && m_stack->currentWidget() == m_gridPage)
            continue;
        m_shownGrid = shown;
        m_thumbnails.forgetRemoved(value);
        m_chips->setVisible(categories.size() >= 2);
        if (categories.size() >= 2)
            m_chips->setCategories(categories, m_filter);
        m_grid->setMaterials(value.attachments.items, m_filter,
                             [this](const Attachment &record) {
                                 return m_thumbnails.picture(record,
                                                             MaterialEdits::assetFile(m_document->value(), record.filename));
                             },
                             gold());
        // Reached only when the grid is rebuilt. Whatever the count line shows must therefore be
        // covered by GridState, or it would go stale on the skipped path.
        updateCountLine();
        m_stack->setCurrentWidget(m_gridPage);
    } while (m_refreshAgain);
    // The one place the flag is cleared. The branches in the loop use continue for this reason; a
    // return there would leave m_refreshing set, and later calls would do nothing but set
    // m_refreshAgain.
    m_refreshing = false;
}

// Shows the record in the current pane when that pane is already for the same id, else replaces
// the pane with a new one. Called from refresh only, which guards against re-entry.
void MaterialsPanel::showDetail(const Attachment &record)
{
    // Not each record need have its file in the document; without one the pane gets an empty
    // optional.
    const FileNode *found = MaterialEdits::assetFile(m_document->value(), record.filename);
    const std::optional<FileNode> bytes = found ? std::optional<FileNode>(*found) : std::nullopt;
    // An edit made in the pane comes back here through the document. Updating the same pane,
    // rather than building another, keeps the widget the user is working in.
    if (m_pane && m_pane->record().id == record.id) {
        m_pane->setRecord(record, bytes);
        m_stack->setCurrentWidget(m_detailPage);
        return;
    }
    if (m_pane) {
        m_pane->hide();
        m_pane->deleteLater();
    }
    // The request to edit a new note is used once: the next pane of that note opens as usual.
    const bool startInEdit = m_noteToEdit == record.id;
    // Cleared for whichever record's pane is being built, so a request that was not met by this
    // pane cannot take effect later.
    m_noteToEdit.reset();
    // Dialogs go through a lambda rather than a copy of m_presentSheet, so a presenter set later
    // also serves a pane that is already open.
    auto *pane = new MaterialDetailPane(record, bytes, startInEdit, [this](QDialog *dialog) { present(dialog); },
                                        m_openFile, m_detailPage);
    m_pane = pane;
    // Copied because the connections outlive this call, while `record` refers into a document
    // value that the edits themselves replace.
    const QUuid id = record.id;
    connect(pane, &MaterialDetailPane::backRequested, this, &MaterialsPanel::showAll);
    connect(pane, &MaterialDetailPane::titleEdited, this, [this, id](const QString &title) {
        edit(QStringLiteral("Rename Material"), [&](TolvexDocument &value) { MaterialEdits::setTitle(value, id, title); });
    });
    connect(pane, &MaterialDetailPane::captionEdited, this, [this, id](const QString &caption) {
        edit(QStringLiteral("Edit Caption"), [&](TolvexDocument &value) { MaterialEdits::setCaption(value, id, caption); });
    });
    connect(pane, &MaterialDetailPane::categoryChosen, this,
            [this, id](Attachment::Category category) { setCategory(id, category); });
    connect(pane, &MaterialDetailPane::coverToggled, this, [this, id](bool on) { setCoverArt(id, on); });
    connect(pane, &MaterialDetailPane::renditionEdited, this, [this, id](const QString &markdown) {
        edit(QStringLiteral("Edit Text"), [&](TolvexDocument &value) { MaterialEdits::setRendition(value, id, markdown); });
    });
    // Text and note source change inside one edit, so a single undo takes both back.
    connect(pane, &MaterialDetailPane::syncSourceRequested, this, [this, id](const QString &markdown) {
        edit(QStringLiteral("Edit Text"), [&](TolvexDocument &value) {
            MaterialEdits::setRendition(value, id, markdown);
            MaterialEdits::syncNoteSource(value, id, markdown);
        });
    });
    connect(pane, &MaterialDetailPane::removeConfirmed, this, &MaterialsPanel::removeSelected);
    connect(pane, &MaterialDetailPane::fullPreviewRequested, this, [this](const QString &markdown, const QString &title) {
        if (!m_reportPresenter)
            return;
        const FullNotePreview preview = fullNotePreview(title);
        ReportPreviewOptions options;
        // No "Store in Materials" here: the text already is a material.
        options.storable = false;
        options.pdfPath = preview.pdfPath;
        m_reportPresenter->presentReportPreview(
            preview.name, preview.name, preview.suggestedName,
            [text = notePreviewMarkdown(markdown, preview.name), theme = ReportTheme::named(MarkdownThemeSetting::current())] {
                return MarkdownPDFRenderer::pdfBytes(text, theme);
            },
            options);
    });
    m_detailPage->layout()->addWidget(pane);
    m_stack->setCurrentWidget(m_detailPage);
}

// The singular is used for exactly one: 1 gives "1 material", 2 gives "2 materials". Sizes use SI
// units with one decimal, so 2,500,000 bytes reads "~2.5 MB" in an English locale.
void MaterialsPanel::updateCountLine()
{
    const TolvexDocument &value = m_document->value();
    const auto count = qsizetype(value.attachments.items.size());
    m_count->setText(QString::number(count) + QStringLiteral(" material") + (count == 1 ? QString() : QStringLiteral("s")));
    const qint64 bytes = MaterialEdits::totalAssetBytes(value);
    // A total exactly at the limit does not warn. The colour is set in both branches below, since
    // the same label must turn dim again once enough has been removed.
    const bool tooLarge = bytes > MaterialEdits::assetWarningBytes;
    m_size->setText(u'~' + QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat) + QStringLiteral(" in document"));
    m_sizeWarning->setVisible(tooLarge);
    if (tooLarge)
        setThemedColor(m_size, QPalette::WindowText, [](const QPalette &) { return QColor(0xE6, 0x7E, 0x22); });
    else
        setDimmedColor(m_size, 0.6);
}

// An id with no record is harmless to the display: refresh does not find it and shows the grid or
// the empty state, though the id stays selected.
void MaterialsPanel::select(const QUuid &id)
{
    m_selected = id;
    refresh();
}

void MaterialsPanel::showAll()
{
    m_selected.reset();
    refresh();
}

void MaterialsPanel::clearCategoryFilter()
{
    m_filter.reset();
    refresh();
}

// An unset filter compares unequal to every category, so the first click chooses one. A second
// click on the same chip clears it, and a click on another chip switches directly.
void MaterialsPanel::toggleCategoryFilter(Attachment::Category category)
{
    if (m_filter == category)
        m_filter.reset();
    else
        m_filter = category;
    refresh();
}

// ---- Adding ----------------------------------------------------------------------------------

std::optional<QString> MaterialsPanel::addFile(const QString &path)
{
    const MaterialImport::FileMaterial file = MaterialImport::readFile(path);
    // An unreadable file ends here, before the document is touched.
    if (!file.readable)
        return file.problem;
    const auto refused = grow(QStringLiteral("Add Material"), [&](TolvexDocument &value) {
        MaterialEdits::addMaterial(value, file.name, file.bytes, file.kind, defaultMaterialCategory(file.kind), {},
                                   file.rendition);
    });
    if (refused)
        return QStringLiteral("\u201c%1\u201d wasn\u2019t added: %2").arg(file.name, *refused);
    // Can hold a problem although the material was added, for a file that was readable but had
    // something to report. The return value is therefore a message, not a sign of failure.
    return file.problem;
}

int MaterialsPanel::addFiles(const QStringList &paths)
{
    int added = 0;
    QStringList problems;
    for (const QString &path : paths) {
        // Counted by the length of the list, since addFile's result does not tell whether a record
        // was added. Of three files, one unreadable and one added with a problem, the result is 2
        // with two lines in the message.
        const int before = int(m_document->value().attachments.items.size());
        if (const std::optional<QString> problem = addFile(path))
            problems << *problem;
        if (int(m_document->value().attachments.items.size()) > before)
            ++added;
    }
    // Each call replaces the message, so a run without problems also clears what an earlier one
    // left.
    m_message->setText(problems.join(u'\n'));
    m_message->setVisible(!problems.isEmpty());
    return added;
}

void MaterialsPanel::pasteFromClipboard()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (!data)
        return;
    // Files first: when there are any, a picture on the clipboard beside them is not looked at.
    if (data->hasUrls()) {
        const QStringList paths = MaterialImport::localFiles(data);
        if (!paths.isEmpty()) {
            addFiles(paths);
            return;
        }
    }
    // Also reached when the clipboard has URLs but none of them is a local file.
    const std::optional<QByteArray> png = MaterialImport::pastedPicture(data);
    if (!png)
        return;
    const auto refused = grow(QStringLiteral("Paste Material"), [&](TolvexDocument &value) {
        MaterialEdits::addMaterial(value, QStringLiteral("Pasted Image.png"), *png, Attachment::Kind::image,
                                   Attachment::Category::reference, {}, std::nullopt);
    });
    // Success sets an empty text and hides the label, which removes the message of an earlier
    // refusal.
    m_message->setText(refused ? QStringLiteral("The picture wasn\u2019t added: %1").arg(*refused) : QString());
    m_message->setVisible(refused.has_value());
}

void MaterialsPanel::addNewNote()
{
    // Filled inside the change, which works on a copy: after a refusal it describes a note the
    // document does not have, hence the return before its id is used.
    Attachment note;
    const auto refused =
        grow(QStringLiteral("New Note"), [&](TolvexDocument &value) { note = MaterialEdits::addNewNote(value); });
    m_message->setText(refused ? QStringLiteral("The note wasn\u2019t added: %1").arg(*refused) : QString());
    m_message->setVisible(refused.has_value());
    if (refused)
        return;
    // Must be set before select, which refreshes at once and builds the pane that reads it.
    m_noteToEdit = note.id;
    select(note.id);
}

void MaterialsPanel::importMaterials(const QList<ContentType> &types)
{
    // Remembered before the chooser opens, so importTypes() gives the types last offered even when
    // no file is chosen.
    m_importTypes = types;
    if (const auto paths = m_prompts.chooseFilesToOpen(QStringLiteral("Add Material"), types))
        addFiles(*paths);
}

// All state is reset before the single refresh, so no half-cleared view is drawn. Clearing
// m_pendingRemoval also disarms a confirmation that is still open: its accept callback then finds
// no id and removes nothing.
void MaterialsPanel::discardViewState()
{
    m_selected.reset();
    m_noteToEdit.reset();
    m_filter.reset();
    m_pendingRemoval.reset();
    m_importTypes = MaterialImport::defaultTypes();
    dismissUndoBanner();
    m_message->hide();
    refresh();
}

// ---- Cover art, category ---------------------------------------------------------------------

void MaterialsPanel::setCoverArt(const QUuid &id, bool on)
{
    // The action name follows the direction, so the undo entry says whether the cover was set or
    // cleared.
    edit(on ? QStringLiteral("Use as Cover Art") : QStringLiteral("Clear Cover Art"),
         [&](TolvexDocument &value) { MaterialEdits::setCoverArt(value, id, on); });
}

void MaterialsPanel::setCategory(const QUuid &id, Attachment::Category category)
{
    edit(QStringLiteral("Change Category"), [&](TolvexDocument &value) { MaterialEdits::setCategory(value, id, category); });
}

// ---- Removal ---------------------------------------------------------------------------------

void MaterialsPanel::requestRemoval(const QUuid &id)
{
    const Attachment *record = MaterialEdits::find(m_document->value(), id);
    if (!record)
        return;
    // The id is kept in the panel rather than captured by the callbacks, so that discardViewState
    // can withdraw the question.
    m_pendingRemoval = id;
    QMessageBox *dialog = makeRemovalConfirmation(
        *record, this,
        [this] {
            if (m_pendingRemoval)
                removeWithUndo(*m_pendingRemoval);
        },
        [this] { m_pendingRemoval.reset(); });
    present(dialog);
}

void MaterialsPanel::removeSelected()
{
    if (!m_selected)
        return;
    const QUuid id = *m_selected;
    // Cleared before the removal, so the redraw that follows the document's change already heads
    // for the grid. The id is copied first because the reset would lose it.
    m_selected.reset();
    removeWithUndo(id);
    // The selection is not part of the document, so leaving the pane is asked for here and does
    // not depend on the removal having found its record.
    refresh();
}

// Removes the record in one edit and keeps what MaterialEdits::remove returned, which is what
// restore later needs. When nothing was removed, no banner appears and an earlier one stays as it
// was.
void MaterialsPanel::removeWithUndo(const QUuid &id)
{
    std::optional<MaterialEdits::RemovedMaterial> removed;
    edit(QStringLiteral("Remove Material"), [&](TolvexDocument &value) { removed = MaterialEdits::remove(value, id); });
    m_pendingRemoval.reset();
    if (!removed)
        return;
    // Replaces the previous removal: the banner can bring back only the latest one, and earlier
    // ones are left to the document's undo.
    m_lastRemoved = removed;
    showUndoBanner(removed->attachment);
    // Only the removal that started this window ends it: a later one has its own.
    QTimer::singleShot(m_undoWindow, this, [this, id] {
        if (m_lastRemoved && m_lastRemoved->attachment.id == id)
            dismissUndoBanner();
    });
}

void MaterialsPanel::undoLastRemoval()
{
    if (!m_lastRemoved)
        return;
    // A copy, because dismissUndoBanner resets m_lastRemoved.
    const MaterialEdits::RemovedMaterial removed = *m_lastRemoved;
    dismissUndoBanner();
    // Already back (the document's own undo): bringing it back twice would double the record.
    if (MaterialEdits::find(m_document->value(), removed.attachment.id))
        return;
    edit(QStringLiteral("Restore Material"), [&](TolvexDocument &value) { MaterialEdits::restore(value, removed); });
}

void MaterialsPanel::showUndoBanner(const Attachment &record)
{
    // Only the old toast slides out. dismissUndoBanner would not do here: m_lastRemoved already
    // holds the new removal and would be cleared with it.
    if (m_toast)
        m_toast->slideOut();
    m_toast = new UndoToast(QStringLiteral("Removed \u201c%1\u201d").arg(materialDisplayName(record)),
                            [this] { undoLastRemoval(); }, this);
    m_toast->slideIn();
}

// Ends the banner and the chance to undo together, so canUndoRemoval() is false from here on.
// m_toast is cleared before the slide, so undoBanner() reports none while the old toast is still
// moving out.
void MaterialsPanel::dismissUndoBanner()
{
    m_lastRemoved.reset();
    if (m_toast) {
        UndoToast *toast = m_toast;
        m_toast = nullptr;
        toast->slideOut();
    }
}

// ---- Drop ------------------------------------------------------------------------------------

void MaterialsPanel::dragEnterEvent(QDragEnterEvent *event)
{
    // A drag without local files is left unaccepted, so Qt offers it no drop here and the
    // highlight stays hidden.
    if (MaterialImport::localFiles(event->mimeData()).isEmpty())
        return;
    event->acceptProposedAction();
    m_highlight->showOverParent();
}

void MaterialsPanel::dragMoveEvent(QDragMoveEvent *event)
{
    if (!MaterialImport::localFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void MaterialsPanel::dragLeaveEvent(QDragLeaveEvent *event)
{
    m_highlight->hide();
    QWidget::dragLeaveEvent(event);
}

void MaterialsPanel::dropEvent(QDropEvent *event)
{
    // A drop is not followed by dragLeaveEvent, so the highlight is taken down here, ahead of the
    // early return.
    m_highlight->hide();
    const QStringList paths = MaterialImport::localFiles(event->mimeData());
    if (paths.isEmpty())
        return;
    event->acceptProposedAction();
    addFiles(paths);
}

} // namespace tolvex
