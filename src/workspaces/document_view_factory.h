#pragma once

#include <functional>

class QWidget;

namespace wexa {

class DocumentView;

// Makes the document view the room and the presentation show; the section
// makes the web engine's (loaded on first use), tests their own.
using DocumentViewFactory = std::function<DocumentView*(QWidget* parent)>;

} // namespace wexa
