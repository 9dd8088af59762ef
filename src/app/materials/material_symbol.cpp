/*
 * Maps a kind to its symbol; images share the plain page with other files, for tiles that have no
 * picture to draw.
 */
#include "app/materials/material_symbol.h"

namespace tolvex {

Symbol materialKindSymbol(Attachment::Kind kind)
{
    switch (kind) {
    case Attachment::Kind::pdf: return Symbol::documentText;
    case Attachment::Kind::audio: return Symbol::musicNote;
    case Attachment::Kind::video: return Symbol::film;
    case Attachment::Kind::image:
    case Attachment::Kind::other: break;
    }
    return Symbol::document;
}

} // namespace tolvex
