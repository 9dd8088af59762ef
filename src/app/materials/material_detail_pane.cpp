/*
 * Shows one material's record with fields to edit it, and sends edits out as signals rather than
 * changing the record itself. m_record is the pane's copy: setRecord() replaces it and
 * showRecord() brings the widgets in line, leaving a text field that has the focus alone. Edits
 * are compared with m_record first, so unchanged text is not sent. A material with text shows it
 * in the editor or in the preview, as m_editing says. A long text reaches the editor by way of a
 * pool thread, and m_loadingText and m_editorLoads cover the time until it lands.
 */
#include "app/materials/material_detail_pane.h"

#include "app/kit/app_theme.h"
#include "app/kit/background_call.h"
#include "app/kit/script_read_pool.h"
#include "app/kit/field_commit.h"
#include "app/kit/form_kit.h"
#include "app/kit/markdown_theme_setting.h"
#include "app/materials/material_kind.h"
#include "app/materials/material_symbol.h"
#include "app/materials/note_preview.h"
#include "app/materials/removal_confirmation.h"
#include "core/atomic_file.h"
#include "core/private_temporary_folder.h"
#include "output/report_theme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTextBlock>
#include <QTextDocument>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tolvex {

namespace {

constexpr int pictureMaxHeight = 180;

/// Past this many characters a note's text is made into the editor's document on a pool thread:
/// a note of a megabyte held the window a quarter of a second as it was made here.
constexpr qsizetype editorTextMadeElsewhere = 200000;

/// The least height of the note's editor.
constexpr int minimumEditorHeight = 160;

// Worked out from the palette as it is at the call: a pixmap drawn in this colour keeps it, while
// a paint event asks afresh.
QColor dimmed(const QWidget *widget, qreal alpha)
{
    QColor color = widget->palette().color(QPalette::WindowText);
    color.setAlphaF(alpha);
    return color;
}

QLabel *styledLabel(const QString &text, FontStyle style, QFont::Weight weight, qreal alpha, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(styledFont(style, weight, label->font()));
    setDimmedColor(label, alpha);
    return label;
}

QLabel *fieldLabel(const QString &text, QWidget *parent)
{
    QLabel *label = styledLabel(text, FontStyle::caption2, QFont::DemiBold, 0.4, parent);
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return label;
}

QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    setDimmedColor(line, 0.15);
    return line;
}

QToolButton *headerButton(const QString &text, Symbol symbol, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(text);
    button->setIcon(symbolIcon(symbol));
    button->setIconSize(QSize(14, 14));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    return button;
}

/// A rounded 1-point outline around what it holds.
class OutlinedFrame : public QFrame
{
public:
    using QFrame::QFrame;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(dimmed(this, 0.2), 1));
        painter.setBrush(Qt::NoBrush);
        // The pen is centred on the path, so insetting by half its width keeps the whole line
        // inside the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }
};

} // namespace

/// A picture fitted into the width it is given and at most 180 points high, rounded at its corners.
class FittedPicture : public QWidget
{
public:
    // The height is fixed by updateHeight() from the width the layout gives, so the layout decides
    // the width alone.
    explicit FittedPicture(QWidget *parent)
        : QWidget(parent)
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    void setPicture(const QPixmap &picture)
    {
        m_picture = picture;
        updateHeight();
        update();
    }
    [[nodiscard]] bool hasPicture() const { return !m_picture.isNull(); }

protected:
    // The height set here brings another resize event, but the width is then the same and gives
    // the same height, so it settles.
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        updateHeight();
    }
    void paintEvent(QPaintEvent *) override
    {
        if (m_picture.isNull())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // A picture cut down by the height limit no longer fills the width and is centred. One of
        // 400 by 400 in a widget 300 wide would be 300 high, is held to 180, and is drawn 180 by
        // 180 starting at 60.
        const QSizeF size = QSizeF(m_picture.size()).scaled(QSizeF(this->size()), Qt::KeepAspectRatio);
        const QRectF target((width() - size.width()) / 2, 0, size.width(), size.height());
        QPainterPath clip;
        clip.addRoundedRect(target, 8, 8);
        painter.setClipPath(clip);
        painter.drawPixmap(target, m_picture, QRectF(m_picture.rect()));
    }

private:
    void updateHeight()
    {
        // Without a picture the widget takes no height.
        if (m_picture.isNull() || m_picture.width() == 0) {
            setFixedHeight(0);
            return;
        }
        // Multiplied before dividing, as these are whole numbers: a picture of 600 by 300 at width
        // 300 gives 300 * 300 / 600 = 150, where 300 / 600 first would give 0.
        const int natural = m_picture.height() * std::max(width(), 1) / m_picture.width();
        setFixedHeight(std::min(natural, pictureMaxHeight));
    }

    QPixmap m_picture;
};

/// A text field of 2 to 6 lines that grows with its text and reports leaving it.
class GrowingTextField : public QPlainTextEdit
{
public:
    explicit GrowingTextField(QWidget *parent)
        : QPlainTextEdit(parent)
    {
        // Tab moves on to the next field instead of putting a tab character into the text.
        setTabChangesFocus(true);
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        connect(this, &QPlainTextEdit::textChanged, this, &GrowingTextField::fitHeight);
        fitHeight();
    }
    std::function<void()> onLeave;

protected:
    void focusOutEvent(QFocusEvent *event) override
    {
        QPlainTextEdit::focusOutEvent(event);
        if (onLeave)
            onLeave();
    }
    void resizeEvent(QResizeEvent *event) override
    {
        QPlainTextEdit::resizeEvent(event);
        // A new width wraps the text anew, so the number of lines may change without any typing.
        fitHeight();
    }

private:
    // Counts the lines as wrapped, not the paragraphs; a block that has not been laid out yet
    // counts as one. With a line spacing of 16, three lines, a document margin of 4 and a frame of
    // 1, the height is 48 + 8 + 2 + 2 = 60. Past six lines the field stops growing and scrolls.
    void fitHeight()
    {
        int lines = 0;
        for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
            lines += std::max(block.layout() ? block.layout()->lineCount() : 1, 1);
        lines = std::clamp(lines, 2, 6);
        const int height = fontMetrics().lineSpacing() * lines + int(document()->documentMargin() * 2)
                           + frameWidth() * 2 + 2;
        // Setting the height leads back here through resizeEvent(), so it is set just when it
        // differs.
        if (this->height() != height)
            setFixedHeight(height);
    }
};

// Builds the widgets from top to bottom, connects them, and fills them from the record last
// through showRecord(), the same way a later setRecord() does. With startInEdit the editor opens
// at once, but its focus waits for showEvent().
MaterialDetailPane::MaterialDetailPane(const Attachment &record, const std::optional<FileNode> &assetFile,
                                       bool startInEdit, PresentSheet presentSheet, OpenFile openFile, QWidget *parent)
    : QWidget(parent)
    , m_record(record)
    , m_assetFile(assetFile)
    , m_presentSheet(std::move(presentSheet))
    , m_openFile(std::move(openFile))
    , m_editing(startInEdit)
    , m_focusEditorOnShow(startInEdit)
{
    setObjectName(QStringLiteral("materialDetailPane"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(12, 8, 12, 8);
    m_back = headerButton(QStringLiteral("All Materials"), Symbol::chevronLeft, this);
    m_back->setFont(styledFont(FontStyle::subheadline, QFont::Normal, m_back->font()));
    bar->addWidget(m_back);
    bar->addStretch();
    m_quickLook = headerButton(QStringLiteral("Preview"), Symbol::eye, this);
    m_quickLook->setFont(styledFont(FontStyle::subheadline, QFont::Normal, m_quickLook->font()));
    m_quickLook->setToolTip(QStringLiteral("Preview the original file in the desktop's viewer"));
    bar->addWidget(m_quickLook);
    outer->addLayout(bar);
    outer->addWidget(divider(this));

    auto *scroll = new QScrollArea(this);
    m_scroll = scroll;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget(scroll);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(14);

    m_picture = new FittedPicture(content);
    column->addWidget(m_picture);
    m_symbol = new QLabel(content);
    m_symbol->setPixmap(symbolPixmap(materialKindSymbol(m_record.kind), 40, dimmed(this, 0.6), devicePixelRatioF()));
    column->addWidget(m_symbol, 0, Qt::AlignLeft);

    m_filename = styledLabel(QString(), FontStyle::caption, QFont::Normal, 0.6, content);
    m_filename->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_filename->setWordWrap(true);
    column->addWidget(m_filename);

    // Captures by reference, which holds because it is called within this constructor and not
    // kept.
    auto addField = [&](const QString &label, QWidget *field) {
        auto *group = new QVBoxLayout;
        group->setSpacing(4);
        group->addWidget(fieldLabel(label, content));
        group->addWidget(field);
        column->addLayout(group);
    };
    m_title = new QLineEdit(content);
    m_title->setPlaceholderText(QStringLiteral("Title"));
    addField(QStringLiteral("TITLE"), m_title);
    m_caption = new GrowingTextField(content);
    m_caption->setPlaceholderText(QStringLiteral("Caption"));
    m_caption->setFont(styledFont(FontStyle::subheadline, QFont::Normal, m_caption->font()));
    addField(QStringLiteral("CAPTION"), m_caption);
    m_category = new QComboBox(content);
    // The category is stored as the item's data, so showRecord() finds it by value and the order
    // of the list does not matter.
    for (const Attachment::Category category : allAttachmentCategories())
        m_category->addItem(displayName(category), int(category));
    addField(QStringLiteral("CATEGORY"), m_category);

    m_coverSection = new QWidget(content);
    auto *coverColumn = new QVBoxLayout(m_coverSection);
    coverColumn->setContentsMargins(0, 0, 0, 0);
    coverColumn->setSpacing(2);
    m_cover = new QCheckBox(QStringLiteral("Use as cover art"), m_coverSection);
    coverColumn->addWidget(m_cover);
    coverColumn->addWidget(styledLabel(QStringLiteral("Embeds as album art in the audio export"),
                                       FontStyle::caption2, QFont::Normal, 0.4, m_coverSection));
    column->addWidget(m_coverSection);

    buildDocumentSection(column);

    column->addWidget(divider(content));
    auto *remove = new QPushButton(QStringLiteral("Remove\u2026"), content);
    remove->setObjectName(QStringLiteral("removeMaterial"));
    QPalette removePalette = remove->palette();
    removePalette.setColor(QPalette::ButtonText, QColor(0xC0, 0x39, 0x2B));
    remove->setPalette(removePalette);
    remove->setAutoDefault(false);
    column->addWidget(remove, 0, Qt::AlignLeft);
    m_added = styledLabel(QString(), FontStyle::caption2, QFont::Normal, 0.4, content);
    column->addWidget(m_added);
    column->addStretch(1);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);

    connect(m_back, &QToolButton::clicked, this, &MaterialDetailPane::backRequested);
    connect(m_quickLook, &QToolButton::clicked, this, &MaterialDetailPane::previewOriginalFile);
    // Typing is written when it pauses and when the field is left, and the window writes what
    // still waits before a command, a save or a close, so a caret left in a field loses nothing.
    FieldCommit::attach(m_title, [this](const QString &title) {
        if (title != m_record.title)
            emit titleEdited(title);
    });
    // Return or leaving the field sends the title without waiting for the pause. If the pause has
    // sent it already and the record has come back with it, the two are equal and nothing is sent
    // twice.
    connect(m_title, &QLineEdit::editingFinished, this, [this] {
        if (m_title->text() != m_record.title)
            emit titleEdited(m_title->text());
    });
    FieldCommit::attach(m_caption, [this](const QString &caption) {
        if (caption != m_record.caption)
            emit captionEdited(caption);
    });
    // A plain text editor has no editingFinished signal, so the field's own callback on losing the
    // focus does that work.
    m_caption->onLeave = [this] {
        if (m_caption->toPlainText() != m_record.caption)
            emit captionEdited(m_caption->toPlainText());
    };
    // The activated signal comes from the user's choice alone, so the setCurrentIndex() in
    // showRecord() does not send a category back.
    connect(m_category, &QComboBox::activated, this, [this](int index) {
        const auto category = Attachment::Category(m_category->itemData(index).toInt());
        if (category != m_record.category)
            emit categoryChosen(category);
    });
    // The switch only asks: it shows whatever the record says once the panel has answered.
    connect(m_cover, &QCheckBox::clicked, this, [this](bool on) {
        // The click has already flipped the box, so it is put back before asking. setChecked()
        // does not emit clicked, so this does not call itself.
        m_cover->setChecked(m_record.isCoverArt);
        emit coverToggled(on);
    });
    connect(remove, &QPushButton::clicked, this, &MaterialDetailPane::askToRemove);

    // Another Markdown theme chosen anywhere re-renders the preview in it.
    connect(&MarkdownThemeSetting::instance(), &MarkdownThemeSetting::changed, this, [this] { showText(); });
    showRecord();
}

void MaterialDetailPane::buildDocumentSection(QVBoxLayout *column)
{
    // The column must already be the content's layout when this is called, as its parentWidget()
    // is where the section goes.
    m_documentSection = new QWidget(column->parentWidget());
    auto *section = new QVBoxLayout(m_documentSection);
    section->setContentsMargins(0, 0, 0, 0);
    section->setSpacing(8);
    section->addWidget(divider(m_documentSection));
    auto *header = new QHBoxLayout;
    header->addWidget(styledLabel(QStringLiteral("DOCUMENT"), FontStyle::caption, QFont::DemiBold, 0.6, m_documentSection));
    header->addStretch();
    m_fullPreview = new QPushButton(QStringLiteral("Full preview"), m_documentSection);
    m_fullPreview->setIcon(symbolIcon(Symbol::openOutside));
    m_fullPreview->setIconSize(QSize(12, 12));
    m_fullPreview->setToolTip(QStringLiteral("Open the styled preview full-size \u2014 readable and printable"));
    m_fullPreview->setFont(styledFont(FontStyle::caption, QFont::Normal, m_fullPreview->font()));
    m_fullPreview->setAutoDefault(false);
    header->addWidget(m_fullPreview);
    m_edit = new QPushButton(m_documentSection);
    m_edit->setFont(styledFont(FontStyle::caption, QFont::Normal, m_edit->font()));
    m_edit->setAutoDefault(false);
    header->addWidget(m_edit);
    section->addLayout(header);

    auto *frame = new OutlinedFrame(m_documentSection);
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(1, 1, 1, 1);
    // The editor and the preview take turns here. A box, not a stack: a stack is as tall as the
    // tallest of its pages, and a note's preview is all of its pages at once, which would make
    // the editor as tall and have it lay out every line of the note as it shows.
    m_textArea = new QWidget(frame);
    auto *textLayout = new QVBoxLayout(m_textArea);
    textLayout->setContentsMargins(0, 0, 0, 0);
    // The editor is made here, the preview not until showText() first needs it.
    m_editor = new QPlainTextEdit(m_textArea);
    m_editor->setFrameShape(QFrame::NoFrame);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSizeF(styledFont(FontStyle::subheadline, QFont::Normal, font()).pointSizeF());
    m_editor->setFont(mono);
    m_editor->setMinimumHeight(minimumEditorHeight);
    // Lets eventFilter() see the editor lose the focus, which is when its text is sent.
    m_editor->installEventFilter(this);
    textLayout->addWidget(m_editor);
    frameLayout->addWidget(m_textArea);
    section->addWidget(frame);
    m_sourceNote = styledLabel(QString(), FontStyle::caption2, QFont::Normal, 0.4, m_documentSection);
    m_sourceNote->setWordWrap(true);
    section->addWidget(m_sourceNote);
    column->addWidget(m_documentSection);

    connect(m_fullPreview, &QPushButton::clicked, this, &MaterialDetailPane::openFullPreview);
    connect(m_edit, &QPushButton::clicked, this, &MaterialDetailPane::toggleEditing);
}

// Leaves m_editing as it is, so a record that comes back in the middle of editing, often as the
// answer to an edit, keeps the editor open.
void MaterialDetailPane::setRecord(const Attachment &record, const std::optional<FileNode> &assetFile)
{
    m_record = record;
    m_assetFile = assetFile;
    showRecord();
}

QPlainTextEdit *MaterialDetailPane::captionField() const
{
    return m_caption;
}

bool MaterialDetailPane::showsPicture() const
{
    return m_picture->hasPicture();
}

// Gives an empty string both for an empty text and for none. Where the two differ, as in
// showRecord(), the optional itself is asked.
QString MaterialDetailPane::renditionText() const
{
    return m_record.renditionMarkdown.value_or(QString());
}

// Brings all the widgets in line with m_record. It runs after each setRecord(), so the costly
// parts, decoding the picture and loading the editor, are skipped when what they show has not
// changed.
void MaterialDetailPane::showRecord()
{
    QPixmap picture;
    if (m_record.kind == Attachment::Kind::image && m_assetFile) {
        // The decoded picture is kept with the identity and size of its bytes, so a new caption or
        // title does not read and decode the file again.
        if (m_assetFile->bytesIdentity() != m_shownPictureBytes || m_assetFile->size() != m_shownPictureSize) {
            m_shownPicture = QPixmap();
            try {
                m_shownPicture.loadFromData(m_assetFile->readContents());
            } catch (const FileError &) {
                // Changed or removed on disk since the document was opened: no picture.
            }
            // Noted also after a failed read, so a file that cannot be read is not tried again at
            // each refresh, but once its identity or size differs.
            m_shownPictureBytes = m_assetFile->bytesIdentity();
            m_shownPictureSize = m_assetFile->size();
        }
        picture = m_shownPicture;
    }
    m_picture->setPicture(picture);
    m_picture->setVisible(!picture.isNull());
    // The symbol stands in whenever there is no picture: for other kinds, without a file, and for
    // an image that could not be read or decoded.
    m_symbol->setVisible(picture.isNull());
    m_filename->setText(m_record.filename);
    // Text set under the caret would overwrite what is being typed. A field with the focus keeps
    // its own text, which is compared with the record when it is left.
    if (!m_title->hasFocus() && m_title->text() != m_record.title)
        m_title->setText(m_record.title);
    if (!m_caption->hasFocus() && m_caption->toPlainText() != m_record.caption)
        FieldCommit::show(m_caption, m_record.caption);
    m_category->setCurrentIndex(m_category->findData(int(m_record.category)));
    m_coverSection->setVisible(m_record.kind == Attachment::Kind::image);
    m_cover->setChecked(m_record.isCoverArt);
    // Taken to local time before the date is cut out: a moment of 23:30 UTC falls on the next day
    // in a zone two hours ahead.
    const QDate added = m_record.addedAt.toLocalTime().date();
    m_added->setText(QStringLiteral("Added ") + QLocale().toString(added, QStringLiteral("MMM d, yyyy")));
    // Asks whether there is a text, not whether it holds anything: an empty note still shows its
    // section and can be written in.
    m_documentSection->setVisible(m_record.renditionMarkdown.has_value());
    m_sourceNote->setText(isEditableMaterialFile(m_record.filename)
                              ? QStringLiteral("Editable \u2014 changes also update the source file.")
                              : QStringLiteral("Best-effort text from the original \u2014 the original file is kept as-is."));
    showText();
}

// Shows the editor or the preview as m_editing says. It is called for a new record, another
// Markdown theme and a change of mode, so it must be harmless to repeat.
void MaterialDetailPane::showText()
{
    if (!m_record.renditionMarkdown)
        return;
    m_edit->setText(m_editing ? QStringLiteral("Done") : QStringLiteral("Edit"));
    m_fullPreview->setVisible(!m_editing);
    if (m_editing) {
        // Loading again would lose the caret and the undo steps, so it is done just when the text
        // differs and nobody is typing. editorText() counts a text still on its way, so a load
        // under way is not started a second time.
        if (!m_editor->hasFocus() && editorText() != renditionText())
            loadEditor(renditionText());
        if (m_editor->isHidden()) {
            // As tall as the preview it replaces, within what the pane shows at once.
            const int shown = m_preview && m_preview->isVisibleTo(this) ? m_preview->height() : 0;
            // The room is the visible height less 2 * 160 / 5 = 64. In a viewport 600 high that is
            // 536: a preview of 2000 gives an editor of 536, one of 300 gives 300, and no visible
            // preview gives 160. The max() keeps the upper bound from falling below the lower one,
            // which std::clamp() requires.
            const int room = std::max(minimumEditorHeight, m_scroll->viewport()->height() - 2 * minimumEditorHeight / 5);
            m_editor->setMinimumHeight(std::clamp(shown, minimumEditorHeight, room));
        }
        // Hidden after the measuring above, since a hidden preview would count as height 0.
        if (m_preview)
            m_preview->hide();
        m_editor->show();
        return;
    }
    // The preview is made when first shown; each later update renders only on a change.
    if (!m_preview) {
        m_preview = new NotePreview(m_textArea);
        m_textArea->layout()->addWidget(m_preview);
    }
    m_editor->hide();
    m_editor->setMinimumHeight(minimumEditorHeight);
    m_preview->show();
    m_preview->setContent(renditionText(), ReportTheme::named(MarkdownThemeSetting::current()));
}

// Sends the editor's text if it differs from the record, and stays in editing. It runs when the
// editor loses the focus and when the pane is hidden. While a long text is still loading and
// nothing has been typed, editorText() equals the record, so the empty editor is not sent as an
// emptied note.
void MaterialDetailPane::commitEditor()
{
    if (!m_editing)
        return;
    const QString text = editorText();
    if (text != renditionText())
        emit renditionEdited(text);
}

// The note as it will stand once a load has landed: with "ab" typed while "note" is loading, the
// result is "abnote". Code that wants the user's text must ask here and not the editor, which
// holds just the typed part until then.
QString MaterialDetailPane::editorText() const
{
    return m_loadingText ? m_editor->toPlainText() + *m_loadingText : m_editor->toPlainText();
}

void MaterialDetailPane::loadEditor(const QString &text)
{
    // Short loads take a number too, so a document still being made for an earlier text is dropped
    // when it lands.
    const quint64 load = ++m_editorLoads;
    if (text.size() < editorTextMadeElsewhere) {
        m_loadingText.reset();
        m_editor->setPlaceholderText(QString());
        m_editor->setPlainText(text);
        return;
    }
    // Until its document is made the editor stands empty, and what is typed into it meanwhile
    // goes in front of the note, where the caret stands once the note shows.
    m_loadingText = text;
    m_editor->setPlainText(QString());
    m_editor->setPlaceholderText(QStringLiteral("Preparing\u2026"));
    runOnPool<std::unique_ptr<QTextDocument>>(
        scriptReadPool(), this,
        [text, font = m_editor->font(), home = thread()] {
            // The worker uses copies of the text and the font and does not touch the editor, as
            // widgets belong to the interface thread.
            auto document = std::make_unique<QTextDocument>();
            document->setDefaultFont(font);
            document->setPlainText(text);
            // A QObject can be moved just from the thread it lives on, so the worker hands the
            // document over itself before returning it.
            document->moveToThread(home);
            return document;
        },
        [this, load](Outcome<std::unique_ptr<QTextDocument>> outcome) {
            if (load != m_editorLoads || !m_loadingText)
                return;   // left, or loaded again, meanwhile
            if (outcome.ok()) {
                takeEditorDocument(std::move(*outcome.value));
                return;
            }
            // Made elsewhere it could not be (memory ran short there): made here, whatever it costs.
            const QString whole = editorText();
            // Reset after the whole text was read, because editorText() adds m_loadingText to what
            // was typed.
            m_loadingText.reset();
            m_editor->setPlaceholderText(QString());
            m_editor->setPlainText(whole);
        });
}

// Puts a document made on the pool into the editor, and keeps what was typed and the focus across
// the exchange.
void MaterialDetailPane::takeEditorDocument(std::unique_ptr<QTextDocument> document)
{
    // Read before the exchange, as the typed text lives in the document about to be replaced.
    const QString typed = m_editor->toPlainText();
    const bool hadFocus = m_editor->hasFocus();
    m_loadingText.reset();
    m_editor->setPlaceholderText(QString());
    // QPlainTextEdit refuses a document that has any other kind of layout.
    document->setDocumentLayout(new QPlainTextDocumentLayout(document.get()));
    // The editor becomes the owner, which is why the pointer can be released below. The parent
    // also marks the document as one made here, for the next exchange to tell. Both objects must
    // live on the same thread by now.
    document->setParent(m_editor);
    QTextDocument *previous = m_editor->document();
    // The editor deletes its own first document as it takes another; one made here is let go here.
    const bool madeHere = previous->parent() == m_editor;
    m_editor->setDocument(document.release());
    if (madeHere)
        previous->deleteLater();
    if (!typed.isEmpty()) {
        // Typed as it was typed: one step the editor's Undo takes out.
        QTextCursor cursor(m_editor->document());
        // A new cursor stands at the start, so the text goes in front of the note. Afterwards the
        // cursor is behind it, and typing goes on where it was: after "ab" the caret is at
        // position 2.
        cursor.insertText(typed);
        m_editor->setTextCursor(cursor);
    }
    if (hadFocus)
        m_editor->setFocus(Qt::OtherFocusReason);
}

// Changes between editing and the preview. Leaving sends the whole text through
// syncSourceRequested, even when it is unchanged; entering loads the editor from the record.
void MaterialDetailPane::toggleEditing()
{
    if (m_editing) {
        // Read before m_loadingText is reset: someone who leaves while a long note is loading
        // would otherwise send the typed part alone as the whole note.
        const QString text = editorText();
        // A document still being made belongs to the editing now ended, and the new number has it
        // dropped.
        ++m_editorLoads;
        m_loadingText.reset();
        m_editor->setPlaceholderText(QString());
        // Cleared before the signal: if the receiver answers with setRecord() straight away,
        // showText() then shows the preview, and an editor that loses the focus sends nothing
        // more.
        m_editing = false;
        // The text and the file are written together as one change.
        emit syncSourceRequested(text);
        // The first update after editing always renders; the old pages show until it is done.
        if (m_preview)
            m_preview->forgetContent();
    } else {
        m_editing = true;
        loadEditor(renditionText());
    }
    showText();
    // After showText(), because a hidden editor cannot take the focus.
    if (m_editing)
        m_editor->setFocus();
}

// Writes a copy of the material's file and hands its path to m_openFile. The steps depend on one
// another, and when the reading, the folder or the writing fails it ends without a message.
void MaterialDetailPane::previewOriginalFile()
{
    if (!m_assetFile)
        return;
    QByteArray bytes;
    try {
        bytes = m_assetFile->readContents();
    } catch (const FileError &) {
        return;   // changed or removed on disk since the document was opened
    }
    // Directories in the recorded name are dropped, so "a/b.pdf" is written as "b.pdf" within the
    // new folder. A record without a name uses "preview".
    const QString name = m_record.filename.isEmpty() ? QStringLiteral("preview") : QFileInfo(m_record.filename).fileName();
    // The viewer shows the file's name, so it is kept, in a new folder of the process's private
    // one: another user can neither read the material nor plant a file under that name.
    const QString folder = PrivateTemporaryFolder::newFolder();
    if (folder.isEmpty())
        return;
    const QString path = QDir(folder).filePath(name);
    if (!writeFileAtomically(path, bytes))
        return;   // nothing to show; the viewer is not asked to open a file that is not there
    if (m_openFile)
        m_openFile(path);
}

void MaterialDetailPane::openFullPreview()
{
    // Sends the text as the record has it. Without a title the file's name stands in, less its
    // last suffix: "notes.v2.md" becomes "notes.v2".
    emit fullPreviewRequested(renditionText(),
                              m_record.title.isEmpty() ? QFileInfo(m_record.filename).completeBaseName() : m_record.title);
}

// Asks first: the removal signal comes from the dialog's callback, not from the button. The dialog
// goes to m_presentSheet if one was given, otherwise it opens by itself, and neither path waits
// here for the answer.
void MaterialDetailPane::askToRemove()
{
    QMessageBox *dialog = makeRemovalConfirmation(m_record, this, [this] { emit removeConfirmed(); });
    if (m_presentSheet)
        m_presentSheet(dialog);
    else
        dialog->open();
}

void MaterialDetailPane::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_focusEditorOnShow && m_editing) {
        // Cleared at the first showing, so that coming back to the pane later does not pull the
        // focus into the editor.
        m_focusEditorOnShow = false;
        m_editor->setFocus(Qt::OtherFocusReason);
    }
}

void MaterialDetailPane::hideEvent(QHideEvent *event)
{
    // Text typed since the last commit is sent before the pane disappears.
    commitEditor();
    QWidget::hideEvent(event);
}

bool MaterialDetailPane::eventFilter(QObject *watched, QEvent *event)
{
    // The filter watches without consuming: the event still goes on to the editor, which needs it
    // to end its own focus.
    if (watched == m_editor && event->type() == QEvent::FocusOut)
        commitEditor();
    return QWidget::eventFilter(watched, event);
}

} // namespace tolvex
