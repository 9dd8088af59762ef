#include "app/window/title_page_actions.h"

#include "app/document/document.h"
#include "app/kit/menu_commands.h"
#include "app/preview/title_page_editor_sheet.h"
#include "app/window/document_window.h"

namespace tolvex {

TitlePageActions::TitlePageActions(DocumentWindow *window)
    : WindowActionGroup(window)
    , m_window(window)
{
}

QStringList TitlePageActions::commands() const
{
    return {QLatin1String(Commands::editTitlePage)};
}

bool TitlePageActions::handleCommand(const QString &name)
{
    return name == QLatin1String(Commands::editTitlePage) && beginTitlePageEdit();
}

bool TitlePageActions::beginTitlePageEdit()
{
    DocumentWindow *owner = window();
    Document *document = owner ? owner->document() : nullptr;
    if (!document || document->isLinkedReadOnly())
        return false;
    if (m_sheet)
        return true;
    QPointer<Document> target = document;
    auto *sheet = new preview::TitlePageEditorSheet(document->value().titlePage, [target](const TitlePageInfo &page) {
        if (!target)
            return;
        TolvexDocument value = target->value();
        value.titlePage = page;
        target->setValue(value, tr("Edit Title Page"));
    });
    m_sheet = sheet;
    owner->present(sheet);
    return true;
}

} // namespace tolvex
