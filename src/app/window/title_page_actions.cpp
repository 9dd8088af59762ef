/*
 * Opens the title-page editor sheet over the window and writes the accepted page back into the
 * document; the callback's result tells the sheet whether it is finished.
 */
#include "app/window/title_page_actions.h"

#include "app/document/document.h"
#include "app/document/refused_change.h"
#include "app/document/user_prompts.h"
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
    // A sheet already open counts as success, so a repeated command doesn't stack a second editor.
    if (m_sheet)
        return true;
    // Guarded, because the document may be destroyed while the sheet is open; the callback then
    // returns true with nothing written.
    QPointer<Document> target = document;
    auto *sheet = new preview::TitlePageEditorSheet(document->value().titlePage, [this, target](const TitlePageInfo &page) {
        if (!target)
            return true;
        // Read on acceptance, not when the sheet opened, so edits made meanwhile to other parts of
        // the document are kept.
        TolvexDocument value = target->value();
        value.titlePage = page;
        target->setValue(value, tr("Edit Title Page"));
        // Refused at the limits: the sheet stays, with the writer's values, and says why.
        const std::optional<Document::Refusal> refusal = target->takeRefusal();
        if (!refusal)
            return true;
        if (DocumentWindow *owner = window())
            owner->prompts().showError(RefusedChange::message(RefusedChange::Kind::titlePage), refusal->problem);
        return false;
    });
    m_sheet = sheet;
    owner->present(sheet);
    return true;
}

} // namespace tolvex
