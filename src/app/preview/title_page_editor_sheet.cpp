/*
 * Builds a dialog with a form on the left and a scaled page on the right, both fed by one working
 * copy of the fields. Typing in a field writes its member of that copy, and the page is then laid
 * out again from the whole copy. Update Page hands the copy to the write callback, while Delete
 * Page asks first and then hands over an empty title page; either closes the dialog unless the
 * callback returns false. The form is built before the page, so no field may report a change while
 * the constructor runs.
 */
#include "app/preview/title_page_editor_sheet.h"

#include "app/preview/title_page_page_view.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tolvex::preview {

namespace {

QFrame *line(Qt::Orientation orientation, QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setFrameShape(orientation == Qt::Horizontal ? QFrame::HLine : QFrame::VLine);
    frame->setFrameShadow(QFrame::Sunken);
    return frame;
}

/// A multi-line field that grows with its text from three to eight lines, then scrolls.
class GrowingTextEdit : public QPlainTextEdit
{
public:
    explicit GrowingTextEdit(QWidget *parent)
        : QPlainTextEdit(parent)
    {
        setTabChangesFocus(true);
        // Blocks are paragraphs, so the height follows line breaks, not the wrapping of a long
        // line. The signal comes only on a change, hence the direct call for the starting height.
        connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { fitHeight(); });
        fitHeight();
    }

private:
    void fitHeight()
    {
        // One paragraph still gets three lines, five get five, and twelve get eight with the rest
        // scrolled to.
        const int lines = qBound(3, blockCount(), 8);
        const int frame = 2 * frameWidth() + int(document()->documentMargin() * 2);
        setFixedHeight(fontMetrics().lineSpacing() * lines + frame);
    }
};

} // namespace

QString longDateText(const QDate &date, const QLocale &locale)
{
    // The locale's long format names the weekday; the long style people expect on a title page
    // does not, so the weekday and the separator after it go.
    QString format = locale.dateFormat(QLocale::LongFormat);
    // With "dddd, MMMM d, yyyy" the weekday is found at 0, the end moves from 4 past the comma and
    // the space to 6, and "MMMM d, yyyy" is left. A format without "dddd" keeps its wording.
    const qsizetype weekday = format.indexOf(QStringLiteral("dddd"));
    if (weekday >= 0) {
        qsizetype end = weekday + 4;
        while (end < format.size() && (format.at(end) == u',' || format.at(end) == u' ' || format.at(end) == u'\u060c'))
            ++end;
        format.remove(weekday, end - weekday);
        // A weekday at the end leaves its separator behind: "d MMMM yyyy, dddd" is now "d MMMM
        // yyyy, " and loses its last two characters here.
        while (!format.isEmpty() && (format.back() == u',' || format.back() == u' '))
            format.chop(1);
    }
    return locale.toString(date, format.trimmed());
}

TitlePageEditorSheet::TitlePageEditorSheet(const TitlePageInfo &current, Write write, QWidget *parent)
    : QDialog(parent)
    , m_working(current)
    , m_write(std::move(write))
    , m_confirmDelete([this] { return askToDelete(); })
{
    setWindowTitle(tr("Title Page"));
    setMinimumSize(800, 600);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(20, 12, 20, 12);
    auto *title = new QLabel(tr("Title Page"), this);
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    header->addWidget(title);
    header->addStretch(1);
    outer->addLayout(header);
    outer->addWidget(line(Qt::Horizontal, this));

    auto *body = new QHBoxLayout;
    body->setSpacing(0);
    auto *formScroll = new QScrollArea(this);
    formScroll->setFrameShape(QFrame::NoFrame);
    formScroll->setWidgetResizable(true);
    formScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    formScroll->setMinimumWidth(360);
    auto *form = new QWidget;
    auto *formLayout = new QVBoxLayout(form);
    formLayout->setContentsMargins(20, 20, 20, 20);
    formLayout->setSpacing(14);
    addLineField(tr("Title"), &TitlePageInfo::title, form);
    addLineField(tr("Episode"), &TitlePageInfo::episode, form);
    addLineField(tr("Credit"), &TitlePageInfo::credit, form);
    addLineField(tr("Author"), &TitlePageInfo::author, form);
    addLineField(tr("Source"), &TitlePageInfo::source, form);
    addTextField(tr("Contact"), &TitlePageInfo::contact, form);
    addLineField(tr("Draft date"), &TitlePageInfo::draftDate, form);
    addLineField(tr("Revision"), &TitlePageInfo::revision, form);
    addTextField(tr("Notes"), &TitlePageInfo::notes, form);
    formLayout->addStretch(1);
    formScroll->setWidget(form);
    body->addWidget(formScroll, 380);
    body->addWidget(line(Qt::Vertical, this));

    auto *previewScroll = new QScrollArea(this);
    previewScroll->setFrameShape(QFrame::NoFrame);
    previewScroll->setWidgetResizable(true);
    previewScroll->setMinimumWidth(380);
    auto *previewContent = new QWidget;
    previewContent->setBackgroundRole(QPalette::Base);
    previewContent->setAutoFillBackground(true);
    auto *previewLayout = new QVBoxLayout(previewContent);
    // The sheet's own shadow margin is taken off, so that inset and shadow margin together come to
    // 20.
    previewLayout->setContentsMargins(0, 20 - PaperSheet::shadowMargin, 0, 20 - PaperSheet::shadowMargin);
    m_preview = new TitlePagePageView(m_working);
    m_preview->setScale(previewScale);
    previewLayout->addWidget(m_preview, 0, Qt::AlignHCenter);
    previewLayout->addStretch(1);
    previewScroll->setWidget(previewContent);
    body->addWidget(previewScroll, 420);
    outer->addLayout(body, 1);
    outer->addWidget(line(Qt::Horizontal, this));

    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(20, 12, 20, 12);
    m_delete = new QPushButton(tr("Delete Page"), this);
    // Push buttons in a dialog are auto-default and would take over the Enter key when focused.
    // With that off here, on Cancel and on Today, Enter in a line field presses Update Page.
    m_delete->setAutoDefault(false);
    m_cancel = new QPushButton(tr("Cancel"), this);
    m_cancel->setAutoDefault(false);
    m_update = new QPushButton(tr("Update Page"), this);
    m_update->setDefault(true);
    footer->addWidget(m_delete);
    footer->addStretch(1);
    footer->addWidget(m_cancel);
    footer->addWidget(m_update);
    outer->addLayout(footer);

    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_update, &QPushButton::clicked, this, [this] {
        if (m_write && !m_write(m_working))
            return;
        accept();
    });
    connect(m_delete, &QPushButton::clicked, this, [this] {
        // The question comes before the write, and a missing confirmation counts as a no. A
        // refused write leaves the dialog open with the working copy as it was.
        if (!m_confirmDelete || !m_confirmDelete())
            return;
        if (m_write && !m_write(TitlePageInfo()))
            return;
        accept();
    });
}

// Labels are stored as translated, so the lookup needs the text shown on screen; an unknown label
// gives null.
QWidget *TitlePageEditorSheet::field(const QString &label) const
{
    for (const auto &[name, widget] : m_fields)
        if (name == label)
            return widget;
    return nullptr;
}

// The member pointer ties the row to one field of the working copy, both for the first text and
// for later edits. The form must already have a QVBoxLayout, as the cast below is unchecked; rows
// appear in the order of the calls.
void TitlePageEditorSheet::addLineField(const QString &label, QString TitlePageInfo::*member, QWidget *form)
{
    auto *row = new QVBoxLayout;
    row->setSpacing(4);
    auto *caption = new QLabel(label, form);
    QFont captionFont = caption->font();
    captionFont.setPointSizeF(captionFont.pointSizeF() * 0.85);
    caption->setFont(captionFont);
    caption->setForegroundRole(QPalette::PlaceholderText);
    row->addWidget(caption);
    auto *edit = new QLineEdit(m_working.*member, form);
    // textEdited reports typing but not setText, which is why the Today button below updates the
    // copy and the page itself.
    connect(edit, &QLineEdit::textEdited, this, [this, member](const QString &text) {
        m_working.*member = text;
        workingChanged();
    });
    if (member == &TitlePageInfo::draftDate) {
        auto *withButton = new QHBoxLayout;
        withButton->setSpacing(6);
        withButton->addWidget(edit, 1);
        m_today = new QPushButton(tr("Today"), form);
        m_today->setAutoDefault(false);
        connect(m_today, &QPushButton::clicked, this, [this, edit] {
            m_working.draftDate = longDateText(QDate::currentDate());
            edit->setText(m_working.draftDate);
            workingChanged();
        });
        withButton->addWidget(m_today);
        row->addLayout(withButton);
    } else {
        row->addWidget(edit);
    }
    static_cast<QVBoxLayout *>(form->layout())->addLayout(row);
    m_fields.append({label, edit});
}

void TitlePageEditorSheet::addTextField(const QString &label, QString TitlePageInfo::*member, QWidget *form)
{
    auto *row = new QVBoxLayout;
    row->setSpacing(4);
    auto *caption = new QLabel(label, form);
    QFont captionFont = caption->font();
    captionFont.setPointSizeF(captionFont.pointSizeF() * 0.85);
    caption->setFont(captionFont);
    caption->setForegroundRole(QPalette::PlaceholderText);
    row->addWidget(caption);
    auto *edit = new GrowingTextEdit(form);
    // The text goes in before the signal is connected: textChanged also fires for setPlainText,
    // and at this point the page that workingChanged draws on does not exist yet.
    edit->setPlainText(m_working.*member);
    connect(edit, &QPlainTextEdit::textChanged, this, [this, member, edit] {
        // textChanged can also come for a change of formatting, so an unchanged text is stopped
        // here before it costs a new layout.
        if (m_working.*member == edit->toPlainText())
            return;
        m_working.*member = edit->toPlainText();
        workingChanged();
    });
    row->addWidget(edit);
    static_cast<QVBoxLayout *>(form->layout())->addLayout(row);
    m_fields.append({label, edit});
}

void TitlePageEditorSheet::workingChanged()
{
    m_preview->setTitlePage(m_working);
}

bool TitlePageEditorSheet::askToDelete()
{
    QMessageBox alert(QMessageBox::Warning, tr("Delete the title page?"), tr("This cannot be undone."),
                      QMessageBox::NoButton, this);
    alert.setInformativeText(tr("This cannot be undone."));
    alert.setText(tr("Delete the title page?"));
    QPushButton *remove = alert.addButton(tr("Delete"), QMessageBox::DestructiveRole);
    alert.addButton(tr("Cancel"), QMessageBox::RejectRole);
    alert.exec();
    // Escape or closing the alert counts as its reject button, so anything but a click on Delete
    // keeps the page.
    return alert.clickedButton() == remove;
}

} // namespace tolvex::preview
