// The find bar set up for the stages that rename a character with Replace All.
#pragma once

#include "app/write/find_bar.h"
#include "app/write/fountain_text_editor.h"

#include <QCheckBox>
#include <QLineEdit>

namespace tolvex::bench {

/// `editor`'s find bar open to replace whole words in their letter case, set to replace `query`
/// by `by`.
inline void setReplaceBar(FountainTextEditor *editor, const QString &query, const QString &by)
{
    FindBar *bar = editor->findBar();
    if (!bar->isVisible()) {
        editor->openReplaceBar();
        bar->matchCaseBox()->setChecked(true);
        bar->wholeWordsBox()->setChecked(true);
    }
    bar->field()->setText(query);
    bar->replaceField()->setText(by);
}

} // namespace tolvex::bench
