#pragma once

namespace wexa {

// Which panes the room shows: both side by side, the conversation alone, or
// the document alone.
enum class RoomFocus { none, chat, document };

} // namespace wexa
